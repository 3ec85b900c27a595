#pragma once

#include <QString>
#include <QStringList>

namespace corvellan {

/// A log file that is never trimmed: loaded whole, appended to, and written back whole.
class SideLog
{
public:
    explicit SideLog(QString path);

    /// Starts from the file's lines (none when it does not exist).
    void load();
    void append(const QString& line);
    /// Writes every line back, replacing the file; its folder is made when missing.
    /// Replaces the file whole, or keeps the old one (see replaceFile).
    bool save(QString* error = nullptr) const;

    const QStringList& lines() const { return m_lines; }

private:
    QString m_path;
    QStringList m_lines;
};

} // namespace corvellan
