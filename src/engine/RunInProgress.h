#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace corvellan {

/// What the program running a task says about it in the catalogue's run lock, so that another program
/// (corvellanctl status) can tell which task is running and how far it is.
struct RunInProgress
{
    QString idBackup;
    QDateTime since;
    /// 0 to 100 of the run's bytes.
    int percent = 0;

    QByteArray text() const;
    /// Nothing for an empty or damaged text (a lock held by a program that says nothing).
    static std::optional<RunInProgress> fromText(const QByteArray& text);
};

} // namespace corvellan
