#pragma once

#include <QString>

namespace corvellan {

/// One set of folder options as the group " Opciones de Carpeta " holds it: what the picker returns for
/// all the folders picked, and what the folder options dialog edits for one folder item.
struct PickerFolderOptions
{
    enum class Option
    {
        AllFiles,
        Include,
        Exclude
    };

    Option option = Option::AllFiles;
    /// The include or exclude masks exactly as typed (for example *.doc;*.xls); always empty with
    /// AllFiles, because that choice empties both mask fields. The task editor stores "*.*" instead.
    QString masks;
    bool includeSubfolders = false;

    /// The code stored in `OpcionesDeCarpeta`: "AllFiles", "Include" or "Exclude".
    QString code() const;
    /// The option of a stored code; any other code reads as all files, as the task editor shows it.
    static Option optionFromCode(const QString& code);
};

} // namespace corvellan
