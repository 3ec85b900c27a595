#include "catalogue/TaskStore.h"

#include "catalogue/CatalogueDateTime.h"
#include "catalogue/SqliteDatabase.h"

#include <functional>

namespace corvellan::TaskStore {

namespace {

const QString Folder = QStringLiteral("1");
const QString Ftp = QStringLiteral("2");
const QString Email = QStringLiteral("3");
const QString Databases = QStringLiteral("DB");
const QString Files = QStringLiteral("FF");
const QString PlainFtp = QStringLiteral("FTP");
const QString TlsFtp = QStringLiteral("FTP con TLS");

QString storedKind(Task::Kind kind)
{
    return kind == Task::Kind::Databases ? Databases : Files;
}

/// What each column of `backups` holds of a task, in the form it has always been stored in: flags and
/// numbers as text, the two columns added by upgrade as integers.
const QList<std::pair<QString, std::function<QVariant(const Task&)>>>& columnValues()
{
    static const QList<std::pair<QString, std::function<QVariant(const Task&)>>> columns = {
        {QStringLiteral("Id_backup"), [](const Task& t) { return QVariant(t.idBackup); }},
        {QStringLiteral("Activado"), [](const Task& t) { return QVariant(storedFlag(t.activado)); }},
        {QStringLiteral("Nombre"), [](const Task& t) { return QVariant(t.nombre); }},
        {QStringLiteral("Programacion"), [](const Task& t) { return QVariant(t.programacion); }},
        {QStringLiteral("Programacion_detalle"),
         [](const Task& t) { return QVariant(t.programacionDetalle); }},
        {QStringLiteral("Cada_dia"), [](const Task& t) { return QVariant(t.cadaDia); }},
        {QStringLiteral("ALasHora"), [](const Task& t) { return QVariant(t.aLasHora); }},
        {QStringLiteral("ALasMin"), [](const Task& t) { return QVariant(t.aLasMin); }},
        {QStringLiteral("ALasAMPM"), [](const Task& t) { return QVariant(t.aLasAmPm); }},
        {QStringLiteral("UltimaTarea"),
         [](const Task& t) {
             return t.ultimaTarea.isValid() ? QVariant(CatalogueDateTime::toStored(t.ultimaTarea))
                                            : QVariant();
         }},
        {QStringLiteral("Incremental"), [](const Task& t) { return QVariant(storedFlag(t.incremental)); }},
        {QStringLiteral("Filename"), [](const Task& t) { return QVariant(t.filename); }},
        {QStringLiteral("Destino"), [](const Task& t) { return QVariant(storedDestination(t.destino)); }},
        {QStringLiteral("Usuario"), [](const Task& t) { return QVariant(t.usuario); }},
        {QStringLiteral("Pass"), [](const Task& t) { return QVariant(t.pass); }},
        {QStringLiteral("Ruta"), [](const Task& t) { return QVariant(t.ruta); }},
        {QStringLiteral("Encriptar"), [](const Task& t) { return QVariant(storedFlag(t.encriptar)); }},
        {QStringLiteral("Llave"), [](const Task& t) { return QVariant(t.llave); }},
        {QStringLiteral("ServidorFtp"), [](const Task& t) { return QVariant(t.servidorFtp); }},
        {QStringLiteral("Num_inc"), [](const Task& t) { return QVariant(QString::number(t.numInc)); }},
        {QStringLiteral("Nro_full"), [](const Task& t) { return QVariant(t.nroFull); }},
        {QStringLiteral("Ciclo_full"), [](const Task& t) { return QVariant(t.cicloFull); }},
        {QStringLiteral("Nro_backup"), [](const Task& t) { return QVariant(QString::number(t.nroBackup)); }},
        {QStringLiteral("Split"), [](const Task& t) { return QVariant(storedFlag(t.split)); }},
        {QStringLiteral("Split_tamano"),
         [](const Task& t) { return QVariant(QString::number(t.splitTamano)); }},
        {QStringLiteral("Tipo_backup"), [](const Task& t) { return QVariant(storedKind(t.tipoBackup)); }},
        {QStringLiteral("Monitorear_hs"), [](const Task& t) { return QVariant(t.monitorearHs); }},
        {QStringLiteral("ReiniciarAppl"), [](const Task& t) { return QVariant(t.reiniciarAppl ? 1 : 0); }},
        {QStringLiteral("ProtocoloFtp"), [](const Task& t) { return QVariant(storedFtpProtocol(t.ftpTls)); }},
        {QStringLiteral("Verificar"),
         [](const Task& t) { return QVariant(t.verificar ? storedFlag(*t.verificar) : QString()); }},
    };
    return columns;
}

} // namespace

std::optional<Task> read(SqliteDatabase& db, const QString& idBackup, QString* error)
{
    const QList<QVariantMap> rows =
        db.rows(QStringLiteral("SELECT * FROM backups WHERE Id_backup = ?"), {idBackup}, error);
    if (rows.isEmpty())
        return std::nullopt;
    return fromRow(rows.first());
}

Task fromRow(const QVariantMap& row)
{
    auto text = [&](const char* column) { return row.value(QLatin1String(column)).toString(); };
    Task task;
    task.idBackup = text("Id_backup");
    task.activado = isOn(row.value(QStringLiteral("Activado")));
    task.nombre = text("Nombre");
    task.programacion = text("Programacion");
    task.programacionDetalle = text("Programacion_detalle");
    task.cadaDia = text("Cada_dia");
    task.aLasHora = text("ALasHora");
    task.aLasMin = text("ALasMin");
    task.aLasAmPm = text("ALasAMPM");
    task.ultimaTarea = CatalogueDateTime::fromStored(row.value(QStringLiteral("UltimaTarea")));
    task.incremental = isOn(row.value(QStringLiteral("Incremental")));
    task.filename = text("Filename");
    task.destino = destinationOf(row.value(QStringLiteral("Destino")));
    task.usuario = text("Usuario");
    task.pass = text("Pass");
    task.ruta = text("Ruta");
    task.encriptar = isOn(row.value(QStringLiteral("Encriptar")));
    task.llave = text("Llave");
    task.servidorFtp = text("ServidorFtp");
    task.numInc = text("Num_inc").trimmed().toInt();
    task.nroFull = text("Nro_full");
    task.cicloFull = text("Ciclo_full");
    task.nroBackup = text("Nro_backup").trimmed().toLongLong();
    task.split = isOn(row.value(QStringLiteral("Split")));
    task.splitTamano = text("Split_tamano").trimmed().toLongLong();
    task.tipoBackup = text("Tipo_backup") == Databases ? Task::Kind::Databases : Task::Kind::Files;
    task.monitorearHs = row.value(QStringLiteral("Monitorear_hs")).toInt();
    task.reiniciarAppl = row.value(QStringLiteral("ReiniciarAppl")).toInt() == 1;
    task.ftpTls = isTlsProtocol(row.value(QStringLiteral("ProtocoloFtp")));
    const QString verificar = text("Verificar").trimmed();
    if (verificar == QLatin1String("1") || verificar == QLatin1String("0"))
        task.verificar = verificar == QLatin1String("1");
    task.ultimaVerificada = text("Ultima_verificada").trimmed().toLongLong();
    return task;
}

QVariantMap toRow(const Task& task, const QStringList& columns)
{
    QVariantMap row;
    for (const auto& [column, value] : columnValues())
        if (columns.contains(column))
            row.insert(column, value(task));
    return row;
}

bool insert(SqliteDatabase& db, const Task& task, const QStringList& columns, QString* error)
{
    const QVariantMap row = toRow(task, columns);
    const QStringList marks(row.size(), QStringLiteral("?"));
    return db.exec(QStringLiteral("INSERT INTO backups (") + row.keys().join(QStringLiteral(", ")) +
                       QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                   row.values(), error);
}

bool update(SqliteDatabase& db, const Task& task, const QStringList& columns, QString* error)
{
    const QVariantMap row = toRow(task, columns);
    QStringList sets;
    for (const QString& column : row.keys())
        sets << column + QStringLiteral(" = ?");
    QVariantList params = row.values();
    params << task.idBackup;
    return db.exec(QStringLiteral("UPDATE backups SET ") + sets.join(QStringLiteral(", ")) +
                       QStringLiteral(" WHERE Id_backup = ?"),
                   params, error);
}

bool isOn(const QVariant& stored)
{
    return stored.toString() == QLatin1String("1");
}

QString storedFlag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

Task::Destination destinationOf(const QVariant& stored)
{
    const QString text = stored.toString();
    if (text == Folder)
        return Task::Destination::Folder;
    if (text == Ftp)
        return Task::Destination::Ftp;
    if (text == Email)
        return Task::Destination::Email;
    return Task::Destination::None;
}

QString storedDestination(Task::Destination destination)
{
    switch (destination) {
    case Task::Destination::Folder:
        return Folder;
    case Task::Destination::Ftp:
        return Ftp;
    case Task::Destination::Email:
        return Email;
    case Task::Destination::None:
        break;
    }
    return {};
}

bool isTlsProtocol(const QVariant& stored)
{
    return stored.toString() == TlsFtp;
}

QString storedFtpProtocol(bool tls)
{
    return tls ? TlsFtp : PlainFtp;
}

} // namespace corvellan::TaskStore
