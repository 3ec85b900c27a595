#include "notify/SideLog.h"
#include "platform/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace corvellan {

SideLog::SideLog(QString path) : m_path(std::move(path)) {}

void SideLog::load()
{
    m_lines.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (!text.isEmpty())
        m_lines = text.split(QLatin1Char('\n'));
}

void SideLog::append(const QString& line)
{
    m_lines << line;
}

bool SideLog::save(QString* error) const
{
    QDir().mkpath(QFileInfo(m_path).path());
    return replaceFile(m_path, (m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), error);
}

} // namespace corvellan
