#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace corvellan {

/// Named values under key paths, the way the registry keeps machine and user settings.
/// Key paths are written as on Windows ("\Software\Varnholt\Corvellan"); leading and trailing
/// backslashes do not matter, and names compare without case.
class Registry
{
public:
    virtual ~Registry() = default;
    /// The value, or nothing when the key or the value does not exist.
    virtual std::optional<QString> readValue(const QString& keyPath, const QString& name) const = 0;
    virtual bool writeValue(const QString& keyPath, const QString& name, const QString& value) = 0;
    /// Writes all the values or none of them (a reader never sees some of them alone).
    virtual bool writeValues(const QString& keyPath, const QList<QPair<QString, QString>>& values,
                             QString* error = nullptr);
    /// Makes the values readable by their owner and the program's group only, for values that must
    /// stay private (the scrambling keys); false, with the reason, when that cannot be done.
    virtual bool restrictToGroup(QString* error = nullptr)
    {
        static_cast<void>(error);
        return true;
    }
    /// True when the value is gone afterwards (also when it never existed).
    virtual bool deleteValue(const QString& keyPath, const QString& name) = 0;
    /// False, with the reason, when the values are there but cannot be read: every value would then
    /// look missing, which is not the same as having none.
    virtual bool canRead(QString* error = nullptr) const
    {
        static_cast<void>(error);
        return true;
    }
    /// Brings the file that holds the values of a private hive back to its owner alone; gives the
    /// number of files changed. Hives that are no file of their own, or not private, change nothing.
    virtual int tightenAccess() { return 0; }

    /// An integer value; a missing or non-numeric value gives the default.
    int readInteger(const QString& keyPath, const QString& name, int defaultValue) const;
    /// A yes/no value stored as a number: 0 is no, any other number yes.
    bool readYesNo(const QString& keyPath, const QString& name, bool defaultValue) const;
    QString readText(const QString& keyPath, const QString& name, const QString& defaultValue = {}) const;

    /// The key path as the INI section that holds it: no leading or trailing backslash.
    static QString sectionOf(const QString& keyPath);
};

} // namespace corvellan
