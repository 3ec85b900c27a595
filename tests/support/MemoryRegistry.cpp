#include "support/MemoryRegistry.h"

#include <QMutexLocker>

namespace corvellan::test {

std::optional<QString> MemoryRegistry::readValue(const QString& keyPath, const QString& name) const
{
    QMutexLocker locker(&m_mutex);
    const auto found = m_values.constFind(keyOf(keyPath, name));
    if (found == m_values.constEnd())
        return std::nullopt;
    return *found;
}

bool MemoryRegistry::writeValue(const QString& keyPath, const QString& name, const QString& value)
{
    QMutexLocker locker(&m_mutex);
    if (m_readOnly)
        return false;
    m_values.insert(keyOf(keyPath, name), value);
    return true;
}

bool MemoryRegistry::deleteValue(const QString& keyPath, const QString& name)
{
    QMutexLocker locker(&m_mutex);
    if (m_readOnly)
        return false;
    m_values.remove(keyOf(keyPath, name));
    return true;
}

void MemoryRegistry::setReadOnly(bool readOnly)
{
    QMutexLocker locker(&m_mutex);
    m_readOnly = readOnly;
}

int MemoryRegistry::size() const
{
    QMutexLocker locker(&m_mutex);
    return static_cast<int>(m_values.size());
}

QString MemoryRegistry::keyOf(const QString& keyPath, const QString& name)
{
    // A line break cannot occur in a key path or a value name, so it keeps the two parts apart.
    return QString(sectionOf(keyPath) + QLatin1Char('\n') + name).toCaseFolded();
}

} // namespace corvellan::test
