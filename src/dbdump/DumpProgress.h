#pragma once

#include <QString>

namespace corvellan {

class UiPort;

/// The progress of a client dump (MySQL, PostgreSQL) from object number and count: each object is 100
/// parts, and the bars only move when the shown percentage changes.
class DumpProgress
{
public:
    explicit DumpProgress(UiPort& ui);

    /// BackupProgress: the dump reached `percent` of object `number` (from 0) of `count`.
    void BackupProgress(const QString& objectName, int number, int count, int percent);
    /// The work bar back to 0 % and its label empty.
    void reset();

    QString objectName() const { return m_objectName; }

private:
    UiPort& m_ui;
    qint64 m_total = 0;
    int m_shownPercent = 0;
    QString m_objectName;
};

} // namespace corvellan
