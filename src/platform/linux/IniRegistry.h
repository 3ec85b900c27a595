#pragma once

#include "platform/Registry.h"

namespace corvellan {

/// A registry hive kept in one INI file, one section per key path. Another process may write the same
/// file at any time, so every read goes to the file and every write is a locked load-modify-save.
class IniRegistry : public Registry
{
public:
    /// An `ownerOnly` hive (the user's) is written 0600; another keeps the mode its file was given.
    explicit IniRegistry(QString path, bool ownerOnly = false);

    std::optional<QString> readValue(const QString& keyPath, const QString& name) const override;
    bool writeValue(const QString& keyPath, const QString& name, const QString& value) override;
    bool writeValues(const QString& keyPath, const QList<QPair<QString, QString>>& values,
                     QString* error = nullptr) override;
    bool deleteValue(const QString& keyPath, const QString& name) override;
    /// 0640 with the group "corvellan" when that group exists and the process may give the file to
    /// it, else 0600; a missing file is made empty with that mode, so no value is ever written into a
    /// file others can read.
    bool restrictToGroup(QString* error = nullptr) override;
    bool canRead(QString* error = nullptr) const override;
    int tightenAccess() override;

    QString path() const { return m_path; }

    /// The machine hive: $CORVELLAN_HKLM, else /etc/corvellan/hklm.ini.
    static QString defaultHklmPath();
    /// The user hive: $CORVELLAN_HKCU, else $XDG_CONFIG_HOME/corvellan/hkcu.ini.
    static QString defaultHkcuPath();

private:
    QString m_path;
    bool m_ownerOnly = false;
};

} // namespace corvellan
