#include "dbdump/CadenaConexion.h"

#include "catalogue/ConnectionString.h"
#include "catalogue/CredentialScrambler.h"
#include "dbdump/SheetFields.h"

namespace corvellan {

QString CadenaConexion::ArmarCadenaConexion(const QString& connectionString, const SheetFields& fields,
                                            const QString& databaseKeyText)
{
    const QString& user = fields.userDB;
    const QString& password = fields.pass1;
    const bool windows = fields.authWindows;
    QList<QPair<QString, QString>> items = splitConnectionString(connectionString);
    bool dropUser = false;
    bool dropPassword = false;
    for (auto& [name, value] : items) {
        if (name == QLatin1String("User ID")) {
            dropUser = user.isEmpty() || windows;
            if (!dropUser)
                value = user;
        } else if (name == QLatin1String("Initial Catalog")) {
            value = fields.nombreDB;
        } else if (name == QLatin1String("Data Source")) {
            value = fields.servidorDB;
        } else if (name == QLatin1String("Password")) {
            dropPassword = password.isEmpty() || windows;
            if (!dropPassword)
                value = scrambleCredential(password, CredentialKey::BaseDatos, databaseKeyText);
        }
    }
    auto remove = [&](const QLatin1String& name, bool marked) {
        if (marked)
            items.removeIf([&](const QPair<QString, QString>& item) { return item.first == name; });
    };
    remove(QLatin1String("Password"), dropPassword);
    remove(QLatin1String("User ID"), dropUser);
    QString result = joinConnectionString(items);

    auto prependUnless = [&](const char* present, const QString& item) {
        if (!result.contains(QLatin1String(present)))
            result.prepend(item);
    };
    prependUnless("Provider", QStringLiteral("Provider=SQLOLEDB;"));
    if (result.contains(QLatin1String("Password")) || password.isEmpty() || windows) {
        if (windows)
            prependUnless("Integrated Security", QStringLiteral("Integrated Security=SSPI;"));
        prependUnless("Persist Security Info", QStringLiteral("Persist Security Info=False;"));
    } else {
        result += QStringLiteral("Password=") +
                  scrambleCredential(password, CredentialKey::BaseDatos, databaseKeyText) + QLatin1Char(';');
        prependUnless("Persist Security Info", QStringLiteral("Persist Security Info=True;"));
    }
    if (!result.contains(QLatin1String("User ID")) && !user.isEmpty() && !windows)
        result.prepend(QStringLiteral("User ID=") + user + QLatin1Char(';'));
    prependUnless("Initial Catalog", QStringLiteral("Initial Catalog=") + fields.nombreDB + QLatin1Char(';'));
    prependUnless("Data Source", QStringLiteral("Data Source=") + fields.servidorDB + QLatin1Char(';'));
    if (result.endsWith(QLatin1Char(';')))
        result.chop(1);
    return result;
}

void CadenaConexion::LeerCadenaConexion(const QString& plainConnectionString, SheetFields& fields)
{
    fields.pass1.clear();
    fields.pass2.clear();
    for (const auto& [name, value] : splitConnectionString(plainConnectionString)) {
        if (name == QLatin1String("User ID")) {
            fields.userDB = value;
        } else if (name == QLatin1String("Initial Catalog")) {
            fields.nombreDB = value;
        } else if (name == QLatin1String("Data Source")) {
            fields.servidorDB = value;
        } else if (name == QLatin1String("Password")) {
            fields.pass1 = value;
            fields.pass2 = value;
        } else if (name == QLatin1String("Integrated Security") && value == QLatin1String("SSPI")) {
            fields.authWindows = true;
            fields.userDB.clear();
            fields.pass1.clear();
            fields.pass2.clear();
        }
    }
    if (!plainConnectionString.contains(QLatin1String("Integrated Security=SSPI")))
        fields.authWindows = false;
    if (!plainConnectionString.contains(QLatin1String("User ID")))
        fields.userDB.clear();
    if (!plainConnectionString.contains(QLatin1String("Password"))) {
        fields.pass1.clear();
        fields.pass2.clear();
    }
}

} // namespace corvellan
