#pragma once

#include "platform/AutostartEntry.h"

namespace corvellan {

/// The session autostart entry as a desktop entry file. The command is one program path: it is quoted
/// into Exec= when it needs quoting and read back unquoted, so command() gives back what was set.
class XdgAutostart : public AutostartEntry
{
public:
    explicit XdgAutostart(QString path);

    QString command() const override;
    bool setCommand(const QString& command) override;
    bool remove() override;

    QString path() const { return m_path; }

    /// $XDG_CONFIG_HOME/autostart/Corvellan.desktop
    static QString defaultPath();

private:
    QString m_path;
};

} // namespace corvellan
