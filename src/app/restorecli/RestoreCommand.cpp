/*
 * Carries out one parsed request in fixed stages: locate the archives, open them as one set,
 * obtain a key if one is needed, then list, test or extract. Each stage relies on the one before,
 * and a failure ends the run with an exit status instead of going on. The set and the key are
 * members shared by the stages, while the cancel flag belongs to the caller and may change at any
 * moment. Results go through out() and complaints through problem(), so the two streams can be
 * redirected separately.
 */
#include "app/restorecli/RestoreCommand.h"

#include "app/restorecli/EntrySelection.h"
#include "app/restorecli/TerminalKey.h"
#include "app/restorecli/TerminalProgress.h"
#include "restore/ArchiveTest.h"
#include "restore/CatalogueKey.h"
#include "restore/RestoreExtraction.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace corvellan {

namespace {

// Wrong keys askKey takes before it gives up.
constexpr int KeyTries = 3;

// The texts are padded to six characters so that the columns after them line up in the listing.
QString typeOf(const zip::ReadEntry& entry)
{
    if (entry.isDirectory)
        return QStringLiteral("folder");
    if (entry.isSymlink)
        return QStringLiteral("link  ");
    return QStringLiteral("file  ");
}

// The input counts seconds in UTC, but fromSecsSinceEpoch without a zone yields local time, so the
// listing shows the machine's own clock.
QString dateOf(std::int64_t secondsUtc)
{
    return QDateTime::fromSecsSinceEpoch(secondsUtc).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString describe(const HistoryCopy& copy)
{
    // The five texts go into a single arg() call, which replaces the markers in one pass. With
    // chained calls, a task name containing "%2" would be filled in by the next one.
    return QStringLiteral("%1 (task %2), copy %3, %4, %5")
        .arg(copy.nombre, copy.idBackup, copy.nroBackup,
             copy.isIncremental() ? QStringLiteral("incremental") : QStringLiteral("full"),
             copy.start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void printBad(const QList<EntryProblem>& bad)
{
    for (const EntryProblem& entry : bad)
        std::fprintf(stderr, "BAD %s: %s\n", entry.entry.toUtf8().constData(),
                     entry.message.toUtf8().constData());
}

} // namespace

// Both parameters are kept as references, so they must outlive this object.
RestoreCommand::RestoreCommand(const RestoreArguments& arguments, const RestoreCancel& cancel)
    : m_arguments(arguments), m_cancel(cancel)
{
}

RestoreCommand::ExitStatus RestoreCommand::run()
{
    QStringList problems;
    if (!m_source.locate(m_arguments, &problems)) {
        for (const QString& line : problems)
            problem(line);
        return CannotRead;
    }
    QString error;
    if (!m_set.open(m_source.archives(), &error)) {
        problem(error);
        return CannotRead;
    }
    // findKey also fails when a signal breaks off the prompt. The cancel flag tells that case,
    // status 130, from a missing or wrong key, status 2.
    if (!findKey())
        return m_cancel ? Interrupted : CannotRead;
    switch (m_arguments.command) {
    case RestoreArguments::Command::List:
        return list();
    case RestoreArguments::Command::Test:
        return test();
    case RestoreArguments::Command::Extract:
        return extract();
    // main answers Help before it builds a RestoreCommand; the case keeps the switch complete.
    case RestoreArguments::Command::Help:
        break;
    }
    return CannotRead;
}

// Tries the sources in order: key file, installation's catalogue, terminal. On success m_key holds
// the key, or stays empty for a copy that is not encrypted.
bool RestoreCommand::findKey()
{
    QString error;
    // A key file given explicitly is final: if it cannot be read or its key is wrong, the run
    // fails without trying the catalogue or the prompt.
    if (!m_arguments.keyFile.isEmpty()) {
        if (!TerminalKey::readKeyFile(m_arguments.keyFile, &m_key, &error)) {
            problem(error);
            return false;
        }
        if (m_set.checkKey(m_key, &error))
            return true;
        problem(QStringLiteral("wrong key: ") + error);
        return false;
    }
    if (!m_set.encrypted())
        return true;
    if (const InstallationCatalogue* installation = m_source.installation()) {
        const std::optional<QString> key =
            catalogueKeyFor(m_set, installation->catalogue(), m_source.chosenCopy(), installation->keys());
        if (key) {
            m_key = key->toStdString();
            return true;
        }
    }
    if (TerminalKey::canAsk())
        return askKey();
    problem(
        QStringLiteral("the copy is encrypted and its key is not in this installation's catalogue: give it "
                       "with --key-file FILE"));
    return false;
}

bool RestoreCommand::askKey()
{
    for (int attempt = 0; attempt < KeyTries; ++attempt) {
        const std::optional<std::string> key = TerminalKey::ask(QStringLiteral("Key of the copy: "));
        // No key means that input ended or a signal interrupted the read. The flag is tested as
        // well because a signal can also arrive outside the read.
        if (!key || m_cancel)
            return false;
        QString error;
        if (m_set.checkKey(*key, &error)) {
            m_key = *key;
            return true;
        }
        problem(QStringLiteral("wrong key: ") + error);
    }
    return false;
}

void RestoreCommand::printHeader()
{
    const QList<HistoryCopy>& copies = m_source.copies();
    for (qsizetype i = 0; i < m_set.archivePaths().size(); ++i) {
        out(QStringLiteral("archive: ") + m_set.archivePaths()[i]);
        // Copies are matched to archives by position. An archive with no copy at its index gets
        // only its path line.
        if (i < copies.size())
            out(QStringLiteral("copy: ") + describe(copies[i]));
    }
    out(QStringLiteral("volumes: %1").arg(m_set.volumeCount()));
    out(QStringLiteral("encrypted: ") + (m_set.encrypted() ? QStringLiteral("yes") : QStringLiteral("no")));
}

int RestoreCommand::reportRefused()
{
    for (const QString& refused : m_set.refused())
        problem(QStringLiteral("BAD ") + refused);
    return static_cast<int>(m_set.refused().size());
}

RestoreCommand::ExitStatus RestoreCommand::list()
{
    printHeader();
    for (const RestoreEntry& entry : m_set.entries()) {
        // The size is right-aligned in 14 columns. Date and path are filled in together at the
        // end, so a "%" in a path is never taken for a marker.
        out(QStringLiteral("%1 %2 %3 %4")
                .arg(typeOf(*entry.entry))
                .arg(entry.entry->uncompressedSize, 14)
                .arg(dateOf(entry.entry->mtimeUtc), entry.path));
    }
    for (const RestoreEntry& entry : m_set.entries()) {
        if (!entry.note.isEmpty())
            out(QStringLiteral("cleaned: ") + entry.path + QStringLiteral(": ") + entry.note);
    }
    // Refused names are only information here: they go to standard output and the status stays
    // AllGood, whereas test counts them as bad.
    for (const QString& refused : m_set.refused())
        out(QStringLiteral("refused: ") + refused);
    return AllGood;
}

RestoreCommand::ExitStatus RestoreCommand::test()
{
    printHeader();
    TerminalProgress progress(stderr);
    const ArchiveTestResult result =
        testArchives(m_set, m_key, m_arguments.threads, progress.sink(), &m_cancel);
    // The progress line must be cleared before the problems are printed, or the first would be
    // appended to it.
    progress.finish();
    printBad(result.bad);
    const int refused = reportRefused();
    // Tested after the bad entries are printed, so what was found before the stop is still
    // reported. Interrupted then takes precedence over BadEntries.
    if (result.cancelled || m_cancel) {
        problem(QStringLiteral("interrupted: the test did not finish"));
        return Interrupted;
    }
    const int bad = static_cast<int>(result.bad.size()) + refused;
    out(QStringLiteral("%1 entries good, %2 bad").arg(result.good).arg(bad));
    return bad == 0 ? AllGood : BadEntries;
}

RestoreCommand::ExitStatus RestoreCommand::extract()
{
    const EntrySelection selection = EntrySelection::select(m_set, m_arguments.patterns);
    for (const QString& pattern : selection.unmatched)
        problem(QStringLiteral("no entry matches ") + pattern);
    // One pattern without a match stops the run before anything is written, after each such
    // pattern has been named.
    if (!selection.unmatched.isEmpty())
        return CannotRead;

    RestoreOptions options;
    // A relative folder is resolved against the current directory: from /srv, "--to out" restores
    // into /srv/out.
    options.targetFolder = m_arguments.targetFolder.isEmpty()
                               ? QStringLiteral("/")
                               : QFileInfo(m_arguments.targetFolder).absoluteFilePath();
    options.overwrite = m_arguments.overwrite;
    options.threads = m_arguments.threads;
    printHeader();
    out(QStringLiteral("restoring into: ") + options.targetFolder);
    for (std::size_t index : selection.indexes) {
        const RestoreEntry& entry = m_set.entries()[index];
        if (!entry.note.isEmpty())
            problem(QStringLiteral("cleaned: ") + entry.path + QStringLiteral(": ") + entry.note);
    }

    TerminalProgress progress(stderr);
    const RestoreResult result =
        restoreEntries(m_set, selection.indexes, m_key, options, progress.sink(), &m_cancel);
    progress.finish();
    printBad(result.failed);
    // With patterns the user chose what to restore, and a refused name is no path a pattern can name.
    const int refused = m_arguments.patterns.isEmpty() ? reportRefused() : 0;
    if (result.cancelled || m_cancel) {
        problem(QStringLiteral("interrupted: %1 entries restored before the stop, no half file left")
                    .arg(result.written));
        return Interrupted;
    }
    // Kept files are not failures: 5 restored, 2 kept and 0 bad still exits with 0.
    const int bad = static_cast<int>(result.failed.size()) + refused;
    out(QStringLiteral("%1 entries restored, %2 kept, %3 bad").arg(result.written).arg(result.kept).arg(bad));
    return bad == 0 ? AllGood : BadEntries;
}

void RestoreCommand::out(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
}

void RestoreCommand::problem(const QString& line)
{
    // Standard output may be buffered; flushing it first keeps the lines in order when both
    // streams end in the same place.
    std::fflush(stdout);
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

} // namespace corvellan
