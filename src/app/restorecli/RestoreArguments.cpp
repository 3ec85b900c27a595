/*
 * Turns the words after the program's name into a RestoreArguments, or into a one-line reason why
 * they make no request. The first word must be the command; options and positional words may then
 * come in any order. The loop in parse stores options as it meets them and only collects the
 * positional words, because whether the first of them is an archive or a pattern depends on
 * --task, which may come later. Rules that involve several options are checked last, on the
 * finished result. A request for help skips those checks.
 */
#include "app/restorecli/RestoreArguments.h"

namespace corvellan {

namespace {

// Matches exact, lower-case words and writes the result only on a match. The help spellings are
// accepted here as well as in the option loop, so that they work as the very first word.
bool parseCommand(const QString& word, RestoreArguments::Command* command)
{
    if (word == QLatin1String("list"))
        *command = RestoreArguments::Command::List;
    else if (word == QLatin1String("test"))
        *command = RestoreArguments::Command::Test;
    else if (word == QLatin1String("extract"))
        *command = RestoreArguments::Command::Extract;
    else if (word == QLatin1String("--help") || word == QLatin1String("-h") || word == QLatin1String("help"))
        *command = RestoreArguments::Command::Help;
    else
        return false;
    return true;
}

// Like parseCommand, it leaves the target alone on an unknown word. When --overwrite is not given
// it is not called at all, and the IfNewer set by the member's initialiser stands.
bool parseOverwrite(const QString& word, zip::Overwrite* overwrite)
{
    if (word == QLatin1String("never"))
        *overwrite = zip::Overwrite::Never;
    else if (word == QLatin1String("newer"))
        *overwrite = zip::Overwrite::IfNewer;
    else if (word == QLatin1String("always"))
        *overwrite = zip::Overwrite::Always;
    else
        return false;
    return true;
}

bool parsePositive(const QString& word, int limit, int* value)
{
    // toInt clears ok for text that is no number and for one that does not fit an int, so the
    // range test only ever sees a real value. With a limit of 64, "64" passes while "0", "65" and
    // "two" fail, and the caller's variable keeps what it held.
    bool ok = false;
    const int number = word.toInt(&ok);
    if (!ok || number < 1 || number > limit)
        return false;
    *value = number;
    return true;
}

/// What the options say alone; the positional words are placed afterwards.
bool checkCombination(const RestoreArguments& parsed, QString* error)
{
    // Both given or both absent passes; one alone makes the two sides differ. "--copy 3" without a
    // task compares false with true and is refused.
    if (parsed.namesCopyByTask() != parsed.copyNumber.has_value()) {
        *error = QStringLiteral("--task and --copy go together");
        return false;
    }
    // The check above has already tied the copy number to the task, so testing the task alone
    // covers both.
    if (parsed.pointInTime && !parsed.namesCopyByTask()) {
        *error = QStringLiteral("--point-in-time needs --task and --copy");
        return false;
    }
    if (!parsed.targetFolder.isEmpty() && parsed.command != RestoreArguments::Command::Extract) {
        *error = QStringLiteral("--to is for extract only");
        return false;
    }
    // An archive given as an empty word ends here too, since only the text's emptiness is tested.
    if (!parsed.namesCopyByTask() && parsed.archive.isEmpty()) {
        *error = QStringLiteral("name an archive, or a copy with --task ID --copy N");
        return false;
    }
    return true;
}

} // namespace

bool RestoreArguments::parse(const QStringList& arguments, RestoreArguments* parsed, QString* error)
{
    *parsed = RestoreArguments();
    // The command has to come first: "--to out extract" fails with "--to" as the unknown command.
    // isEmpty is tested before first(), which must not be called on an empty list.
    if (arguments.isEmpty() || !parseCommand(arguments.first(), &parsed->command)) {
        *error = arguments.isEmpty() ? QStringLiteral("no command given")
                                     : QStringLiteral("unknown command: ") + arguments.first();
        return false;
    }
    if (parsed->command == Command::Help)
        return true;

    QStringList positional;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Takes the word after the option and moves i onto it, so the loop does not look at it
        // again. The word is taken whatever it looks like: in "--to --help" the folder is
        // "--help". On the last argument it sets the error and leaves the target untouched.
        const auto value = [&](QString* into) {
            if (i + 1 >= arguments.size()) {
                *error = argument + QStringLiteral(" needs a value");
                return false;
            }
            *into = arguments[++i];
            return true;
        };
        QString text;
        // Wins over whatever was parsed before it and returns at once, so later words are not even
        // looked at and an incomplete request still gets the usage text. An error in an earlier
        // word is reported first.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            parsed->command = Command::Help;
            return true;
        } else if (argument == QLatin1String("--key-file")) {
            if (!value(&parsed->keyFile))
                return false;
        } else if (argument == QLatin1String("--to")) {
            if (!value(&parsed->targetFolder))
                return false;
            // An empty folder would otherwise read as "no --to given", which extract takes as the
            // root "/". An empty shell variable in a script must not turn into a restore over the
            // original files.
            if (parsed->targetFolder.isEmpty()) {
                *error = QStringLiteral("--to needs a folder");
                return false;
            }
        } else if (argument == QLatin1String("--task")) {
            if (!value(&parsed->taskId))
                return false;
            // An empty id would make namesCopyByTask() false, as if --task were absent. Only the
            // test trims; the id is stored as it was typed.
            if (parsed->taskId.trimmed().isEmpty()) {
                *error = QStringLiteral("--task needs a task's id");
                return false;
            }
        } else if (argument == QLatin1String("--copy")) {
            int number = 0;
            if (!value(&text))
                return false;
            // The limit, 1073741824, fits in an int, so the number found by toInt is stored
            // without loss.
            if (!parsePositive(text, 1 << 30, &number)) {
                *error = QStringLiteral("--copy takes a copy number: ") + text;
                return false;
            }
            parsed->copyNumber = number;
        } else if (argument == QLatin1String("--point-in-time")) {
            parsed->pointInTime = true;
        } else if (argument == QLatin1String("--overwrite")) {
            if (!value(&text))
                return false;
            if (!parseOverwrite(text, &parsed->overwrite)) {
                *error = QStringLiteral("--overwrite takes never, newer or always: ") + text;
                return false;
            }
        } else if (argument == QLatin1String("--threads")) {
            if (!value(&text))
                return false;
            if (!parsePositive(text, 64, &parsed->threads)) {
                *error = QStringLiteral("--threads takes a number from 1 to 64: ") + text;
                return false;
            }
        } else if (argument == QLatin1String("--")) {
            // Everything after "--" is positional, even words that begin with a dash, which is how
            // a pattern such as "-old" can be given. mid(i + 1) leaves out the "--" itself.
            positional += arguments.mid(i + 1);
            break;
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            // A key must never be typed where other users see it in the process list.
            *error = argument == QLatin1String("--key") || argument == QLatin1String("-p")
                         ? QStringLiteral("a key is never given on the command line: use --key-file FILE")
                         : QStringLiteral("unknown option: ") + argument;
            return false;
        } else {
            // A lone "-" also lands here, because the option branch asks for more than one
            // character.
            positional << argument;
        }
    }
    // "extract a.zip docs" gives the archive a.zip and the pattern docs. "extract docs --task 7
    // --copy 3" gives no archive and the pattern docs, which is why this waits until the loop has
    // seen each option.
    if (!parsed->namesCopyByTask() && !positional.isEmpty())
        parsed->archive = positional.takeFirst();
    parsed->patterns = positional;
    return checkCombination(*parsed, error);
}

