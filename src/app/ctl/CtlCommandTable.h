#pragma once

#include <QList>
#include <QString>

namespace corvellan {

/// The commands of corvellanctl: their names, which words and options they take, and their help. One
/// table, so that the parser, `help` and the shell completion can never disagree.
struct CtlCommandEntry
{
    enum Option
    {
        NoOption = 0,
        Json = 1,
        Yes = 2,
        WithSecrets = 4,
        Replace = 8,
    };

    QString name;
    /// The words after the name, as the help shows them ("ID [COPY]").
    QString synopsis;
    int minWords = 0;
    int maxWords = 0;
    int options = NoOption;
    QString summary;
    /// The help page of the command, after its synopsis.
    QString details;
};

namespace CtlCommandTable {

const QList<CtlCommandEntry>& commands();
/// The command of that name, or nullptr.
const CtlCommandEntry* find(const QString& name);
/// The option's spelling on the command line ("--json").
QString optionName(CtlCommandEntry::Option option);

} // namespace CtlCommandTable
} // namespace corvellan
