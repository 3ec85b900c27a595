#pragma once

#include "catalogue/Task.h"
#include "engine/TaskEditorRules.h"

#include <QJsonObject>
#include <QList>
#include <QVariantMap>

namespace corvellan {

class Registry;
class SqliteDatabase;

/// A task as a readable JSON file: every field of the task editor, its items or databases, and its
/// secrets in plain text or masked. `corvellanctl help export` documents the shape.
struct TaskFile
{
    Task task;
    QList<TaskEditorRules::ItemRow> items;
    /// `motordb` rows; their `PassDB`, and the Password item of their `ConnectionString`, are plain here.
    QList<QVariantMap> databases;
    QString ftpPassword;
    QString llave;

    /// What a masked secret reads in a file.
    static const QString Mask;

    /// Task `idBackup` from the catalogue with its secrets unscrambled; false, with the reason, when
    /// there is no such task or it cannot be read.
    static bool load(SqliteDatabase& db, const Registry& hklm, const QString& idBackup, TaskFile* file,
                     QString* error);
    /// The file's object; secrets as Mask unless `withSecrets`.
    QJsonObject toJson(bool withSecrets) const;
    /// A task file's bytes: strict UTF-8 JSON of the documented shape, every value of a kind and length
    /// the editor could have given. False, with the fault and where it is, otherwise. Secrets stay as
    /// the file gives them (Mask included); the editor's own checks come afterwards.
    static bool read(const QByteArray& bytes, TaskFile* file, QString* error);

    /// The largest task file read.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;
};

} // namespace corvellan
