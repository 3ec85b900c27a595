/*
 * Checks hand-written JSON value by value and remembers the first fault with its path. The typed
 * readers fetch through value, which reports a missing key, and then test type and limits
 * themselves. They do not stop the caller: after a fault reading goes on, so results may be used
 * only once ok has been checked at the end.
 */
#include "app/ctl/StrictJson.h"

#include <cmath>

namespace corvellan {

// A key at the top level has no prefix; below it, path "destination" and key "server" give
// "destination.server".
QString StrictJson::pathOf(const Part& part, const QString& key)
{
    return part.path.isEmpty() ? key : part.path + QLatin1Char('.') + key;
}

void StrictJson::fail(const QString& path, const QString& reason)
{
    // Later faults are dropped, since they are often just consequences of the first. An empty path
    // leaves the reason without a prefix.
    if (m_error.isEmpty())
        m_error = path.isEmpty() ? reason : path + QStringLiteral(": ") + reason;
}

void StrictJson::allowOnly(const Part& part, const QStringList& keys)
{
    for (const QString& key : part.object.keys())
        if (!keys.contains(key))
            fail(pathOf(part, key), QStringLiteral("unknown key"));
}

QJsonValue StrictJson::value(const Part& part, const QString& key)
{
    // A JSON null is not undefined, so it passes here as present and is refused by the type check
    // of the reader.
    const QJsonValue found = part.object.value(key);
    if (found.isUndefined())
        fail(pathOf(part, key), QStringLiteral("missing"));
    return found;
}

QString StrictJson::text(const Part& part, const QString& key, int maxLength)
{
    const QJsonValue found = value(part, key);
    if (found.isUndefined())
        return {};
    if (!found.isString()) {
        fail(pathOf(part, key), QStringLiteral("must be a text in double quotes"));
        return {};
    }
    const QString result = found.toString();
    if (result.size() > maxLength) {
        fail(pathOf(part, key), QStringLiteral("longer than %1 characters").arg(maxLength));
        return {};
    }
    if (result.contains(QChar(0)) || result.contains(QLatin1Char('\n')) ||
        result.contains(QLatin1Char('\r'))) {
        fail(pathOf(part, key), QStringLiteral("holds a line break or a NUL character"));
        return {};
    }
    return result;
}

QString StrictJson::choice(const Part& part, const QString& key, const QStringList& choices,
                           bool emptyAllowed)
{
    const QString result = text(part, key, 200);
    // After any earlier fault the list is not checked, as a second message would be dropped
    // anyway.
    if (!ok() || choices.contains(result) || (emptyAllowed && result.isEmpty()))
        return result;
    fail(pathOf(part, key),
         QStringLiteral("must be one of \"%1\"").arg(choices.join(QStringLiteral("\", \""))));
    return {};
}

bool StrictJson::flag(const Part& part, const QString& key)
{
    const QJsonValue found = value(part, key);
    if (!found.isUndefined() && !found.isBool())
        fail(pathOf(part, key), QStringLiteral("must be true or false"));
    // Gives false for a missing key or a wrong type, so false alone does not prove the file said
    // so.
    return found.toBool();
}

qint64 StrictJson::integer(const Part& part, const QString& key, qint64 min, qint64 max)
{
    const QJsonValue found = value(part, key);
    if (found.isUndefined())
        return 0;
    const double number = found.toDouble(std::nan(""));
    // Comparing with the floor refuses fractions: 2.5 differs from 2, while 3.0 passes as 3. Both
    // limits are included.
    if (!found.isDouble() || number != std::floor(number) || number < double(min) || number > double(max)) {
        fail(pathOf(part, key), QStringLiteral("must be a whole number from %1 to %2").arg(min).arg(max));
        return 0;
    }
    return qint64(number);
}

StrictJson::Part StrictJson::object(const Part& part, const QString& key)
{
    const QJsonValue found = value(part, key);
    if (!found.isUndefined() && !found.isObject())
        fail(pathOf(part, key), QStringLiteral("must be an object { ... }"));
    // On a fault the part is empty but keeps its path, so the caller can go on reading from it.
    return {found.toObject(), pathOf(part, key)};
}

QJsonArray StrictJson::array(const Part& part, const QString& key, int maxSize)
{
    const QJsonValue found = value(part, key);
    if (found.isUndefined())
        return {};
    if (!found.isArray()) {
        fail(pathOf(part, key), QStringLiteral("must be a list [ ... ]"));
        return {};
    }
    // Only the number of entries is limited here; their types are left to the caller.
    if (found.toArray().size() > maxSize) {
        fail(pathOf(part, key), QStringLiteral("more than %1 entries").arg(maxSize));
        return {};
    }
    return found.toArray();
}

} // namespace corvellan
