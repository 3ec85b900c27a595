#include "platform/Registry.h"

namespace corvellan {

int Registry::readInteger(const QString& keyPath, const QString& name, int defaultValue) const
{
    const std::optional<QString> text = readValue(keyPath, name);
    if (!text)
        return defaultValue;
    bool ok = false;
    const int value = text->trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool Registry::readYesNo(const QString& keyPath, const QString& name, bool defaultValue) const
{
    return readInteger(keyPath, name, defaultValue ? 1 : 0) != 0;
}

QString Registry::readText(const QString& keyPath, const QString& name, const QString& defaultValue) const
{
    return readValue(keyPath, name).value_or(defaultValue);
}

bool Registry::writeValues(const QString& keyPath, const QList<QPair<QString, QString>>& values,
                           QString* error)
{
    for (const auto& [name, value] : values) {
        if (!writeValue(keyPath, name, value)) {
            if (error)
                *error = QStringLiteral("Cannot write %1").arg(name);
            return false;
        }
    }
    return true;
}

QString Registry::sectionOf(const QString& keyPath)
{
    QString section = keyPath;
    while (section.startsWith(QLatin1Char('\\')))
        section.remove(0, 1);
    while (section.endsWith(QLatin1Char('\\')))
        section.chop(1);
    return section;
}

} // namespace corvellan
