#include "app/ctl/CtlSession.h"

#include "app/ctl/CtlOutput.h"
#include "engine/CorvellanCore.h"
#include "process/ErrorReport.h"
#include "platform/linux/ServicePidFile.h"
#include "platform/PrivateFiles.h"
#include "process/StartupSequence.h"

#include <QCoreApplication>

namespace corvellan {

CtlSession::CtlSession() : m_linux(QStringLiteral("corvellanctl")) {}

CtlSession::~CtlSession() = default;

bool CtlSession::start()
{
    Platform& platform = m_linux.platform();
    // The desktop program's mode: a command run here acts for the user at the terminal, as the windows
    // act for the user in front of them.
    m_state.runMode = RunMode::ApplNormal;
    m_state.applicationTitle = QStringLiteral("Corvellan");
    m_state.programPath = QCoreApplication::applicationFilePath();
    m_state.programVersion = QStringLiteral(CORVELLAN_VERSION);
    m_state.workingDirectory = resolveWorkingDirectory(platform.hklm, QCoreApplication::applicationDirPath());
    // Before the first file is written: the umask belongs to the whole process.
    PrivateFiles::forWorkingFolder(m_state.workingDirectory).restrictNewFiles();
    m_core = std::make_unique<CorvellanCore>(m_state, platform, m_ui);
    // The desktop shows an uncaught error in its error window; here it is a line, and the report file.
    m_core->errorHandler().setPresenter([this](const ErrorReport& report, const QString& savedPath) {
        m_ui.printLine(
            QStringLiteral("corvellanctl: ") + report.errorClass + QStringLiteral(": ") + report.message +
            (savedPath.isEmpty() ? QString() : QStringLiteral(" (report: ") + savedPath + QLatin1Char(')')));
    });
    return m_core->start({}, QCoreApplication::applicationDirPath()) != StartupSequence::Outcome::Ended;
}

} // namespace corvellan

namespace corvellan {

void CtlSession::tellServiceOfChanges()
{
    switch (ServicePidFile::reloadService(m_state.workingDirectory)) {
    case ServicePidFile::Reload::Sent:
        m_ui.printLine(QStringLiteral("The service reloads its tasks."));
        break;
    case ServicePidFile::Reload::NotAllowed:
        CtlOutput::error(QStringLiteral("the service runs as another user and cannot be told of the change: "
                                        "have it reload with \"systemctl reload FServicioBKP\""));
        break;
    case ServicePidFile::Reload::NoService:
        break;
    }
}

} // namespace corvellan