// The defaults, the limits and the exit statuses are written out by hand here. They have to be
// kept in step with the initialisers in RestoreArguments, the checks in parse and
// RestoreCommand::ExitStatus.
QString RestoreArguments::usage()
{
    return QStringLiteral(
        "usage: corvellan-restore list|test|extract [--key-file FILE] [--to DIR] [--task ID --copy N "
        "[--point-in-time]] [--overwrite never|newer|always] [--threads N] [ARCHIVE] [PATTERN...]\n"
        "\n"
        "  list      the entries of the copy: type, size, date and path\n"
        "  test      reads every entry of every volume and checks it, writing nothing\n"
        "  extract   restores the entries (all, or those PATTERN selects) under DIR, or where they\n"
        "            were copied from when --to is not given\n"
        "\n"
        "  ARCHIVE              the copy's .zip (for a split copy, the .zip beside its .z01, .z02...)\n"
        "  --task ID --copy N   the copy N of task ID, as this installation's history records it\n"
        "  --point-in-time      with --task: the state as of that copy, from its cycle's full copy\n"
        "                       and every incremental copy up to it (deleted files are not recorded,\n"
        "                       so they come back too)\n"
        "  --key-file FILE      the key of an encrypted copy: the first line of FILE. Without it the\n"
        "                       key is looked up in this installation's catalogue, else asked for\n"
        "                       on the terminal\n"
        "  --overwrite WHEN     an existing file is replaced never, when the copy's is newer\n"
        "                       (the default) or always\n"
        "  --threads N          threads reading a test or writing files (default 2)\n"
        "  PATTERN              a glob on the entry's path (without its leading \"/\"); a folder's\n"
        "                       path selects everything below it\n"
        "\n"
        "Exit status: 0 every entry good, 1 some entries bad, 2 bad usage, an unreadable archive,\n"
        "a wrong key or a missing copy; 130 interrupted.\n");
}

} // namespace corvellan
