#include "engine/RunInProgress.h"

#include <QList>

namespace corvellan {

QByteArray RunInProgress::text() const
{
    return idBackup.toUtf8() + '\n' + since.toString(Qt::ISODate).toUtf8() + '\n' +
           QByteArray::number(percent) + '\n';
}

std::optional<RunInProgress> RunInProgress::fromText(const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 3 || lines[0].isEmpty())
        return std::nullopt;
    bool ok = false;
    const int percent = lines[2].toInt(&ok);
    const QDateTime since = QDateTime::fromString(QString::fromUtf8(lines[1]), Qt::ISODate);
    if (!ok || percent < 0 || percent > 100 || !since.isValid())
        return std::nullopt;
    return RunInProgress{QString::fromUtf8(lines[0]), since, percent};
}

} // namespace corvellan
