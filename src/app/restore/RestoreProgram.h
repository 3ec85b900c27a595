#pragma once

namespace corvellan {

/// The restore program CorvellanRestore: opens the copy whose archive is its only argument, or offers
/// the history's copies and a file chooser, then restores or tests it in its window.
class RestoreProgram
{
public:
    static int run(int argc, char** argv);
};

} // namespace corvellan
