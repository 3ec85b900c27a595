#include "app/ctl/CtlCommandTable.h"

namespace corvellan {

namespace {

using Entry = CtlCommandEntry;

QList<CtlCommandEntry> makeCommands()
{
    return {
        {QStringLiteral("help"), QStringLiteral("[COMMAND]"), 0, 1, Entry::NoOption,
         QStringLiteral("this text, or the help page of one command"), QString()},
        {QStringLiteral("tasks"), QString(), 0, 0, Entry::Json,
         QStringLiteral("the tasks: id, name, kind, schedule, next and last run, last result, destination"),
         QStringLiteral(
             "Lists every task in the order it was created, one line each.\n"
             "\n"
             "--json prints one object:\n"
             "  {\"tasks\": [{\"id\": \"1\", \"name\": \"...\", \"kind\": \"files\" | \"databases\",\n"
             "    \"scheduled\": true, \"schedule\": \"Todos los días a las 12:00 a.m.\",\n"
             "    \"nextRun\": \"2027-01-02T00:00:00\" | null, \"lastRun\": \"...\" | null,\n"
             "    \"lastResult\": \"OK\" | \"Con advertencias\" | \"Falló: ...\" | \"Cancelada\" | null,\n"
             "    \"destination\": {\"type\": \"folder\" | \"ftp\" | \"none\", \"place\": \"...\"}}]}\n"
             "Times are local times, ISO 8601 without a zone.\n")},
        {QStringLiteral("show"), QStringLiteral("ID"), 1, 1, Entry::Json,
         QStringLiteral("every field of one task, with its items or databases"),
         QStringLiteral(
             "Shows every field of the task editor for task ID, and its files and folders (with\n"
             "their masks and subfolder flags) or its databases. Secrets are shown as \"********\".\n"
             "\n"
             "--json prints the task in the task file format (see corvellanctl help export),\n"
             "secrets masked, with the read-only fields added under \"state\":\n"
             "  {\"id\": \"1\", \"nextRun\": ..., \"lastRun\": ..., \"copyNumber\": 4,\n"
             "   \"incrementalPosition\": -1}\n")},
        {QStringLiteral("history"), QStringLiteral("[ID]"), 0, 1, Entry::Json,
         QStringLiteral("the recorded runs, newest first, of all tasks or of task ID"),
         QStringLiteral(
             "Lists the history of runs as the main window's history view does, newest first.\n"
             "\n"
             "--json prints one object:\n"
             "  {\"copies\": [{\"historyId\": \"7\", \"taskId\": \"1\", \"copy\": 3, \"name\": \"...\",\n"
             "    \"type\": \"Full\" | \"Incremental\" | ..., \"start\": \"2027-01-02T00:00:05\" | null,\n"
             "    \"duration\": \"00:00:12\", \"path\": \"...\", \"files\": 120, \"sizeKb\": 5120,\n"
             "    \"rateKbPerSecond\": 420, \"filename\": \"copia.zip\", \"volumes\": 0,\n"
             "    \"errors\": \"No\" | \"Si\" | \"\", \"encrypted\": false}]}\n")},
        {QStringLiteral("log"), QStringLiteral("ID [COPY]"), 1, 2, Entry::Json,
         QStringLiteral("the run log of task ID's last run, or of its copy number COPY"),
         QStringLiteral(
             "Prints the run log as the main window's \"Detalle Ultima Copia\" and \"Detalle de la\n"
             "Copia\" show it, looked for in the log folder of the settings.\n"
             "\n"
             "--json prints {\"taskId\": \"1\", \"copy\": 3 | null, \"file\": \"/path/1-3.log\",\n"
             "  \"lines\": [\"[02/01/2027 00:00:05]: ...\", ...]}\n")},
        {QStringLiteral("status"), QString(), 0, 0, Entry::Json,
         QStringLiteral(
             "whether the service runs, the task running now and how far it is, the next due task"),
         QStringLiteral(
             "The running task is the one whose program holds the catalogue's run lock; programs of\n"
             "this version say which task it is and how far, older ones only that a run is on.\n"
             "\n"
             "--json prints {\"serviceRunning\": true, \"runInProgress\": true,\n"
             "  \"running\": {\"id\": \"1\", \"name\": \"...\", \"since\": \"...\", \"percent\": 42} | "
             "null,\n"
             "  \"workingFolder\": \"/var/lib/corvellan\",\n"
             "  \"nextTask\": {\"id\": \"1\", \"name\": \"...\", \"nextRun\": \"...\"} | null}\n")},
        {QStringLiteral("export"), QStringLiteral("ID"), 1, 1, Entry::WithSecrets,
         QStringLiteral("task ID as a task file (JSON) on standard output"),
         QStringLiteral(
             "Prints task ID as a task file that import reads back. The FTP password, the archive key\n"
             "and the database passwords are written as \"********\" (the Password item of an MS SQL\n"
             "connection string as \"*****\", which import takes to be the database's password) unless\n"
             "--with-secrets is given; keep such a file readable by its owner alone (chmod 600).\n"
             "\n"
             "The file is one JSON object:\n"
             "  {\"format\": \"corvellan-task\", \"version\": 1,\n"
             "   \"name\": \"...\", \"kind\": \"files\" | \"databases\", \"filename\": \"copia.zip\",\n"
             "   \"schedule\": {\"enabled\": true, \"type\": \"Horaria\" | \"Diaria\" | \"Semanal\" | "
             "\"Mensual\",\n"
             "                \"every\": \"Todos los días\", \"hour\": \"12\", \"minute\": \"00\", \"half\": "
             "\"a.m.\"},\n"
             "   \"incremental\": false, \"fullCopiesKept\": \"3\", \"incrementalsPerFull\": \"6\",\n"
             "   \"destination\": {\"type\": \"folder\", \"folder\": \"/srv/copias\"}\n"
             "              | {\"type\": \"ftp\", \"server\": \"...\", \"tls\": false, \"user\": \"...\",\n"
             "                 \"password\": \"...\", \"path\": \"/\"},\n"
             "   \"encryption\": {\"enabled\": false, \"key\": \"\"},\n"
             "   \"split\": {\"enabled\": false, \"volumeBytes\": 680000000},\n"
             "   \"monitorHours\": 24, \"restartAfterRun\": false,\n"
             "   \"verify\": \"settings\" | \"always\" | \"never\",\n"
             "   \"items\": [{\"type\": \"folder\", \"path\": \"/etc\", \"files\": \"AllFiles\" | "
             "\"Include\" | \"Exclude\",\n"
             "              \"masks\": \"*.conf\", \"subfolders\": true},\n"
             "             {\"type\": \"file\", \"path\": \"/root/notes.txt\"}],\n"
             "   \"databases\": [{\"engine\": \"PostgreSQL\", \"server\": \"127.0.0.1\", \"port\": "
             "\"5432\",\n"
             "                  \"database\": \"ventas\", \"user\": \"backup\", \"password\": \"...\",\n"
             "                  \"connectionType\": 2, \"connectionString\": \"\", "
             "\"windowsAuthentication\": false}]}\n"
             "Every key must be there (\"items\" only in a files task, \"databases\" only in a database\n"
             "task; \"verify\", the editor's \"Verificar la copia después de entregarla\", may be left\n"
             "out, which leaves it to the settings); an unknown key, a wrong type or a value longer than\n"
             "its field is refused.\n"
             "\"schedule\" takes the editor's lists: \"every\" is \"Todos los días\", \"Solo días de "
             "semana\"\n"
             "or \"Solo fines de semana\" (Diaria), \"Lunes\" ... \"Domingo\" (Semanal), \"1º\" ... \"28º\"\n"
             "(Mensual), empty for Horaria; \"hour\" \"01\" to \"12\", \"minute\" \"00\" to \"59\".\n"
             "\"volumeBytes\" is a size of the editor's list (680000000, 730000000, 983000000,\n"
             "4698000000) or a whole number of megabytes (1 MB = 1000000 bytes).\n")},
        {QStringLiteral("import"), QStringLiteral("FILE"), 1, 1, Entry::Replace | Entry::Yes,
         QStringLiteral("a task file as a new task, or in place of task ID with --replace ID"),
         QStringLiteral(
             "Reads a task file (see corvellanctl help export) and saves it as a new task, or over task ID\n"
             "with --replace ID, with the task editor's checks in the editor's order; the first check\n"
             "that fails is printed with the editor's own message, and nothing is written. A file or\n"
             "folder listed twice is refused first, as the editor refuses it when it is added. The\n"
             "schedule text and the next run are computed as the editor computes them.\n"
             "\n"
             "Secrets (FTP password, archive key, database passwords) are taken from the file only when\n"
             "it is readable by its owner alone (mode 600 or stricter): a file others may read is\n"
             "refused when it holds a secret in clear. A secret written \"********\" is asked twice on\n"
             "the terminal (without echo), and without a terminal the import is refused. With\n"
             "--replace, a secret left as \"********\" keeps the stored one.\n"
             "The editor's two questions (a blank FTP password, a destination folder inside a copied\n"
             "folder) are asked on the terminal where the editor asks them, after the destination's\n"
             "checks; --yes answers them Yes, and without a terminal they are answered No. A task\n"
             "replaced keeps its kind, its copy number and its history.\n"
             "Prints the task's ID. The running service reloads its schedule at once.\n")},
        {QStringLiteral("run"), QStringLiteral("ID"), 1, 1, Entry::NoOption,
         QStringLiteral("runs task ID now, with its progress and its run log on the terminal"),
         QStringLiteral(
             "Runs task ID now, as \"Iniciar\" does: its databases dumped, its archive made and\n"
             "delivered, the history row and the run log written, old copies deleted, the mail and the\n"
             "monitoring report sent. The step and the progress are one line on a terminal (standard\n"
             "error) and one line per step otherwise; the run log goes to standard output as it grows.\n"
             "Ctrl-C cancels the run as \"Detener\" does. Only one run at a time on a catalogue: while\n"
             "the service or the desktop program is running a task, run says so and exits with 5.\n"
             "A run from here never powers off or restarts the computer afterwards.\n"
             "Exit status: 0 for a copy made and recorded, 1 for a run that made none, 6 when\n"
             "cancelled.\n")},
        {QStringLiteral("delete-copy"), QStringLiteral("ID COPY"), 2, 2, Entry::Yes,
         QStringLiteral("deletes copy number COPY of task ID, with its run log and history row"),
         QStringLiteral(
             "As the history's \"Eliminar Copia\": asks first (on the terminal; --yes answers Yes,\n"
             "and without a terminal the answer is No), then deletes the copy from its folder or\n"
             "FTP site, its run log and its history row. Refused (5) while a run holds the\n"
             "catalogue.\n")},
        {QStringLiteral("delete"), QStringLiteral("ID"), 1, 1, Entry::Yes,
         QStringLiteral("deletes task ID with every copy it made"),
         QStringLiteral(
             "As the main window's \"Eliminar\": asks first (on the terminal; --yes answers Yes,\n"
             "and without a terminal the answer is No), then deletes the task's copies, run logs,\n"
             "history, items or databases, incremental state and the task itself. Refused (5)\n"
             "while a run holds the catalogue. The running service reloads its schedule.\n")},
        {QStringLiteral("settings"), QStringLiteral("[NAME=VALUE ...]"), 0, 64, Entry::Json,
         QStringLiteral("shows the settings of the settings dialog, or changes them"),
         QStringLiteral(
             "Without words: every setting of the settings dialog by its stored name, SMTP_Pass masked.\n"
             "With NAME=VALUE words: changes them, all or none. Flags take 1 or 0; SMTP_Prioridad takes\n"
             "1 (Alta), 2 (Normal) or 3 (Baja); LOG_Idioma, the language of the run logs, the FTP and\n"
             "mail logs and the notification mail, takes es (Español) or en (English); texts as long\n"
             "as the dialog's fields at most.\n"
             "ApagarAlFinlizar=1 needs ApagarDespuesDe_IdBackup, the ID of an existing task.\n"
             "SMTP_Pass is never taken from the command line: SMTP_Pass=- asks it twice on the\n"
             "terminal, or reads one line of standard input when that is no terminal.\n"
             "ActivarActualizador and WizardUpdate are machine settings (root only).\n"
             "Names: EjecutarAlInicio EjecutarMinimizado ApagarAlFinlizar ApagarDespuesDe_IdBackup\n"
             "  ApagarSoloAutomatico MostrarMensajesDeError ActivarActualizador WizardUpdate\n"
             "  SMTP_NotificarPorEmail SMTP_EmailsDeNotificaciones SMTP_Servidor SMTP_Puerto\n"
             "  SMTP_Prioridad SMTP_EmailRemitente SMTP_RequiereSSL SMTP_Autenticacion SMTP_Usuario\n"
             "  SMTP_Pass LOG_GrabarLogs LOG_DirectorioDeLosLogs LOG_AnexarAlEmail LOG_GuardarHistorico\n"
             "  LOG_MonitorearBackup LOG_Idioma Verificar_copias\n"
             "A desktop program open meanwhile keeps these changes: it writes only the settings changed\n"
             "in it.\n"
             "\n"
             "--json prints {\"settings\": {\"EjecutarAlInicio\": false, ..., \"SMTP_Puerto\": 25,\n"
             "  \"SMTP_Prioridad\": 2, \"SMTP_Pass\": \"********\" | \"\", \"ActivarActualizador\": true}}:\n"
             "flags as true or false, numbers as numbers, texts as texts.\n")},
        {QStringLiteral("test-mail"), QString(), 0, 0, Entry::NoOption,
         QStringLiteral("sends the settings dialog's test mail with the stored mail settings"),
         QStringLiteral("Sends \"Corvellan Prueba Envio de Email\" to SMTP_EmailsDeNotificaciones through\n"
                        "SMTP_Servidor, as the dialog's \"Envíar Email de Prueba\" does.\n")},
        {QStringLiteral("test-ftp"), QStringLiteral("ID"), 1, 1, Entry::NoOption,
         QStringLiteral("logs on to the FTP site of task ID, as the task editor's \"Probar\""),
         QStringLiteral("Connects and logs on with the task's server (\"host:port\", else port 21), user,\n"
                        "password and protocol; stores nothing.\n")},
        {QStringLiteral("test-db"), QStringLiteral("ID"), 1, 1, Entry::NoOption,
         QStringLiteral(
             "connects to every database of task ID, as the connection sheet's \"Probar Conexión\""),
         QStringLiteral("Prints the sheet's message for each database; exit status 1 when any failed.\n")},
    };
}

} // namespace

namespace CtlCommandTable {

const QList<CtlCommandEntry>& commands()
{
    static const QList<CtlCommandEntry> table = makeCommands();
    return table;
}

const CtlCommandEntry* find(const QString& name)
{
    for (const CtlCommandEntry& entry : commands())
        if (entry.name == name)
            return &entry;
    return nullptr;
}

QString optionName(CtlCommandEntry::Option option)
{
    switch (option) {
    case CtlCommandEntry::Json:
        return QStringLiteral("--json");
    case CtlCommandEntry::Yes:
        return QStringLiteral("--yes");
    case CtlCommandEntry::WithSecrets:
        return QStringLiteral("--with-secrets");
    case CtlCommandEntry::Replace:
        return QStringLiteral("--replace");
    case CtlCommandEntry::NoOption:
        break;
    }
    return {};
}

} // namespace CtlCommandTable
} // namespace corvellan
