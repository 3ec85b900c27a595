#pragma once

#include "platform/Registry.h"

#include <QMap>
#include <QMutex>

namespace corvellan::test {

/// A registry hive in memory, with the same case and backslash rules as the real ones.
class MemoryRegistry : public Registry
{
public:
    std::optional<QString> readValue(const QString& keyPath, const QString& name) const override;
    bool writeValue(const QString& keyPath, const QString& name, const QString& value) override;
    bool deleteValue(const QString& keyPath, const QString& name) override;

    /// While set, writes and deletes fail and change nothing, as with a hive the process may not write.
    void setReadOnly(bool readOnly);
    /// How many values the hive holds, over all keys.
    int size() const;

private:
    static QString keyOf(const QString& keyPath, const QString& name);

    mutable QMutex m_mutex;
    QMap<QString, QString> m_values;
    bool m_readOnly = false;
};

} // namespace corvellan::test
