#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace corvellan {

/// Reads the values of a JSON object that a person wrote, refusing what does not fit: a missing or
/// unknown key, a wrong type, a text too long for its column. Keeps the first fault only, named by its
/// path in the file ("destination.server"), and reads empty values after it, so a caller checks once.
class StrictJson
{
public:
    /// A part of the file: its object and where it sits.
    struct Part
    {
        QJsonObject object;
        QString path;
    };

    /// The keys `part` may have; any other is a fault.
    void allowOnly(const Part& part, const QStringList& keys);

    QString text(const Part& part, const QString& key, int maxLength);
    /// Like text, for a value that must be one of `choices` (or empty when `emptyAllowed`).
    QString choice(const Part& part, const QString& key, const QStringList& choices,
                   bool emptyAllowed = false);
    bool flag(const Part& part, const QString& key);
    qint64 integer(const Part& part, const QString& key, qint64 min, qint64 max);
    Part object(const Part& part, const QString& key);
    QJsonArray array(const Part& part, const QString& key, int maxSize);

    bool has(const Part& part, const QString& key) const { return part.object.contains(key); }
    /// A fault the caller found itself.
    void fail(const QString& path, const QString& reason);

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    static QString pathOf(const Part& part, const QString& key);

private:
    /// The value at `key`, or an undefined value (and a fault) when it is missing.
    QJsonValue value(const Part& part, const QString& key);

    QString m_error;
};

} // namespace corvellan
