#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace corvellan {

/// One backup task, a row of the table `backups`, with its flags, kinds and sizes as the program uses
/// them. TaskStore reads and writes it; no other code knows how these values are stored.
struct Task
{
    /// Where the copies go (`Destino`). E-mail is a kind older catalogues may hold; no copy goes there.
    enum class Destination
    {
        None,
        Folder,
        Ftp,
        Email
    };

    /// What a task backs up (`Tipo_backup`).
    enum class Kind
    {
        Files,
        Databases
    };

    QString idBackup;
    bool activado = false;
    QString nombre;
    QString programacion;
    QString programacionDetalle;
    QString cadaDia;
    QString aLasHora;
    QString aLasMin;
    QString aLasAmPm;
    QDateTime ultimaTarea;
    bool incremental = false;
    QString filename;
    Destination destino = Destination::None;
    QString usuario;
    /// The FTP password, scrambled.
    QString pass;
    QString ruta;
    bool encriptar = false;
    /// The archive key, scrambled.
    QString llave;
    QString servidorFtp;
    /// The FTP site is reached with explicit TLS (`ProtocoloFtp` "FTP con TLS"); a row without the value
    /// is plain FTP.
    bool ftpTls = false;
    /// Position in the incremental cycle; -1 makes the next copy a full one.
    int numInc = -1;
    /// The kept full copies and the incremental copies between full ones, as the user typed them: the
    /// editor takes them without a check, so they keep their text and count as numbers where used.
    QString nroFull;
    QString cicloFull;
    /// The number the next copy gets.
    qint64 nroBackup = 0;
    bool split = false;
    /// Volume size in bytes.
    qint64 splitTamano = 0;
    Kind tipoBackup = Kind::Files;
    /// Monitoring cycle in hours, 0 = off.
    int monitorearHs = 0;
    bool reiniciarAppl = false;
    /// Whether delivered copies are read back: empty goes by the installation's setting.
    std::optional<bool> verificar;
    /// The newest copy that was read back whole from its destination; 0 when none was. Written by the
    /// run only.
    qint64 ultimaVerificada = 0;
};

} // namespace corvellan
