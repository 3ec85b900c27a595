#pragma once

#include <QList>
#include <QString>

namespace corvellan {

/// One row of the run's file list (ListadoArchivosABackapear): a listed file or a missing item.
struct FileListEntry
{
    /// The full path, as listed.
    QString path;
    /// "Modificado": the modification time as "dd/MM/yyyy HH:mm:ss"; empty for a missing item.
    QString modified;
    /// "Tamaño": the size in bytes as decimal text; empty for a missing item.
    QString size;
    /// "Existe": a listed file (true) or a missing item.
    bool exists = false;
    /// "Backup": this copy takes the file.
    bool backup = false;
    /// A symbolic link, stored as a link and never followed.
    bool link = false;
};

using FileList = QList<FileListEntry>;

} // namespace corvellan
