#pragma once

#include "app/ctl/ExitCode.h"

namespace corvellan {

/// What the shell completion asks corvellanctl for. Neither answer makes or changes a catalogue, and
/// neither needs a display or starts the program's core, so completing a word stays quick.
namespace CompletionWords {

/// One line per command: its name, its options and its synopsis, separated by tabs.
ExitCode commands();
/// The ids of the tasks in the catalogue, one per line; none when there is no catalogue yet or it cannot
/// be read.
ExitCode taskIds();

} // namespace CompletionWords
} // namespace corvellan
