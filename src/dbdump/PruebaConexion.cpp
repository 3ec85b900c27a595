/*
 * Tests a connection by choosing the client for the engine named in the fields, trying the login
 * once and turning the outcome into message boxes. The password comparison comes first, so no
 * server is contacted while the two entries differ. The MS SQL path also rewrites the connection
 * string in the caller's fields, even when the test then fails.
 */
#include "dbdump/PruebaConexion.h"

#include "catalogue/ConnectionString.h"
#include "dbdump/CadenaConexion.h"
#include "dbdump/DumpFileNames.h"
#include "dbdump/FirebirdService.h"
#include "dbdump/FreeTdsLogin.h"
#include "dbdump/MariaDbClient.h"
#include "dbdump/MsSqlBackup.h"
#include "dbdump/PostgresClient.h"
#include "dbdump/ServerLogin.h"
#include "dbdump/SheetFields.h"

namespace corvellan {

namespace {

const QString NoConnection = QStringLiteral("No se pudo establecer la conexión con la Base de Datos.\n\n");

// The engine name is joined on directly, so the advice has to end in a space.
PruebaConexion::Box failure(const QString& advice, const QString& motor)
{
    return {true, NoConnection + advice + motor};
}

PruebaConexion::Box clientMissing(const QString& motor)
{
    return failure(QStringLiteral("Revise que tenga instalado el Cliente "), motor);
}

PruebaConexion::Box success(const QString& motor)
{
    return {false, QStringLiteral("Conexión con la Base de Datos ") + motor + QStringLiteral(", OK...!!!")};
}

} // namespace

QList<PruebaConexion::Box> PruebaConexion::probar(SheetFields& fields, const QString& databaseKeyText,
                                                  bool service)
{
    const QString& motor = fields.motorDB;
    if (fields.pass1 != fields.pass2)
        return {{true, QStringLiteral("Las Contraseñas No Coiciden")}};

    // For the service, PostgreSQL matches no branch and ends in the empty list at the bottom: no
    // box at all.
    if (motor == QLatin1String("MySQL") || (motor == QLatin1String("PostgreSQL") && !service)) {
        const ServerLogin login{fields.servidorDB, fields.puertoDB, fields.userDB, fields.pass1,
                                fields.nombreDB};
        const bool connected =
            motor == QLatin1String("MySQL") ? MariaDbClient::probar(login) : PostgresClient::probar(login);
        if (!connected)
            return {failure(QStringLiteral("Revise los datos de conexión "), motor)};
        return {{false, QStringLiteral("Conexión con la Base de Datos, OK...!!!")}};
    }
    if (motor == QLatin1String("InterBase") || motor == QLatin1String("Firebird")) {
        const bool firebird = motor == QLatin1String("Firebird");
        const QString port = QString::number(fields.puertoDB);
        // Firebird keeps its port even when it is 3050, as in db1/3050, while InterBase drops that
        // one.
        const QString server = firebird ? fields.servidorDB + QLatin1Char('/') + port
                                        : DumpFileNames::servidorInterBase(fields.servidorDB, port);
        // Only InterBase can be local; the server name is then left out of the service name.
        const bool local = !firebird && fields.tipoConexion == 1;
        FirebirdService connection;
        // Attaching reaches the services manager only; the database named in the fields is not
        // opened.
        if (!connection.attach(FirebirdService::serviceName(server, local), fields.userDB, fields.pass1)) {
            QList<Box> boxes;
            if (firebird)
                boxes << Box{true, QStringLiteral("Error: ") + connection.errorText()};
            return boxes << clientMissing(motor);
        }
        connection.detach();
        return {success(motor)};
    }
    if (motor == QLatin1String("MS SQL")) {
        fields.connectionString =
            CadenaConexion::ArmarCadenaConexion(fields.connectionString, fields, databaseKeyText);
        // The login needs the password in plain text. A conversion that yields nothing gives the
        // same box as a failed connection, without contacting the server.
        const std::optional<QString> plain = ConvertirPasswordConexion(
            fields.connectionString, QStringLiteral("Desencriptar"), databaseKeyText);
        if (!plain || !MsSqlBackup::probar(FreeTdsLogin::fromConnectionString(*plain)))
            return {clientMissing(motor)};
        return {success(motor)};
    }
    return {};
}

} // namespace corvellan
