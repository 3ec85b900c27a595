#pragma once

#include <QString>

namespace corvellan {

/// The folder of one copy, `<Ruta>/<computer name>/<Nombre>/<Nro_backup>`, and the checks that keep it
/// inside `Ruta`. Every level below `Ruta` comes from task data (the task editor, a catalogue written by
/// another program, the history), so each must be a plain name before anything is written or deleted.
class CopyFolder
{
public:
    /// The language of a reason: Spanish for the boxes and the trace, or the run log's language.
    enum class Wording
    {
        Spanish,
        OfTheLog
    };

    /// Why `value` cannot be one level of such a path (empty, blank, "." or "..", a "/" or a NUL
    /// character), as a text that names `field` and the value; empty when it is a plain name.
    static QString reasonNotPlainName(const QString& field, const QString& value,
                                      Wording wording = Wording::Spanish);

    /// The first reason among the four names a copy folder and its archive are built from; empty when
    /// all are plain names.
    /// Why a task's Filename cannot name its archive: it must be a plain name ending in ".zip" (any
    /// case) after at least one character, so it never names one of the program's own files. Empty when
    /// it can.
    static QString reasonNotArchiveName(const QString& fileName, Wording wording = Wording::Spanish);
    static QString reasonNotPlainNames(const QString& nombrePc, const QString& nombre,
                                       const QString& nroBackup, const QString& fileName,
                                       Wording wording = Wording::Spanish);

    /// The copy folder; empty, with the reason in `reason` (and in the log's language in `reasonInLog`),
    /// when `ruta` is empty or blank or any of `nombrePc`, `nombre`, `nroBackup` and `fileName` is not a
    /// plain name. The archive itself is `join(folder, fileName)`.
    static QString build(const QString& ruta, const QString& nombrePc, const QString& nombre,
                         const QString& nroBackup, const QString& fileName, QString* reason,
                         QString* reasonInLog = nullptr);

    /// `folder` + "/" + `name`, without doubling a "/" that `folder` already ends with.
    static QString join(const QString& folder, const QString& name);
};

} // namespace corvellan
