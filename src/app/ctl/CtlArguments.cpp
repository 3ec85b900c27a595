#include "app/ctl/CtlArguments.h"

#include "app/ctl/CtlCommandTable.h"

namespace corvellan {

namespace {

/// The option `word` names, or NoOption.
CtlCommandSpec::Option optionOf(const QString& word)
{
    for (CtlCommandSpec::Option option :
         {CtlCommandSpec::Json, CtlCommandSpec::Yes, CtlCommandSpec::WithSecrets, CtlCommandSpec::Replace})
        if (word == CtlCommandTable::optionName(option))
            return option;
    if (word == QLatin1String("-y"))
        return CtlCommandSpec::Yes;
    return CtlCommandSpec::NoOption;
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
    const CtlCommandSpec* spec = CtlCommandTable::find(parsed->command);
    if (!spec) {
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
        const CtlCommandSpec::Option option = optionOf(word);
        if (option == CtlCommandSpec::NoOption || !(spec->options & option)) {
            *error = QStringLiteral("%1 does not take the option %2").arg(spec->name, word);
            return false;
        }
        if (option == CtlCommandSpec::Json)
            parsed->json = true;
        else if (option == CtlCommandSpec::Yes)
            parsed->yes = true;
        else if (option == CtlCommandSpec::WithSecrets)
            parsed->withSecrets = true;
        else if (++i >= arguments.size() || arguments.at(i).isEmpty()) {
            *error = QStringLiteral("--replace needs the ID of the task to replace");
            return false;
        } else {
            parsed->replaceId = arguments.at(i);
        }
    }
    if (parsed->words.size() < spec->minWords || parsed->words.size() > spec->maxWords) {
        *error = QStringLiteral("usage: corvellanctl %1 %2").arg(spec->name, spec->synopsis).trimmed();
        return false;
    }
    return true;
}

} // namespace corvellan
