#pragma once

#include <QString>
#include <QStringList>

namespace corvellan {

/// What one call of corvellanctl asks for: the command, its words and its options.
struct CtlArguments
{
    QString command;
    QStringList words;
    bool json = false;
    bool yes = false;
    bool withSecrets = false;
    /// `import --replace ID`: the task the file takes the place of.
    QString replaceId;

    /// The arguments after the program's name; false, with the reason, when they make no valid call.
    /// No arguments at all, "-h" and "--help" ask for the help.
    static bool parse(const QStringList& arguments, CtlArguments* parsed, QString* error);
};

} // namespace corvellan
