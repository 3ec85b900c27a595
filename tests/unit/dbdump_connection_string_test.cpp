#include "catalogue/ConnectionString.h"
#include "catalogue/CredentialScrambler.h"
#include "dbdump/CadenaConexion.h"
#include "dbdump/SheetFields.h"

#include <gtest/gtest.h>

namespace corvellan {
namespace {

const QString Key = QStringLiteral("kEy12345");

SheetFields fields(const QString& user, const QString& password, bool windows)
{
    SheetFields f;
    f.servidorDB = "SRV";
    f.nombreDB = "Ventas";
    f.userDB = user;
    f.pass1 = password;
    f.pass2 = password;
    f.authWindows = windows;
    return f;
}

/// The string with its scrambled password shown in plain text.
QString plain(const QString& connection)
{
    return ConvertirPasswordConexion(connection, "Desencriptar", Key).value_or("<damaged>");
}

TEST(ArmarCadenaConexion, BuildsAndUpdatesTheStringFromTheFields)
{
    const struct
    {
        const char* what;
        QString before;
        SheetFields fields;
        QString after;
    } cases[] = {
        {"from nothing", "", fields("sa", "pw", false),
         "Data Source=SRV;Initial Catalog=Ventas;User ID=sa;Persist Security "
         "Info=True;Provider=SQLOLEDB;Password=pw"},
        {"Windows authentication drops user and password",
         "Provider=SQLOLEDB;Data Source=OLD;Initial Catalog=X;User ID=sa;Password=" +
             scrambleCredential("pw", CredentialKey::BaseDatos, Key),
         fields("sa", "pw", true),
         "Persist Security Info=False;Integrated Security=SSPI;Provider=SQLOLEDB;Data Source=SRV;Initial "
         "Catalog=Ventas"},
        {"existing items take the fields' values",
         "Provider=SQLOLEDB;Persist Security Info=True;Data Source=OLD;Initial Catalog=X;User "
         "ID=old;Password=" +
             scrambleCredential("old", CredentialKey::BaseDatos, Key),
         fields("sa", "nueva", false),
         "Provider=SQLOLEDB;Persist Security Info=True;Data Source=SRV;Initial Catalog=Ventas;User ID=sa;"
         "Password=nueva"},
        {"no password", "", fields("sa", "", false),
         "Data Source=SRV;Initial Catalog=Ventas;User ID=sa;Persist Security Info=False;Provider=SQLOLEDB"},
        {"commas and quotes of values", "Provider=SQLOLEDB;App=\"a,b\"", fields("", "", false),
         "Data Source=SRV;Initial Catalog=Ventas;Persist Security Info=False;Provider=SQLOLEDB;App=a;b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString built = CadenaConexion::ArmarCadenaConexion(c.before, c.fields, Key);
        EXPECT_EQ(plain(built), c.after);
        if (!c.fields.pass1.isEmpty() && !c.fields.authWindows) {
            EXPECT_FALSE(built.contains(c.fields.pass1 + ";") || built.endsWith("=" + c.fields.pass1));
        }
    }
}

TEST(LeerCadenaConexion, FillsTheFieldsFromAPlainString)
{
    SheetFields f = fields("viejo", "x", true);
    CadenaConexion::LeerCadenaConexion("Data Source=SRV2;Initial Catalog=Compras;User ID=sa;Password=pw", f);
    EXPECT_EQ(f.servidorDB, "SRV2");
    EXPECT_EQ(f.nombreDB, "Compras");
    EXPECT_EQ(f.userDB, "sa");
    EXPECT_EQ(f.pass1, "pw");
    EXPECT_EQ(f.pass2, "pw");
    EXPECT_FALSE(f.authWindows);

    CadenaConexion::LeerCadenaConexion("Data Source=SRV2;Integrated Security=SSPI;User ID=sa;Password=pw", f);
    EXPECT_TRUE(f.authWindows);
    EXPECT_EQ(f.userDB, "sa");
    EXPECT_EQ(f.pass1, "pw");

    CadenaConexion::LeerCadenaConexion("Data Source=SRV2", f);
    EXPECT_FALSE(f.authWindows);
    EXPECT_EQ(f.userDB, "");
    EXPECT_EQ(f.pass1, "");
    EXPECT_EQ(f.pass2, "");
}

} // namespace
} // namespace corvellan
