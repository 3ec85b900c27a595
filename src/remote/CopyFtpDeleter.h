#pragma once

#include <QString>

namespace corvellan {

/// Deletes one copy kept on an FTP site (history rows and tasks whose Destino is 2).
class CopyFtpDeleter
{
public:
    virtual ~CopyFtpDeleter() = default;

    /// EliminarCopiaFTP: removes the files of the copy directory `<ruta>/<nombrePc>/<nombre>/<nroBackup>`
    /// on the FTP site of task `idBackup`, then the directory. The texts have already been checked to be
    /// plain names. Failures are written to the trace by the implementation; nothing is returned.
    virtual void EliminarCopiaFTP(const QString& idBackup, const QString& nroBackup, const QString& ruta,
                                  const QString& fileName, const QString& nombrePc,
                                  const QString& nombre) = 0;
};

} // namespace corvellan
