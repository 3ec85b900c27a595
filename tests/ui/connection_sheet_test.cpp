#include "catalogue/ConnectionString.h"
#include "catalogue/CredentialScrambler.h"
#include "support/CoreFixture.h"
#include "support/DatabaseServers.h"
#include "support/RecordingMessageBoxes.h"
#include "ui/TFFichaMotorDB.h"
#include "ui/TFTemplateBackup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

const QString Key = QStringLiteral("dbKey123");

class ConnectionSheetTest : public ::testing::Test
{
protected:
    void open(const QVariantMap& row = {})
    {
        sheet = std::make_unique<TFFichaMotorDB>(row, Key);
        sheet->show();
    }

    template <typename W> W* widget(const char* name)
    {
        W* found = sheet->findChild<W*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    bool shown(const char* name) { return widget<QWidget>(name)->isVisible(); }
    void choose(const QString& motor) { widget<QComboBox>("RzMotorDB")->setCurrentText(motor); }
    void type(const char* name, const QString& text)
    {
        widget<QLineEdit>(name)->clear();
        QTest::keyClicks(widget<QLineEdit>(name), text);
    }
    void click(const char* name) { QTest::mouseClick(widget<QPushButton>(name), Qt::LeftButton); }
    int port() { return widget<QSpinBox>("RzPuertoDB")->value(); }
    bool local() { return widget<QRadioButton>("RGTipoConexionLocal")->isChecked(); }

    RecordingMessageBoxes boxes;
    std::unique_ptr<TFFichaMotorDB> sheet;
};

TEST_F(ConnectionSheetTest, EachEngineSetsItsDefaultsAndPanels)
{
    open();
    choose("InterBase");
    EXPECT_EQ(port(), 3050);
    EXPECT_TRUE(local());
    EXPECT_EQ(widget<QLineEdit>("RzServidorDB")->text(), "localhost");
    EXPECT_FALSE(widget<QLineEdit>("RzServidorDB")->isEnabled());
    EXPECT_FALSE(widget<QLabel>("LblServidorDB")->isEnabled());
    EXPECT_TRUE(shown("PanelTipoConexion"));
    EXPECT_FALSE(widget<QWidget>("RGTipoConexion")->isEnabled());
    EXPECT_FALSE(shown("PanelCadenaConexion"));
    EXPECT_FALSE(shown("PanelAuthWindows"));

    choose("Firebird");
    EXPECT_EQ(widget<QLineEdit>("RzServidorDB")->text(), "localhost");
    EXPECT_FALSE(local());
    EXPECT_TRUE(widget<QLineEdit>("RzServidorDB")->isEnabled());
    EXPECT_TRUE(shown("PanelTipoConexion"));

    choose("MS SQL");
    EXPECT_EQ(port(), 1433);
    EXPECT_FALSE(shown("PanelTipoConexion"));
    EXPECT_TRUE(shown("PanelCadenaConexion"));
    EXPECT_TRUE(shown("PanelAuthWindows"));
    QApplication::processEvents();
    EXPECT_LT(widget<QWidget>("PanelDatosConexion")->y(), widget<QWidget>("PanelAuthWindows")->y());
    EXPECT_LT(widget<QWidget>("PanelAuthWindows")->y(), widget<QWidget>("PanelUsuario")->y());
    widget<QCheckBox>("cbAuthWindows")->click();
    EXPECT_FALSE(widget<QWidget>("PanelUsuario")->isEnabled());

    for (const auto& [motor, expected] : {std::pair{"MySQL", 3306}, std::pair{"PostgreSQL", 5432}}) {
        choose(motor);
        EXPECT_EQ(port(), expected) << motor;
        EXPECT_FALSE(shown("PanelCadenaConexion"));
        EXPECT_FALSE(shown("PanelAuthWindows"));
        EXPECT_FALSE(widget<QCheckBox>("cbAuthWindows")->isChecked());
        EXPECT_TRUE(widget<QWidget>("PanelUsuario")->isEnabled());
        EXPECT_TRUE(shown("PanelDatosConexion"));
    }

    // Accepting a Firebird or InterBase database stores the local connection type.
    choose("Firebird");
    click("BtnAceptar");
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(sheet->row().value("TipoConexion").toInt(), 1);
}

TEST_F(ConnectionSheetTest, AStoredRowKeepsItsValuesWhenTheSheetOpens)
{
    open({{"MotorDB", "Firebird"},
          {"PuertoDB", "3051"},
          {"ServidorDB", "srv"},
          {"TipoConexion", 1},
          {"NombreDB", "/d/x.fdb"},
          {"UserDB", "SYSDBA"},
          {"PassDB", "clave"}});
    EXPECT_EQ(port(), 3051);
    EXPECT_TRUE(local());
    EXPECT_FALSE(widget<QLineEdit>("RzServidorDB")->isEnabled());
    EXPECT_EQ(widget<QLineEdit>("RzPass2DB")->text(), "clave");
    EXPECT_EQ(widget<QLineEdit>("RzPass1DB")->echoMode(), QLineEdit::Password);
    const QVariantMap row = sheet->row();
    EXPECT_EQ(row.value("ServidorDB").toString(), "srv");
    EXPECT_EQ(row.value("PuertoDB").toString(), "3051");
    EXPECT_EQ(row.value("PassDB").toString(), "clave");
}

TEST_F(ConnectionSheetTest, MismatchedPasswordsAreRefusedWithTheirOwnTexts)
{
    open();
    choose("MS SQL");
    type("RzPass1DB", "uno");
    type("RzPass2DB", "dos");
    click("BtnAceptar");
    click("BtnAsistente");
    click("RzBitBtn1");
    EXPECT_EQ(boxes.shown,
              QStringList({"information: Las contraseñas de la Base de datos a Resguardar NO coinciden.",
                           "error: Las Contraseñas No Coinciden", "error: Las Contraseñas No Coiciden"}));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    EXPECT_TRUE(widget<QLineEdit>("edConecctionString")->text().isEmpty());
}

TEST_F(ConnectionSheetTest, TheWizardEditsThePlainStringAndStoresItScrambled)
{
    open();
    choose("MS SQL");
    type("RzServidorDB", "SRV");
    type("RzNombreDB", "Ventas");
    type("RzUserDB", "sa");
    type("RzPass1DB", "pw");
    type("RzPass2DB", "pw");
    QString offered;
    sheet->editConnectionString = [&](const QString& plain) {
        offered = plain;
        return QString(
            "Provider=SQLOLEDB;Data Source=SRV2,1444;Initial Catalog=Compras;User ID=otro;Password=nueva");
    };
    click("BtnAsistente");
    EXPECT_EQ(offered, "Data Source=SRV;Initial Catalog=Ventas;User ID=sa;Persist Security Info=True;"
                       "Provider=SQLOLEDB;Password=pw");
    const QString stored = widget<QLineEdit>("edConecctionString")->text();
    EXPECT_FALSE(stored.contains("nueva"));
    // The "," of the port is a ";" in the stored form, as every joined string has.
    EXPECT_EQ(ConvertirPasswordConexion(stored, "Desencriptar", Key).value_or(""),
              "Provider=SQLOLEDB;Data Source=SRV2;1444;Initial Catalog=Compras;User ID=otro;Password=nueva");
    EXPECT_EQ(widget<QLineEdit>("RzUserDB")->text(), "otro");
    EXPECT_EQ(widget<QLineEdit>("RzPass1DB")->text(), "nueva");
    EXPECT_EQ(widget<QLineEdit>("RzPass2DB")->text(), "nueva");
    EXPECT_EQ(widget<QLineEdit>("RzNombreDB")->text(), "Compras");
}

/// "Probar Conexión" against private servers.
class ConnectionSheetLiveTest : public WithDatabaseServers<ConnectionSheetTest>
{
public:
    void fill(const QString& motor, int serverPort, const QString& database, const QString& user,
              const QString& password)
    {
        choose(motor);
        type("RzServidorDB", "127.0.0.1");
        widget<QSpinBox>("RzPuertoDB")->setValue(serverPort);
        type("RzNombreDB", database);
        type("RzUserDB", user);
        type("RzPass1DB", password);
        type("RzPass2DB", password);
    }
};

TEST_F(ConnectionSheetLiveTest, ProbarConexionReportsSuccessAndFailure)
{
    ASSERT_TRUE(serversUp) << "the private database servers did not start";
    ASSERT_TRUE(mariadb->sql("CREATE DATABASE prueba").ok);
    open();
    fill("MySQL", mariadb->port(), "prueba", MariaDbServer::user(), MariaDbServer::password());
    click("RzBitBtn1");
    fill("PostgreSQL", postgres->port(), "postgres", PostgresServer::user(), PostgresServer::password());
    click("RzBitBtn1");
    fill("Firebird", firebird->port(), "/no/importa.fdb", FirebirdServer::user(), firebird->password());
    click("RzBitBtn1");
    EXPECT_EQ(boxes.shown, QStringList({"information: Conexión con la Base de Datos, OK...!!!",
                                        "information: Conexión con la Base de Datos, OK...!!!",
                                        "information: Conexión con la Base de Datos Firebird, OK...!!!"}));

    boxes.shown.clear();
    fill("MySQL", mariadb->port(), "prueba", MariaDbServer::user(), "mala");
    click("RzBitBtn1");
    fill("Firebird", firebird->port(), "/no/importa.fdb", FirebirdServer::user(), "mala");
    click("RzBitBtn1");
    ASSERT_EQ(boxes.shown.size(), 3);
    EXPECT_EQ(boxes.shown[0], "error: No se pudo establecer la conexión con la Base de Datos.\n\nRevise los "
                              "datos de conexión MySQL");
    EXPECT_TRUE(boxes.shown[1].startsWith("error: Error: ")) << boxes.shown[1].toStdString();
    EXPECT_EQ(boxes.shown[2],
              "error: No se pudo establecer la conexión con la Base de Datos.\n\nRevise que tenga "
              "instalado el Cliente Firebird");
}

/// The task editor's "Agregar" with the real sheet.
class EditorDatabaseSheetTest : public CoreFixture
{
};

TEST_F(EditorDatabaseSheetTest, AgregarStoresTheSheetsRowWithTheScrambledPassword)
{
    RecordingMessageBoxes boxes;
    TFTemplateBackup editor(core);
    editor.chooseKind = [] { return std::optional<Task::Kind>(Task::Kind::Databases); };
    ASSERT_TRUE(editor.prepararNuevaTarea());
    editor.show();
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<TFFichaMotorDB*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        sheet->findChild<QComboBox*>("RzMotorDB")->setCurrentText("Firebird");
        sheet->findChild<QLineEdit*>("RzServidorDB")->setText("srv");
        sheet->findChild<QLineEdit*>("RzNombreDB")->setText("/datos/empresa.fdb");
        sheet->findChild<QLineEdit*>("RzUserDB")->setText("SYSDBA");
        sheet->findChild<QLineEdit*>("RzPass1DB")->setText("clave");
        sheet->findChild<QLineEdit*>("RzPass2DB")->setText("clave");
        sheet->findChild<QPushButton*>("BtnAceptar")->click();
    });
    editor.findChild<QPushButton*>("BtnAgregarDB")->click();
    ASSERT_EQ(editor.databaseGrid()->rowCount(), 1);
    editor.findChild<QLineEdit*>("EditNombre")->setText("Empresa");
    editor.findChild<QLineEdit*>("EditFilename")->setText("empresa");
    editor.findChild<QLineEdit*>("EditCarpetaDestino")->setText(destination);
    editor.BtnAceptarClick();
    ASSERT_EQ(editor.result(), QDialog::Accepted) << boxes.shown.join('\n').toStdString();
    auto query = core.catalogue().query("SELECT * FROM motordb WHERE Id_backup = ?", {editor.idBackup()});
    ASSERT_TRUE(query && query->next());
    EXPECT_EQ(query->value("MotorDB").toString(), "Firebird");
    EXPECT_EQ(query->value("PuertoDB").toString(), "3050");
    EXPECT_EQ(query->value("TipoConexion").toInt(), 1);
    EXPECT_EQ(query->value("AuthWindows").toInt(), 0);
    EXPECT_NE(query->value("PassDB").toString(), "clave");
    EXPECT_EQ(unscrambleCredential(query->value("PassDB").toString(), CredentialKey::BaseDatos,
                                   CredentialKeys(fake.hklm).text(CredentialKey::BaseDatos))
                  .value_or(""),
              "clave");
}

} // namespace
