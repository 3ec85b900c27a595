#pragma once

#include <QStringList>

namespace corvellan {

struct Platform;

/// The service program's entry and end: a headless process that runs the scheduler and the engine,
/// started by systemd (or in a terminal with /FOREGROUND) and stopped by SIGTERM.
class ServiceProgram
{
public:
    struct Switches
    {
        bool install = false;
        bool uninstall = false;
        bool silent = false;
        bool foreground = false;
        QStringList unknown;
    };

    /// Switches after "/" or "-", in any case.
    static Switches parseSwitches(const QStringList& arguments);
    /// True when systemd started this process.
    static bool startedBySystemd();

    int run(int argc, char** argv);

private:
    /// "INSTALL" or "UNINSTALL": the systemd unit written or removed; with "SILENT" nothing is printed
    /// on success.
    static int installOrUninstall(const Switches& switches, Platform& platform);
};

} // namespace corvellan
