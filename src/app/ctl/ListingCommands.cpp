/*
 * Answers the read-only commands: the task list, one task, the history, a run log and the current
 * status. Each method gathers its data from the catalogue, the run lock or a log file, then prints
 * either one JSON object or text for people, depending on the --json argument. The helpers at the
 * top turn stored values into the words shown, and both forms share them where they can. Errors go
 * to standard error and end in NotFound, so nothing has been printed on standard output by then.
 */
#include "app/ctl/ListingCommands.h"

#include "app/ctl/CtlArguments.h"
#include "app/ctl/CtlOutput.h"
#include "app/ctl/CtlSession.h"
#include "app/ctl/TaskFile.h"
#include "catalogue/CatalogueDateTime.h"
#include "catalogue/TaskStore.h"
#include "engine/CorvellanCore.h"
#include "engine/RunInProgress.h"
#include "engine/TaskCommands.h"
#include "engine/TaskListing.h"
#include "platform/ExecutableNames.h"
#include "platform/ProcessList.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

namespace corvellan {

namespace {

using CtlOutput::timeJson;
using CtlOutput::timeText;

// Only Databases is tested, so a default-made Task is named by whatever kind it starts with, and
// every other kind counts as files.
QString kindName(Task::Kind kind)
{
    return kind == Task::Kind::Databases ? QStringLiteral("databases") : QStringLiteral("files");
}

QString destinationType(Task::Destination destination)
{
    // There is no default branch, so a compiler can warn when a new destination is added to the
    // enum; None leaves the switch and falls to the last line.
    switch (destination) {
    case Task::Destination::Folder:
        return QStringLiteral("folder");
    case Task::Destination::Ftp:
        return QStringLiteral("ftp");
    case Task::Destination::Email:
        return QStringLiteral("email");
    case Task::Destination::None:
        break;
    }
    return QStringLiteral("none");
}

/// Where the copies go, as one text: the folder, or the FTP site and its path.
QString destinationPlace(const Task& task)
{
    if (task.destino == Task::Destination::Ftp)
        return (task.ftpTls ? QStringLiteral("ftps://") : QStringLiteral("ftp://")) + task.servidorFtp +
               task.ruta;
    return task.ruta;
}

// A task without a result gives null rather than an empty text, so scripts can tell "never had
// one" from a result.
QJsonValue resultJson(const LastRunResult& result)
{
    return result.kind() == LastRunResult::Kind::None ? QJsonValue(QJsonValue::Null) : result.text();
}

/// Identifiers and copy numbers are digits; anything else names no task and, above all, no file.
bool isNumber(const QString& word)
{
    // Eighteen digits at most keeps each accepted word within qint64, whose largest value has
    // nineteen. The expression is static so that it is compiled once.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    return digits.match(word).hasMatch();
}

// Text that is not a whole number, including empty text, gives 0 without an error.
qint64 number(const QString& text)
{
    return text.toLongLong();
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

// Shows only whether a secret is set: the fixed mask when there is one, nothing when it is empty.
// The length of the secret does not show either.
QString secretText(const QString& plain)
{
    return plain.isEmpty() ? QString() : TaskFile::Mask;
}

// Lays out a task as one "label: value" line per field, followed by a table of what it copies.
// Passwords and the archive key go through secretText(), and a new secret field must do the same,
// because nothing later in the path masks it.
QString showText(const QString& id, const TaskFile& file)
{
    const Task& task = file.task;
    QList<QStringList> fields = {
        {QStringLiteral("ID"), id},
        {QStringLiteral("Name"), task.nombre},
        {QStringLiteral("Kind"), kindName(task.tipoBackup)},
        {QStringLiteral("Archive name"), task.filename},
        {QStringLiteral("Scheduled"), yesNo(task.activado)},
        {QStringLiteral("Schedule"), task.programacion},
        {QStringLiteral("Every"), task.cadaDia},
        {QStringLiteral("At"),
         task.aLasHora + QLatin1Char(':') + task.aLasMin + QLatin1Char(' ') + task.aLasAmPm},
        {QStringLiteral("Schedule text"), task.programacionDetalle},
        {QStringLiteral("Incremental"), yesNo(task.incremental)},
        {QStringLiteral("Full copies kept"), task.nroFull},
        {QStringLiteral("Incrementals per full"), task.cicloFull},
        {QStringLiteral("Destination"), destinationType(task.destino)},
    };
    // The same ruta field is labelled as a path on the server for FTP and as a folder for every
    // other destination, including email and none.
    if (task.destino == Task::Destination::Ftp)
        fields += QList<QStringList>{{QStringLiteral("FTP server"), task.servidorFtp},
                                     {QStringLiteral("FTP with TLS"), yesNo(task.ftpTls)},
                                     {QStringLiteral("FTP user"), task.usuario},
                                     {QStringLiteral("FTP password"), secretText(file.ftpPassword)},
                                     {QStringLiteral("FTP path"), task.ruta}};
    else
        fields << QStringList{QStringLiteral("Folder"), task.ruta};
    fields += QList<QStringList>{
        {QStringLiteral("Encrypted"), yesNo(task.encriptar)},
        {QStringLiteral("Archive key"), secretText(file.llave)},
        {QStringLiteral("Split"), yesNo(task.split)},
        {QStringLiteral("Volume bytes"), QString::number(task.splitTamano)},
        {QStringLiteral("Monitoring hours"), QString::number(task.monitorearHs)},
        {QStringLiteral("Restart after run"), yesNo(task.reiniciarAppl)},
        {QStringLiteral("Next copy number"), QString::number(task.nroBackup)},
        {QStringLiteral("Last run"), timeText(task.ultimaTarea)},
    };
    QString text;
    // The colon is added before padding, so values start at column 24. The longest label,
    // "Incrementals per full:", has 22 characters and still leaves two spaces.
    for (const QStringList& field : fields)
        text += QString(field[0] + QLatin1Char(':')).leftJustified(24) + field[1] + QLatin1Char('\n');
    if (task.tipoBackup == Task::Kind::Databases) {
        QList<QStringList> rows;
        for (const QVariantMap& row : file.databases) {
            // Reads a column by name as text; a column missing from the row gives an empty cell
            // instead of an error.
            auto value = [&row](const char* field) { return row.value(QLatin1String(field)).toString(); };
            rows << QStringList{value("MotorDB"),  value("ServidorDB"), value("PuertoDB"),
                                value("NombreDB"), value("UserDB"),     secretText(value("PassDB"))};
        }
        text +=
            QStringLiteral("\nDatabases:\n") +
            CtlOutput::table({QStringLiteral("ENGINE"), QStringLiteral("SERVER"), QStringLiteral("PORT"),
                              QStringLiteral("DATABASE"), QStringLiteral("USER"), QStringLiteral("PASSWORD")},
                             rows);
    } else {
        QList<QStringList> rows;
        // Subfolders mean something only for a folder, so the cell stays empty for a single file
        // instead of saying "no". "Carpeta" and "1" are the values as stored, and are compared
        // exactly.
        for (const TaskEditorRules::ItemRow& item : file.items)
            rows << QStringList{item.archivoOCarpeta == QLatin1String("Carpeta") ? QStringLiteral("folder")
                                                                                 : QStringLiteral("file"),
                                item.path, item.info,
                                item.archivoOCarpeta == QLatin1String("Carpeta")
                                    ? yesNo(item.incluirSubcarpetas == QLatin1String("1"))
                                    : QString()};
        text += QStringLiteral("\nFiles and folders:\n") +
                CtlOutput::table({QStringLiteral("TYPE"), QStringLiteral("PATH"), QStringLiteral("FILES"),
                                  QStringLiteral("SUBFOLDERS")},
                                 rows);
    }
    return text;
}

// Three cases: a run whose description could be read, a lock that is held without a readable
// description, and no run at all. The second still reports that the catalogue is busy, so a caller
// must pass runInProgress as well as the optional.
QString runText(const std::optional<RunInProgress>& running, const QString& name, bool runInProgress)
{
    if (running)
        return QStringLiteral("task %1 %2, since %3, %4% done")
            .arg(running->idBackup, name, timeText(running->since))
            .arg(running->percent);
    return runInProgress ? QStringLiteral("a task is being run on this catalogue") : QStringLiteral("none");
}

} // namespace

ListingCommands::ListingCommands(CtlSession& session, const CtlArguments& arguments)
    : m_session(session), m_arguments(arguments)
{
}

// Builds the JSON list and the table rows in the same pass over the tasks, then prints one of
// them. A column added to one form has to be added to the other by hand.
ExitCode ListingCommands::tasks()
{
    SqliteDatabase& db = m_session.core().catalogue();
    QJsonArray list;
    QList<QStringList> rows;
    for (const TaskListing::TaskRow& row : TaskListing(db).tasks()) {
        // The listing row does not supply the kind and destination used here, so the full task is
        // read as well. If that read gives nothing, a default Task stands in and the row is still
        // listed with its name and times.
        const Task task = TaskStore::read(db, row.idBackup).value_or(Task());
        list.append(QJsonObject{{QStringLiteral("id"), row.idBackup},
                                {QStringLiteral("name"), row.nombre},
                                {QStringLiteral("kind"), kindName(task.tipoBackup)},
                                {QStringLiteral("scheduled"), row.activado == QLatin1String("1")},
                                {QStringLiteral("schedule"), row.programacionDetalle},
                                {QStringLiteral("nextRun"), timeJson(row.proximaTarea)},
                                {QStringLiteral("lastRun"), timeJson(row.ultimaTarea)},
                                {QStringLiteral("lastResult"), resultJson(row.ultimoResultado)},
                                {QStringLiteral("destination"),
                                 QJsonObject{{QStringLiteral("type"), destinationType(task.destino)},
                                             {QStringLiteral("place"), destinationPlace(task)}}}});
        // The table shows the schedule only for an active task and "-" otherwise. The JSON gives
        // the schedule text in both cases, with "scheduled" beside it to tell them apart.
        rows << QStringList{
            row.idBackup,
            row.nombre,
            kindName(task.tipoBackup),
            row.activado == QLatin1String("1") ? row.programacionDetalle : QStringLiteral("-"),
            timeText(row.proximaTarea),
            timeText(row.ultimaTarea),
            row.ultimoResultado.kind() == LastRunResult::Kind::None ? QStringLiteral("-")
                                                                    : row.ultimoResultado.text(),
            destinationPlace(task)};
    }
    if (m_arguments.json)
        CtlOutput::json({{QStringLiteral("tasks"), list}});
    else
        CtlOutput::out(CtlOutput::table({QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("KIND"),
                                         QStringLiteral("SCHEDULE"), QStringLiteral("NEXT RUN"),
                                         QStringLiteral("LAST RUN"), QStringLiteral("LAST RESULT"),
                                         QStringLiteral("DESTINATION")},
                                        rows));
    return ExitCode::Done;
}

ExitCode ListingCommands::show()
{
    const QString id = m_arguments.words.value(0);
    TaskFile file;
    QString error;
    // The digit check comes first and short-circuits, so load() is not called with a word that
    // cannot be an identifier.
    if (!isNumber(id) ||
        !TaskFile::load(m_session.core().catalogue(), m_session.platform().hklm, id, &file, &error)) {
        // The loader's own message is preferred when there is one. The exit status is NotFound
        // whatever the message says, so the text is the only place where the causes differ.
        CtlOutput::error(isNumber(id) && !error.isEmpty() ? error
                                                          : QStringLiteral("no task with ID %1").arg(id));
        return ExitCode::NotFound;
    }
    if (!m_arguments.json) {
        CtlOutput::out(showText(id, file));
        return ExitCode::Done;
    }
    QJsonObject object = file.toJson(false);
    // Values that change as the task runs are kept in an object of their own, apart from the
    // definition that toJson() writes. The next run is fetched separately, while the others come
    // from the loaded task.
    object.insert(QStringLiteral("state"),
                  QJsonObject{{QStringLiteral("id"), id},
                              {QStringLiteral("nextRun"), timeJson(storedNextRun(id))},
                              {QStringLiteral("lastRun"), timeJson(file.task.ultimaTarea)},
                              {QStringLiteral("copyNumber"), double(file.task.nroBackup)},
                              {QStringLiteral("incrementalPosition"), file.task.numInc}});
    CtlOutput::json(object);
    return ExitCode::Done;
}

// With no such row the result is an invalid time, which timeJson() turns into null.
QDateTime ListingCommands::storedNextRun(const QString& id)
{
    const std::optional<QVariant> stored = m_session.core().catalogue().scalar(
        QStringLiteral("SELECT ProximaTarea FROM backups WHERE Id_backup = ?"), {id});
    return stored ? CatalogueDateTime::fromStored(*stored) : QDateTime();
}

// Lists the runs of one task, or of all tasks when no ID was given. The filter works on the rows
// after they are read, and compares identifiers as text, so "07" does not match "7".
ExitCode ListingCommands::history()
{
    const QString id = m_arguments.words.value(0);
    SqliteDatabase& db = m_session.core().catalogue();
    QJsonArray list;
    QList<QStringList> rows;
    for (const TaskListing::HistoryRow& run : TaskListing(db).runs()) {
        if (!id.isEmpty() && run.idBackup != id)
            continue;
        // Counts and sizes are stored as text and become JSON numbers here; text that is not a
        // number turns into 0, while the table prints it as it stands. A double holds whole
        // numbers exactly up to 2^53, about 9 * 10^15.
        list.append(QJsonObject{{QStringLiteral("historyId"), run.idHistorial},
                                {QStringLiteral("taskId"), run.idBackup},
                                {QStringLiteral("copy"), double(number(run.nroBackup))},
                                {QStringLiteral("name"), run.nombre},
                                {QStringLiteral("type"), run.tipo},
                                {QStringLiteral("start"), timeJson(run.fechaHoraInicio)},
                                {QStringLiteral("duration"), run.duracion},
                                {QStringLiteral("path"), run.ruta},
                                {QStringLiteral("files"), double(number(run.totalArchivos))},
                                {QStringLiteral("sizeKb"), double(number(run.tamano))},
                                {QStringLiteral("rateKbPerSecond"), double(number(run.kbytesRate))},
                                {QStringLiteral("filename"), run.filename},
                                {QStringLiteral("volumes"), double(number(run.nroPartes))},
                                {QStringLiteral("errors"), run.errores},
                                {QStringLiteral("encrypted"), run.encriptar == QLatin1String("1")}});
        rows << QStringList{run.idBackup,
                            run.nroBackup,
                            run.nombre,
                            run.tipo,
                            timeText(run.fechaHoraInicio),
                            run.duracion,
                            run.totalArchivos,
                            run.tamano,
                            run.errores.isEmpty() ? QStringLiteral("-") : run.errores,
                            run.ruta};
    }
    // An empty result is an error only if the task itself is unknown. A task that has not run yet
    // gives an empty list and Done, and history left by a task no longer in the catalogue is still
    // shown, because the list is then not empty.
    if (!id.isEmpty() && list.isEmpty() && !TaskStore::read(db, id)) {
        CtlOutput::error(QStringLiteral("no task with ID %1").arg(id));
        return ExitCode::NotFound;
    }
    if (m_arguments.json)
        CtlOutput::json({{QStringLiteral("copies"), list}});
    else
        CtlOutput::out(CtlOutput::table(
            {QStringLiteral("TASK"), QStringLiteral("COPY"), QStringLiteral("NAME"), QStringLiteral("TYPE"),
             QStringLiteral("START"), QStringLiteral("DURATION"), QStringLiteral("FILES"),
             QStringLiteral("SIZE (KB)"), QStringLiteral("ERRORS"), QStringLiteral("PATH")},
            rows));
    return ExitCode::Done;
}

// Prints the log of a task, or of one of its copies when a second word is given.
ExitCode ListingCommands::log()
{
    const QString id = m_arguments.words.value(0);
    const QString copy = m_arguments.words.value(1);
    // Both words become part of a file name below, so they must be digits before the name is put
    // together. An absent COPY is allowed; an absent ID is not, since empty text fails the check.
    if (!isNumber(id) || (!copy.isEmpty() && !isNumber(copy))) {
        CtlOutput::error(QStringLiteral("ID and COPY are numbers"));
        return ExitCode::NotFound;
    }
    // ID 12 alone gives "12.log"; ID 12 with copy 3 gives "12-3.log".
    const QString name = (copy.isEmpty() ? id : id + QLatin1Char('-') + copy) + QStringLiteral(".log");
    CorvellanCore& core = m_session.core();
    const QString path = TaskCommands::buscarLog(core.state().workingDirectory,
                                                 core.configuracion().LOG_DirectorioDeLosLogs, name);
    QFile file(path);
    // An empty path means the search found no log, and is tested before opening. A file that
    // exists but cannot be read ends in the same message.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        CtlOutput::error(QStringLiteral("no run log %1").arg(name));
        return ExitCode::NotFound;
    }
    const QString text = QString::fromUtf8(file.readAll());
    if (!m_arguments.json) {
        // A missing final line break is added so that the shell prompt starts on its own line; an
        // empty log prints nothing.
        CtlOutput::out(text.endsWith(QLatin1Char('\n')) || text.isEmpty() ? text : text + QLatin1Char('\n'));
        return ExitCode::Done;
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    // Splitting "a\nb\n" gives "a", "b" and an empty piece after the last break, which is not a
    // line of the log. Only that one is removed, so blank lines inside the log stay. An empty file
    // splits into one empty piece and so gives an empty array.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The file is opened without text translation, so lines ending in CR LF still carry the CR
    // after the split.
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    CtlOutput::json(
        {{QStringLiteral("taskId"), id},
         {QStringLiteral("copy"), copy.isEmpty() ? QJsonValue(QJsonValue::Null) : double(number(copy))},
         {QStringLiteral("file"), path},
         {QStringLiteral("lines"), QJsonArray::fromStringList(lines)}});
    return ExitCode::Done;
}

// Reports whether the service is running, which task is being run and which comes next. The
// service and the run are found independently: a run started from another program shows up with
// the service stopped.
ExitCode ListingCommands::status()
{
    CorvellanCore& core = m_session.core();
    const bool serviceRunning = m_session.platform().processes.ProcesoEnEjecucion(
        nativeExecutableName(QStringLiteral("CorvellanSvc.exe")));
    // Whoever runs a task holds the catalogue's run lock; holding it for a moment here tells nobody else.
    const bool runInProgress = !core.runLock().tryAcquire();
    // Only a lock taken by the probe above is given back; when the attempt failed, it belongs to
    // another program. Keeping it would make this command itself look like a run to others.
    if (!runInProgress)
        core.runLock().release();
    // The description is read only while the lock is held by someone, so text left from an earlier
    // run is not reported as current. It may still fail to parse, which leaves the optional empty
    // although a run is in progress.
    const std::optional<RunInProgress> running =
        runInProgress ? RunInProgress::fromText(RunLock::description(core.runLock().path())) : std::nullopt;
    // If the task cannot be read, the name is that of a default Task and the run is still reported
    // by its identifier.
    const QString runningName =
        running ? TaskStore::read(core.catalogue(), running->idBackup).value_or(Task()).nombre : QString();
    std::optional<TaskListing::TaskRow> next;
    // Keeps the earliest next run among active tasks with a valid time; of 08:00 and 02:00 on the
    // same day, 02:00 wins. On a tie the first in the listing stays. Times are not compared with
    // the clock, so an overdue run counts too.
    for (const TaskListing::TaskRow& row : TaskListing(core.catalogue()).tasks())
        if (row.activado == QLatin1String("1") && row.proximaTarea.isValid() &&
            (!next || row.proximaTarea < next->proximaTarea))
            next = row;
    if (m_arguments.json) {
        // "running" is null both when nothing runs and when the run could not be described, so
        // scripts should test "runInProgress" to know whether the catalogue is busy. "nextTask" is
        // null when no active task has a next run.
        CtlOutput::json(
            {{QStringLiteral("serviceRunning"), serviceRunning},
             {QStringLiteral("runInProgress"), runInProgress},
             {QStringLiteral("running"),
              running ? QJsonValue(QJsonObject{{QStringLiteral("id"), running->idBackup},
                                               {QStringLiteral("name"), runningName},
                                               {QStringLiteral("since"), timeJson(running->since)},
                                               {QStringLiteral("percent"), running->percent}})
                      : QJsonValue(QJsonValue::Null)},
             {QStringLiteral("workingFolder"), core.state().workingDirectory},
             {QStringLiteral("nextTask"),
              next ? QJsonValue(QJsonObject{{QStringLiteral("id"), next->idBackup},
                                            {QStringLiteral("name"), next->nombre},
                                            {QStringLiteral("nextRun"), timeJson(next->proximaTarea)}})
                   : QJsonValue(QJsonValue::Null)}});
        return ExitCode::Done;
    }
    // The labels are padded by hand to 16 characters, so a longer one means changing them all.
    QString text = QStringLiteral("Service:        ") +
                   (serviceRunning ? QStringLiteral("running") : QStringLiteral("not running")) +
                   QStringLiteral("\nRun:            ") + runText(running, runningName, runInProgress) +
                   QStringLiteral("\nWorking folder: ") + core.state().workingDirectory +
                   QStringLiteral("\nNext task:      ") +
                   (next ? next->idBackup + QStringLiteral(" ") + next->nombre + QStringLiteral(" at ") +
                               timeText(next->proximaTarea)
                         : QStringLiteral("none scheduled")) +
                   QLatin1Char('\n');
    CtlOutput::out(text);
    return ExitCode::Done;
}

} // namespace corvellan
