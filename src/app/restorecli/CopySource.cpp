/*
 * Turns the command line into a list of archive files, by one of two routes. A given path is
 * checked and taken as it is, with the history consulted only to describe it; a task and copy
 * number are looked up in the catalogue, which must then be open. Both routes fill m_archives and
 * m_copies, and the catalogue is opened once and shared by them.
 */
#include "app/restorecli/CopySource.h"

#include "app/restorecli/RestoreArguments.h"
#include "restore/RestoreCatalogue.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace corvellan {

namespace {

// The caller passes an empty problem: the last line returns the archive only if it is still empty.
QString archiveOf(const HistoryCopy& copy, QString* problem)
{
    if (copy.onFtpSite()) {
        *problem = copy.label() + QStringLiteral(": the copy is on an FTP site; download it and give its "
                                                 "archive's path");
        return {};
    }
    const QString archive = copy.archivePath();
    if (archive.isEmpty())
        *problem = copy.label() + QStringLiteral(": the history row names no archive in a copy folder");
    else if (!QFileInfo(archive).isFile())
        *problem = copy.label() + QStringLiteral(": the archive is missing: ") + archive;
    return problem->isEmpty() ? archive : QString();
}

} // namespace

CopySource::CopySource() : m_hklm(IniRegistry::defaultHklmPath()) {}

bool CopySource::locate(const RestoreArguments& arguments, QStringList* problems)
{
    if (arguments.namesCopyByTask())
        return locateByTask(arguments, problems);
    if (!QFileInfo(arguments.archive).isFile()) {
        *problems << QStringLiteral("no such archive: ") + arguments.archive;
        return false;
    }
    // Made absolute, so the stored path and the history lookup do not depend on the working
    // directory.
    placeArchive(QFileInfo(arguments.archive).absoluteFilePath());
    return true;
}

std::optional<HistoryCopy> CopySource::chosenCopy() const
{
    if (m_copies.isEmpty())
        return std::nullopt;
    return m_copies.last();
}

const InstallationCatalogue* CopySource::installation()
{
    // An installation that failed to open is kept as well: it is not tried again, and its
    // problem() stays readable.
    if (!m_installation)
        m_installation =
            std::make_unique<InstallationCatalogue>(m_hklm, QCoreApplication::applicationDirPath());
    return m_installation->isOpen() ? m_installation.get() : nullptr;
}

QString CopySource::installationProblem()
{
    // Called for its effect: it makes sure m_installation exists before the next line uses it.
    installation();
    return m_installation->problem();
}

bool CopySource::locateByTask(const RestoreArguments& arguments, QStringList* problems)
{
    const InstallationCatalogue* found = installation();
    if (!found) {
        *problems << QStringLiteral("no catalogue to find the copy in: ") + installationProblem();
        return false;
    }
    const RestoreCatalogue& catalogue = found->catalogue();
    const std::optional<HistoryCopy> copy = catalogue.find(arguments.taskId, *arguments.copyNumber);
    if (!copy) {
        *problems << QStringLiteral("the history has no copy %1 of task %2")
                         .arg(*arguments.copyNumber)
                         .arg(arguments.taskId);
        return false;
    }
    QList<HistoryCopy> copies{*copy};
    if (arguments.pointInTime) {
        const RestoreCatalogue::Chain chain = catalogue.chainTo(*copy);
        for (const QString& missing : chain.missing)
            *problems << QStringLiteral("missing copy: ") + missing;
        if (!chain.missing.isEmpty())
            return false;
        copies = chain.copies;
    }
    // Every link is looked at before any is read: a point in time restored in part is worse than none.
    QStringList archives;
    // The loop goes on after a bad link, so one call reports them all. With three links and the
    // second missing, problems gets one line and archives an empty second entry, which is dropped
    // by the return below.
    for (const HistoryCopy& link : copies) {
        QString problem;
        archives << archiveOf(link, &problem);
        if (!problem.isEmpty())
            *problems << problem;
    }
    // Tests the whole list, so the caller must hand it over empty.
    if (!problems->isEmpty())
        return false;
    // Assigned only once every link has passed, so a failure leaves both members as they were and
    // their indexes keep matching.
    m_archives = archives;
    m_copies = copies;
    return true;
}

void CopySource::placeArchive(const QString& archive)
{
    m_archives = {archive};
    // Only a description: a copy from elsewhere, or one the history forgot, is restored all the same.
    if (const InstallationCatalogue* found = installation()) {
        if (const std::optional<HistoryCopy> copy = found->catalogue().findByArchive(archive))
            m_copies = {*copy};
    }
}

} // namespace corvellan
