#pragma once

#include <QString>

#include <optional>
#include <string>

namespace corvellan {

/// Where corvellan-restore takes a key from besides the catalogue: never the command line, which every
/// user of the machine can read in the process list.
namespace TerminalKey {

/// The first line of `path`, without its line end; false, with the reason, when it cannot be read.
bool readKeyFile(const QString& path, std::string* key, QString* error);
/// True when standard input is a terminal a key can be typed on.
bool canAsk();
/// Asks on standard error and reads standard input with echo off; nothing when input ends or a signal
/// interrupts it. The terminal's settings are given back in every case.
std::optional<std::string> ask(const QString& prompt);

} // namespace TerminalKey

} // namespace corvellan
