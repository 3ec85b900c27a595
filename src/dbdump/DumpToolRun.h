#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace corvellan {

/// One run of a server's dump tool (mariadb-dump, pg_dump): its verbose lines are handed over one by
/// one while it works; the password never appears on its command line.
class DumpToolRun
{
public:
    /// The tool writes the dump itself (into a file named by one of `arguments`) or, when `outputFile`
    /// is not empty, to its standard output, which goes into that file created anew.
    DumpToolRun(QString program, QStringList arguments, QProcessEnvironment environment,
                QString outputFile = {});

    /// Runs the tool to its end; true when it ended normally with exit code 0. `onLine` gets every line
    /// of its diagnostic output; the last lines are kept for the error text.
    bool run(const std::function<void(const QString&)>& onLine);

    QString errorText() const { return m_errorText; }

private:
    QString m_program;
    QStringList m_arguments;
    QProcessEnvironment m_environment;
    QString m_outputFile;
    QString m_errorText;
};

} // namespace corvellan
