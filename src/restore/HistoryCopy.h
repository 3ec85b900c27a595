#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace corvellan {

/// One copy as its history row records it.
struct HistoryCopy
{
    QString idHistorial;
    QString idBackup;
    QString nroBackup;
    QString nombre;
    /// "Full" or "Incremental".
    QString tipo;
    QDateTime start;
    /// "1" a folder, "2" an FTP site.
    QString destino;
    QString nombrePc;
    QString ruta;
    QString filename;
    int parts = 0;
    bool encrypted = false;

    static HistoryCopy fromRow(const QVariantMap& row);

    int number() const { return nroBackup.toInt(); }
    bool isIncremental() const { return tipo == QLatin1String("Incremental"); }
    bool onFtpSite() const;
    /// The archive's path in its copy folder for a folder copy; empty for an FTP copy or a row whose names
    /// would leave the copy folder.
    QString archivePath() const;
    /// "<Nombre>, copia <Nro_backup>": how messages name the copy.
    QString label() const;
};

} // namespace corvellan
