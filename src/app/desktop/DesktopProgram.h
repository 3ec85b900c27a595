#pragma once

namespace corvellan {

/// The desktop program Corvellan: single instance per user, splash, start-up, then the main window and
/// the scheduler, or the run of the one task named on the command line.
class DesktopProgram
{
public:
    static int run(int argc, char** argv);
};

} // namespace corvellan
