#include "app/ctl/CtlArguments.h"

#include "app/ctl/CtlCommandTable.h"

namespace corvellan {

namespace {

/// The option `word` names, or NoOption.
CtlCommandEntry::Option optionOf(const QString& word)
{
    for (CtlCommandEntry::Option option : {CtlCommandEntry::Json, CtlCommandEntry::Yes,
                                           CtlCommandEntry::WithSecrets, CtlCommandEntry::Replace})
        if (word == CtlCommandTable::optionName(option))
            return option;
    if (word == QLatin1String("-y"))
        return CtlCommandEntry::Yes;
    return CtlCommandEntry::NoOption;
}

bool isHelpWord(const QString& word)
{
    return word == QLatin1String("-h") || word == QLatin1String("--help");
}

} // namespace

bool CtlArguments::parse(const QStringList& arguments, CtlArguments* parsed, QString* error)
{
    *parsed = CtlArguments();
    if (arguments.isEmpty() || isHelpWord(arguments.first())) {
        parsed->command = QStringLiteral("help");
        return true;
    }
    parsed->command = arguments.first();
    const CtlCommandEntry* entry = CtlCommandTable::find(parsed->command);
    if (!entry) {
        *error = QStringLiteral("unknown command \"%1\" (see corvellanctl help)").arg(parsed->command);
        return false;
    }
    bool wordsOnly = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& word = arguments.at(i);
        if (wordsOnly || !word.startsWith(QLatin1Char('-')) || word == QLatin1String("-")) {
            parsed->words << word;
            continue;
        }
        if (word == QLatin1String("--")) {
            wordsOnly = true;
            continue;
        }
        if (isHelpWord(word)) {
            // "corvellanctl show --help" is the help page of show.
            parsed->words = QStringList{parsed->command};
            parsed->command = QStringLiteral("help");
            return true;
        }
        const CtlCommandEntry::Option option = optionOf(word);
        if (option == CtlCommandEntry::NoOption || !(entry->options & option)) {
            *error = QStringLiteral("%1 does not take the option %2").arg(entry->name, word);
            return false;
        }
        if (option == CtlCommandEntry::Json)
            parsed->json = true;
        else if (option == CtlCommandEntry::Yes)
            parsed->yes = true;
        else if (option == CtlCommandEntry::WithSecrets)
            parsed->withSecrets = true;
        else if (++i >= arguments.size() || arguments.at(i).isEmpty()) {
            *error = QStringLiteral("--replace needs the ID of the task to replace");
            return false;
        } else {
            parsed->replaceId = arguments.at(i);
        }
    }
    if (parsed->words.size() < entry->minWords || parsed->words.size() > entry->maxWords) {
        *error = QStringLiteral("usage: corvellanctl %1 %2").arg(entry->name, entry->synopsis).trimmed();
        return false;
    }
    return true;
}

} // namespace corvellan
