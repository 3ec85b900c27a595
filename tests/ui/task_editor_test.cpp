#include "catalogue/CatalogueDateTime.h"
#include "catalogue/CredentialScrambler.h"
#include "engine/NativePath.h"
#include "engine/ScheduledRuns.h"
#include "engine/TaskListing.h"
#include "platform/IniFile.h"
#include "scheduler/ScheduleRule.h"
#include "support/CoreStateAccess.h"
#include "support/CoreFixture.h"
#include "support/FtpServer.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ScopedVariable.h"
#include "support/ZipReaders.h"
#include "ui/TFTemplateBackup.h"
#include "ui/TaskTableModel.h"
#include "ui/Translations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace corvellan;
using namespace corvellan::test;

namespace {

PickerEntry folderEntry(const QString& path)
{
    return {QFileInfo(path).fileName(), path, PickerEntry::Carpeta};
}

PickerEntry fileEntry(const QString& path)
{
    return {QFileInfo(path).fileName(), path, PickerEntry::Archivo};
}

class TaskEditorTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        makeEditor();
    }

    void TearDown() override
    {
        editor.reset();
        if (m_english)
            Translations::install(QStringLiteral("es"));
    }

    void makeEditor()
    {
        editor = std::make_unique<TFTemplateBackup>(core);
        editor->chooseKind = [] { return std::optional<Task::Kind>(Task::Kind::Files); };
        editor->pickFiles = [this] { return std::optional<PickerResult>(nextPick); };
    }

    /// The windows in English until the test ends, the editor built again after the language is installed,
    /// as the program builds its windows.
    void useEnglish()
    {
        m_english = true;
        ASSERT_TRUE(Translations::install(QStringLiteral("en"),
                                          QStringLiteral(CORVELLAN_TEST_BIN_DIR "/translations")));
        makeEditor();
    }

    template <typename W> W* widget(const char* name)
    {
        W* found = editor->findChild<W*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void type(const char* name, const QString& text)
    {
        QLineEdit* edit = widget<QLineEdit>(name);
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    void choose(const char* name, const QString& text)
    {
        QComboBox* combo = widget<QComboBox>(name);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << name << " " << text.toStdString();
        combo->setCurrentIndex(index);
    }

    /// Clicks a button as a user would: on its page, which comes to the front first.
    void click(const char* name)
    {
        QAbstractButton* button = widget<QAbstractButton>(name);
        for (QWidget* ancestor = button; ancestor; ancestor = ancestor->parentWidget())
            if (const int page = editor->pages()->indexOf(ancestor); page >= 0)
                editor->pages()->setCurrentIndex(page);
        ASSERT_TRUE(button->isVisible()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void setChecked(const char* name, bool on)
    {
        auto* box = widget<QAbstractButton>(name);
        if (box->isChecked() != on)
            box->click();
    }

    /// A new files-and-folders task with a name, a file name, one folder and a local destination: every
    /// check passes.
    void openValidNewTask()
    {
        ASSERT_TRUE(editor->prepararNuevaTarea());
        editor->show();
        type("EditNombre", "Contable");
        type("EditFilename", "copia");
        nextPick.entries = {folderEntry(sources)};
        click("BtnAgregar");
        widget<QRadioButton>("RadioDestinoLocal")->click();
        type("EditCarpetaDestino", destination);
    }

    QString currentPage() const { return editor->pages()->currentWidget()->objectName(); }
    QString focused() const
    {
        return editor->focusWidget() ? editor->focusWidget()->objectName() : QString();
    }

    int rows(const QString& sql, const QVariantList& params)
    {
        return core.catalogue().scalar(sql, params).value_or(QVariant()).toInt();
    }

    QVariantMap taskRow(const QString& id)
    {
        return core.catalogue().rows("SELECT * FROM backups WHERE Id_backup = ?", {id}).value(0);
    }

    QString key(CredentialKey which) const { return CredentialKeys(fake.hklm).text(which); }

    RecordingMessageBoxes boxes;
    PickerResult nextPick;
    std::unique_ptr<TFTemplateBackup> editor;

private:
    bool m_english = false;
};

TEST_F(TaskEditorTest, NewFilesAndFoldersTaskIsSavedScheduledAndRuns)
{
    const QString report = source("informe.txt", "informe\n");
    const QString nested = source("sub/notas.txt", "notas\n");
    source("fuera.bin", "no se copia");
    const QString loose = path("suelto/datos.dat");
    QDir().mkpath(QFileInfo(loose).path());
    writeFile(loose, QByteArray(5000, 'x'));

    ASSERT_TRUE(editor->prepararNuevaTarea());
    editor->show();
    EXPECT_EQ(editor->windowTitle(), "Nueva Copia de Seguridad");
    EXPECT_EQ(currentPage(), "TabGeneral");
    EXPECT_FALSE(editor->pages()->isTabVisible(
        editor->pages()->indexOf(editor->findChild<QWidget*>("TabBaseDeDatos"))));
    type("EditNombre", "Contable  ");
    type("EditFilename", "copia");
    nextPick.entries = {folderEntry(sources), fileEntry(loose)};
    nextPick.options.option = PickerFolderOptions::Option::Include;
    nextPick.options.masks = "*.txt";
    nextPick.options.includeSubfolders = true;
    click("BtnAgregar");
    ASSERT_EQ(editor->itemList()->topLevelItemCount(), 2);
    EXPECT_FALSE(editor->itemList()->topLevelItem(0)->icon(0).isNull());

    setChecked("ChkActivado", true);
    choose("CmbProgramacion", "Semanal");
    EXPECT_EQ(widget<QComboBox>("CmbCadaDia")->count(), 7);
    choose("CmbCadaDia", "Miércoles");
    choose("CmbHora", "06");
    choose("CmbMinuto", "00");
    choose("CmbAMPM", "p.m.");
    widget<QRadioButton>("RadioDestinoLocal")->click();
    EXPECT_FALSE(widget<QWidget>("GrpFtp")->isVisible());
    type("EditCarpetaDestino", destination);
    setChecked("ChkSplit", true);
    choose("CmbTamano", "CD-ROM (700MB)");
    EXPECT_FALSE(widget<QLineEdit>("EditTamanoPersonalizado")->isEnabled());
    setChecked("ChkEncriptar", true);
    type("EditLlave1", "llave secreta");
    type("EditLlave2", "llave secreta");
    click("BtnAceptar");

    ASSERT_EQ(editor->result(), QDialog::Accepted) << boxes.shown.join('\n').toStdString();
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
    const QString id = editor->idBackup();
    EXPECT_EQ(id, "1");
    const QVariantMap row = taskRow(id);
    const QVariantMap expected = {
        {"Nombre", "Contable"},
        {"Filename", "copia.zip"},
        {"Activado", "1"},
        {"Programacion", "Semanal"},
        {"Cada_dia", "Miércoles"},
        {"ALasHora", "06"},
        {"ALasMin", "00"},
        {"ALasAMPM", "p.m."},
        {"Programacion_detalle", "Los días Miércoles a las 06:00 p.m."},
        {"Monitorear_hs", "168"},
        {"Destino", "1"},
        {"Ruta", destination},
        {"Split", "1"},
        {"Split_tamano", "730000000"},
        {"Encriptar", "1"},
        {"Incremental", "0"},
        {"Num_inc", "-1"},
        {"Nro_full", "2"},
        {"Ciclo_full", "6"},
        {"Tipo_backup", "FF"},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(row.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    EXPECT_NE(row.value("Llave").toString(), "llave secreta");
    EXPECT_EQ(unscrambleCredential(row.value("Llave").toString(), CredentialKey::Archivo,
                                   key(CredentialKey::Archivo)),
              QString("llave secreta"));

    auto items = core.catalogue().query(
        "SELECT * FROM filesandfolders WHERE Id_backup = ? ORDER BY ArchivoOCarpeta", {id});
    ASSERT_TRUE(items->next());
    EXPECT_EQ(items->value("ArchivoOCarpeta").toString(), "Archivo");
    EXPECT_EQ(items->value("Path").toString(), loose);
    EXPECT_EQ(items->value("Info").toString(), "datos.dat");
    EXPECT_EQ(items->value("IncluirSubcarpetas").toString(), "0");
    ASSERT_TRUE(items->next());
    EXPECT_EQ(items->value("ArchivoOCarpeta").toString(), "Carpeta");
    EXPECT_EQ(items->value("Path").toString(), sources);
    EXPECT_EQ(items->value("Info").toString(), "Incluir (*.txt)");
    EXPECT_EQ(items->value("OpcionesDeCarpeta").toString(), "Include");
    EXPECT_EQ(items->value("FiltroDeCarpeta").toString(), "*.txt");
    EXPECT_EQ(items->value("IncluirSubcarpetas").toString(), "1");
    EXPECT_FALSE(items->next());

    const std::optional<QDateTime> next =
        proximaEjecucion({"Semanal", "Miércoles", "06", "00", "p.m."}, fake.clock.now());
    ASSERT_TRUE(next);
    const QDateTime stored = CatalogueDateTime::fromStored(row.value("ProximaTarea"));
    EXPECT_EQ(stored, *next);
    EXPECT_EQ(stored.date().dayOfWeek(), 3);
    EXPECT_EQ(stored.time(), QTime(18, 0));

    IniFile alarms;
    ASSERT_TRUE(alarms.load(core.scheduledRuns().scheduler().alarmFilePath()));
    EXPECT_EQ(alarms.value("CorvellanTareasAgendadas", "Item0Caption"), QString("Contable"));
    EXPECT_EQ(alarms.value("CorvellanTareasAgendadas", "Item0IntervalMode"), QString("5"));
    EXPECT_EQ(alarms.value("CorvellanTareasAgendadas", "ItemsNum"), QString("1"));
    ASSERT_EQ(core.scheduledRuns().scheduler().alarms().entries().size(), 1);
    EXPECT_EQ(core.scheduledRuns().scheduler().alarms().entries().first().ident, 1);

    core.EjecutarCopia(id);
    QDirIterator found(destination, {"copia.zip"}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(found.hasNext()) << core.runLog().join('\n').toStdString();
    ReaderCheck withKey;
    withKey.password = "llave secreta";
    EXPECT_EQ(checkWithSevenZip(toNativePath(found.next()),
                                {{report.mid(1).toStdString(), toNativePath(report)},
                                 {nested.mid(1).toStdString(), toNativePath(nested)},
                                 {loose.mid(1).toStdString(), toNativePath(loose)}},
                                withKey),
              "");
}

struct RefusalCase
{
    const char* what;
    std::function<void(TaskEditorTest&)> spoil;
    QString message;
    QString page;
    QString focus;
};

class TaskEditorRefusalTest : public TaskEditorTest, public ::testing::WithParamInterface<RefusalCase>
{
public:
    using TaskEditorTest::choose;
    using TaskEditorTest::click;
    using TaskEditorTest::setChecked;
    using TaskEditorTest::type;
    using TaskEditorTest::widget;
    PickerResult& pick() { return nextPick; }
    RecordingMessageBoxes& recorded() { return boxes; }
    TFTemplateBackup& dialog() { return *editor; }
    QString sourcesFolder() const { return sources; }
};

void useFtp(TaskEditorTest& test);

TEST_P(TaskEditorRefusalTest, KeepsTheDialogOpenOnItsPage)
{
    const RefusalCase& refusal = GetParam();
    openValidNewTask();
    refusal.spoil(*this);
    boxes.shown.clear();
    editor->pages()->setCurrentIndex(0);

    editor->BtnAceptarClick();

    EXPECT_NE(editor->result(), QDialog::Accepted);
    EXPECT_TRUE(editor->isVisible());
    ASSERT_EQ(boxes.shown.size(), 1) << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(boxes.shown.first(), QString(refusal.message).replace("%SOURCES%", sources));
    EXPECT_EQ(currentPage(), refusal.page);
    if (!refusal.focus.isEmpty()) {
        EXPECT_EQ(focused(), refusal.focus);
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM backups WHERE Id_backup = ?", {editor->idBackup()}), 0);
}

const QString NameRefusal =
    "information: El nombre de la Copia de Seguridad se usa como nombre de carpeta en el "
    "destino: no puede quedar en blanco, ser \".\" o \"..\", ni contener \"/\".";
const QString FileNameRefusal =
    "information: El nombre del archivo de la Copia de Seguridad debe ser un nombre de "
    "archivo simple: no puede quedar en blanco, ser \".\" o \"..\", ni contener \"/\".";

INSTANTIATE_TEST_SUITE_P(
    Checks, TaskEditorRefusalTest,
    ::testing::Values(
        RefusalCase{
            "NoName",
            [](TaskEditorTest& base) { static_cast<TaskEditorRefusalTest&>(base).type("EditNombre", ""); },
            "information: Debe ingresar un nombre para la Copia de Seguridad", "TabGeneral", "EditNombre"},
        RefusalCase{
            "NameWithSlash",
            [](TaskEditorTest& base) { static_cast<TaskEditorRefusalTest&>(base).type("EditNombre", "a/b"); },
            NameRefusal, "TabGeneral", "EditNombre"},
        RefusalCase{
            "NameDotDot",
            [](TaskEditorTest& base) { static_cast<TaskEditorRefusalTest&>(base).type("EditNombre", ".."); },
            NameRefusal, "TabGeneral", "EditNombre"},
        RefusalCase{
            "NameOnlyBlanks",
            [](TaskEditorTest& base) { static_cast<TaskEditorRefusalTest&>(base).type("EditNombre", "   "); },
            NameRefusal, "TabGeneral", "EditNombre"},
        RefusalCase{
            "NoFileName",
            [](TaskEditorTest& base) { static_cast<TaskEditorRefusalTest&>(base).type("EditFilename", ""); },
            "information: Debe ingresar un nombre para el archivo de Copia de Seguridad", "TabGeneral",
            "EditFilename"},
        RefusalCase{"FileNameWithPath",
                    [](TaskEditorTest& base) {
                        static_cast<TaskEditorRefusalTest&>(base).type("EditFilename", "sub/copia.zip");
                    },
                    FileNameRefusal, "TabGeneral", "EditFilename"},
        RefusalCase{
            "FileNameDot",
            [](TaskEditorTest& base) { static_cast<TaskEditorRefusalTest&>(base).type("EditFilename", "."); },
            FileNameRefusal, "TabGeneral", "EditFilename"},
        RefusalCase{
            "NoItems",
            [](TaskEditorTest& base) {
                auto& test = static_cast<TaskEditorRefusalTest&>(base);
                test.dialog().itemList()->selectAll();
                test.dialog().QuitarClick();
            },
            "information: No ha seleccionado ni Archivos ni Carpetas para hacer la Copia de Seguridad",
            "TabArchivos", ""},
        RefusalCase{"NoFtpServer",
                    [](TaskEditorTest& base) {
                        useFtp(base);
                        static_cast<TaskEditorRefusalTest&>(base).type("EditServidorFtp", "");
                    },
                    "information: Debe ingresar el Servifor FTP", "TabDestino", "EditServidorFtp"},
        RefusalCase{"NoFtpUser",
                    [](TaskEditorTest& base) {
                        useFtp(base);
                        static_cast<TaskEditorRefusalTest&>(base).type("EditUsuarioFtp", "");
                    },
                    "information: Debe ingresar el Usuario FTP", "TabDestino", "EditUsuarioFtp"},
        RefusalCase{"FtpPasswordsDiffer",
                    [](TaskEditorTest& base) {
                        useFtp(base);
                        static_cast<TaskEditorRefusalTest&>(base).type("EditPassFtp2", "otra");
                    },
                    "information: Las contraseñas del servidor Ftp No coinciden", "TabDestino",
                    "EditPassFtp2"},
        RefusalCase{"FtpPortOutOfRange",
                    [](TaskEditorTest& base) {
                        useFtp(base);
                        static_cast<TaskEditorRefusalTest&>(base).type("EditPuertoFtp", "70000");
                    },
                    "information: El puerto del servidor FTP debe ser un número entre 1 y 65535.",
                    "TabDestino", "EditPuertoFtp"},
        RefusalCase{"BlankFtpPasswordAnsweredNo",
                    [](TaskEditorTest& base) {
                        auto& test = static_cast<TaskEditorRefusalTest&>(base);
                        useFtp(base);
                        test.type("EditPassFtp1", "");
                        test.type("EditPassFtp2", "");
                        test.recorded().answerYes = false;
                    },
                    "question: La contraseña FTP está en blanco. ¿ Desea Continuar ?", "TabDestino",
                    "EditPassFtp1"},
        RefusalCase{"NoDestinationFolder",
                    [](TaskEditorTest& base) {
                        static_cast<TaskEditorRefusalTest&>(base).type("EditCarpetaDestino", "");
                    },
                    "information: Debe ingresar la carpeta de destino", "TabDestino", ""},
        RefusalCase{
            "DestinationInsideACopiedFolderAnsweredNo",
            [](TaskEditorTest& base) {
                auto& test = static_cast<TaskEditorRefusalTest&>(base);
                test.pick().entries = {folderEntry(test.sourcesFolder() + "/docs")};
                test.pick().options.includeSubfolders = true;
                test.click("BtnAgregar");
                test.type("EditCarpetaDestino", test.sourcesFolder() + "/docs/copias");
                test.recorded().answerYes = false;
            },
            "question: La carpeta de destino está dentro de la carpeta \"%SOURCES%/docs\", que se copia: las "
            "copias guardadas allí no se incluirán en las copias siguientes. ¿ Desea Continuar ?",
            "TabDestino", "EditCarpetaDestino"},
        RefusalCase{"KeysDiffer",
                    [](TaskEditorTest& base) {
                        auto& test = static_cast<TaskEditorRefusalTest&>(base);
                        test.setChecked("ChkEncriptar", true);
                        test.type("EditLlave1", "una");
                        test.type("EditLlave2", "otra");
                    },
                    "information: Las llaves de encriptación No coinciden", "TabSeguridad", ""},
        RefusalCase{
            "NoCustomSize",
            [](TaskEditorTest& base) {
                auto& test = static_cast<TaskEditorRefusalTest&>(base);
                test.setChecked("ChkSplit", true);
                test.choose("CmbTamano", "Personalizado");
                test.type("EditTamanoPersonalizado", "0");
            },
            "information: El tamaño personalizado debe ser un número entero de megabytes mayor que cero.",
            "TabTamano", "EditTamanoPersonalizado"}),
    [](const ::testing::TestParamInfo<RefusalCase>& refusal) { return std::string(refusal.param.what); });

void useFtp(TaskEditorTest& t)
{
    auto& test = static_cast<TaskEditorRefusalTest&>(t);
    test.widget<QRadioButton>("RadioDestinoFtp")->click();
    test.type("EditServidorFtp", "ftp.ejemplo.com");
    test.type("EditUsuarioFtp", "usuario");
    test.type("EditPassFtp1", "clave");
    test.type("EditPassFtp2", "clave");
}

TEST_F(TaskEditorTest, BlankFtpPasswordAnsweredYesSavesTheFtpDestination)
{
    openValidNewTask();
    widget<QRadioButton>("RadioDestinoFtp")->click();
    EXPECT_EQ(widget<QLineEdit>("EditPuertoFtp")->text(), "21");
    type("EditServidorFtp", "ftp.ejemplo.com");
    type("EditUsuarioFtp", "usuario");
    type("EditFilename", "copia.ZIP");

    editor->BtnAceptarClick();

    ASSERT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_EQ(boxes.shown, QStringList{"question: La contraseña FTP está en blanco. ¿ Desea Continuar ?"});
    const QVariantMap row = taskRow(editor->idBackup());
    EXPECT_EQ(row.value("Destino").toString(), "2");
    EXPECT_EQ(row.value("ServidorFtp").toString(), "ftp.ejemplo.com");
    EXPECT_EQ(row.value("Usuario").toString(), "usuario");
    EXPECT_EQ(row.value("Ruta").toString(), "/");
    EXPECT_EQ(row.value("Filename").toString(), "copia.ZIP");
    const QString pass = row.value("Pass").toString();
    EXPECT_TRUE(isMarkedCredential(pass)) << "the empty password is stored scrambled";
    EXPECT_EQ(unscrambleCredential(pass, CredentialKey::Ftp, key(CredentialKey::Ftp)), QString(""));
    EXPECT_TRUE(row.value("Llave").toString().isEmpty());
    EXPECT_TRUE(row.value("ProximaTarea").isNull()) << "an unscheduled task has no next run";
    EXPECT_TRUE(row.value("Programacion_detalle").toString().isEmpty());
}

TEST_F(TaskEditorTest, ExistingTaskLoadsItsDestinationSecretsAndSize)
{
    addTask("5",
            {{"Destino", "2"},
             {"ServidorFtp", "ftp.ejemplo.com"},
             {"Usuario", "pepe"},
             {"Pass", scrambleCredential("clave ftp", CredentialKey::Ftp, key(CredentialKey::Ftp))},
             {"Ruta", "/copias/"},
             {"Encriptar", ""},
             {"Llave", scrambleCredential("mi llave", CredentialKey::Archivo, key(CredentialKey::Archivo))},
             {"Split_tamano", "5000000000"},
             {"Programacion", "Mensual"},
             {"Cada_dia", "15º"},
             {"ALasHora", "03"},
             {"ALasMin", "45"},
             {"ALasAMPM", "p.m."}});

    ASSERT_TRUE(editor->cargarTarea("5"));
    editor->show();

    EXPECT_EQ(editor->windowTitle(), "Modificar Copia de Seguridad");
    EXPECT_EQ(currentPage(), "TabGeneral");
    EXPECT_TRUE(widget<QRadioButton>("RadioDestinoFtp")->isChecked());
    EXPECT_EQ(widget<QLineEdit>("EditUsuarioFtp")->text(), "pepe");
    EXPECT_EQ(widget<QLineEdit>("EditPassFtp1")->text(), "clave ftp");
    EXPECT_EQ(widget<QLineEdit>("EditPassFtp2")->text(), "clave ftp");
    EXPECT_EQ(widget<QLineEdit>("EditRutaFtp")->text(), "/copias/");
    EXPECT_EQ(widget<QLineEdit>("EditLlave1")->text(), "mi llave");
    EXPECT_EQ(widget<QLineEdit>("EditLlave2")->text(), "mi llave");
    EXPECT_FALSE(widget<QCheckBox>("ChkEncriptar")->isChecked());
    EXPECT_FALSE(widget<QLineEdit>("EditLlave1")->isEnabled());
    EXPECT_EQ(widget<QComboBox>("CmbCadaDia")->count(), 28);
    EXPECT_EQ(widget<QComboBox>("CmbCadaDia")->currentText(), "15º");
    EXPECT_EQ(widget<QComboBox>("CmbHora")->currentText(), "03");
    EXPECT_EQ(widget<QComboBox>("CmbTamano")->currentText(), "Personalizado");
    EXPECT_EQ(widget<QLineEdit>("EditTamanoPersonalizado")->text(), "5000");
    EXPECT_FALSE(widget<QLineEdit>("EditTamanoPersonalizado")->isEnabled()) << "the archive is not split";
    setChecked("ChkSplit", true);
    EXPECT_TRUE(widget<QLineEdit>("EditTamanoPersonalizado")->isEnabled());
    choose("CmbTamano", "DVD-ROM (4.7GB)");
    EXPECT_FALSE(widget<QLineEdit>("EditTamanoPersonalizado")->isEnabled());
    EXPECT_FALSE(widget<QWidget>("GrpProgramacion")->isEnabled()) << "the task is not scheduled";
    ASSERT_EQ(editor->itemList()->topLevelItemCount(), 1);
    EXPECT_EQ(editor->itemList()->topLevelItem(0)->text(0), sources);
    EXPECT_EQ(editor->itemList()->topLevelItem(0)->text(2), "5");
}

/// The destination page's verification choice, as stored, shown, changed and saved.
TEST_F(TaskEditorTest, VerificationChoiceShowsAndSavesWhatTheTaskSays)
{
    const struct
    {
        const char* id;
        const char* stored;
        const char* shown;
        const char* chosen;
        const char* saved;
    } cases[] = {
        {"5", "", "Como indique la configuración", "Nunca", "0"},
        {"6", "1", "Siempre", "Como indique la configuración", ""},
        {"7", "0", "Nunca", "Siempre", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        addTask(c.id,
                {{"Nombre", QVariant(QString("Tarea") + c.id)}, {"Verificar", QVariant(QString(c.stored))}});
        editor = std::make_unique<TFTemplateBackup>(core);
        ASSERT_TRUE(editor->cargarTarea(c.id));
        editor->show();
        EXPECT_EQ(widget<QComboBox>("CmbVerificar")->currentText(), c.shown);
        choose("CmbVerificar", c.chosen);
        editor->BtnAceptarClick();
        ASSERT_EQ(editor->result(), QDialog::Accepted) << boxes.shown.join('\n').toStdString();
        EXPECT_EQ(taskRow(c.id).value("Verificar").toString(), c.saved);
    }
}

TEST_F(TaskEditorTest, ModifyToHourlyWithoutIncrementalCopies)
{
    addTask("5", {{"Activado", "1"},
                  {"Cada_dia", "Todos los días"},
                  {"ALasHora", "08"},
                  {"ALasMin", "30"},
                  {"ALasAMPM", "a.m."},
                  {"Incremental", "1"},
                  {"Num_inc", "3"},
                  {"Split_tamano", "983000000"}});
    for (const char* owner : {"5", "5", "6"})
        ASSERT_TRUE(core.catalogue().exec("INSERT INTO incrementales (Id_incremental, Id_backup, Archivo) "
                                          "VALUES ((SELECT COUNT(*) + 1 FROM "
                                          "incrementales), ?, 'x')",
                                          {owner}));
    ASSERT_TRUE(editor->cargarTarea("5"));
    editor->show();
    EXPECT_EQ(widget<QComboBox>("CmbTamano")->currentText(), "PEN-DRIVE (1GB)");
    EXPECT_TRUE(widget<QLineEdit>("EditCicloFull")->isEnabled());

    choose("CmbProgramacion", "Horaria");
    EXPECT_FALSE(widget<QComboBox>("CmbCadaDia")->isEnabled());
    EXPECT_FALSE(widget<QComboBox>("CmbHora")->isEnabled());
    EXPECT_TRUE(widget<QComboBox>("CmbMinuto")->isEnabled());
    setChecked("ChkIncremental", false);
    EXPECT_FALSE(widget<QLineEdit>("EditCicloFull")->isEnabled());
    editor->BtnAceptarClick();

    ASSERT_EQ(editor->result(), QDialog::Accepted) << boxes.shown.join('\n').toStdString();
    const QVariantMap row = taskRow("5");
    EXPECT_EQ(row.value("Programacion").toString(), "Horaria");
    EXPECT_EQ(row.value("Cada_dia").toString(), "");
    EXPECT_EQ(row.value("ALasHora").toString(), "");
    EXPECT_EQ(row.value("ALasAMPM").toString(), "");
    EXPECT_EQ(row.value("ALasMin").toString(), "30");
    EXPECT_EQ(row.value("Programacion_detalle").toString(), "A los 30 minutos de cada hora");
    EXPECT_EQ(row.value("Monitorear_hs").toInt(), 24) << "an existing task keeps its monitoring cycle";
    EXPECT_EQ(row.value("Incremental").toString(), "0");
    EXPECT_EQ(row.value("Num_inc").toString(), "-1");
    EXPECT_EQ(row.value("Nro_backup").toString(), "1") << "columns the editor does not own stay";
    EXPECT_EQ(row.value("Split_tamano").toString(), "983000000");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM incrementales WHERE Id_backup = ?", {"5"}), 0);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM incrementales WHERE Id_backup = ?", {"6"}), 1);
    EXPECT_FALSE(row.value("ProximaTarea").isNull());
}

TEST_F(TaskEditorTest, NewTaskScheduleChangeSetsTheMonitoringCycle)
{
    ASSERT_TRUE(editor->prepararNuevaTarea());
    editor->show();
    setChecked("ChkActivado", true);
    const QList<std::pair<QString, int>> cases = {
        {"Horaria", 1}, {"Mensual", 744}, {"Semanal", 168}, {"Diaria", 24}};
    for (const auto& [programacion, hours] : cases) {
        choose("CmbProgramacion", programacion);
        EXPECT_EQ(widget<QSpinBox>("SpinMonitorearHs")->value(), hours) << programacion.toStdString();
    }
    EXPECT_EQ(widget<QComboBox>("CmbCadaDia")->currentText(), "Todos los días");
    EXPECT_EQ(widget<QComboBox>("CmbHora")->currentText(), "12");
    EXPECT_EQ(widget<QComboBox>("CmbAMPM")->currentText(), "a.m.");
    setChecked("ChkActivado", false);
    EXPECT_FALSE(widget<QWidget>("GrpProgramacion")->isEnabled());
}

TEST_F(TaskEditorTest, EnglishEditorStoresTheSpanishValuesAndTheWindowsShowThemInEnglish)
{
    ASSERT_NO_FATAL_FAILURE(useEnglish());
    nextPick.options.option = PickerFolderOptions::Option::Exclude;
    nextPick.options.masks = "*.tmp";
    openValidNewTask();
    EXPECT_EQ(editor->itemList()->topLevelItem(0)->text(1), "Exclude (*.tmp)");
    setChecked("ChkActivado", true);
    choose("CmbProgramacion", "Monthly");
    choose("CmbCadaDia", "15th");
    choose("CmbHora", "03");
    choose("CmbMinuto", "45");
    choose("CmbAMPM", "PM");
    click("BtnAceptar");
    ASSERT_EQ(editor->result(), QDialog::Accepted) << boxes.shown.join('\n').toStdString();

    const QString id = editor->idBackup();
    const QVariantMap row = taskRow(id);
    EXPECT_EQ(row.value("Programacion"), "Mensual");
    EXPECT_EQ(row.value("Cada_dia"), "15º");
    EXPECT_EQ(row.value("ALasAMPM"), "p.m.");
    EXPECT_EQ(row.value("Programacion_detalle"), "Todos los 15º de cada mes, a las 03:45 p.m.");
    EXPECT_EQ(
        core.catalogue().scalar("SELECT Info FROM filesandfolders WHERE Id_backup = ?", {id}).value_or(""),
        "Excluir (*.tmp)");

    TaskTableModel tasks;
    tasks.setRows(TaskListing(core.catalogue()).tasks(), {});
    EXPECT_EQ(tasks.index(0, TaskTableModel::Detalle).data().toString(),
              "On the 15th of every month at 03:45 PM");

    // Opened again, the editor finds the stored values among its English entries.
    editor = std::make_unique<TFTemplateBackup>(core);
    ASSERT_TRUE(editor->cargarTarea(id));
    EXPECT_EQ(widget<QComboBox>("CmbProgramacion")->currentText(), "Monthly");
    EXPECT_EQ(widget<QComboBox>("CmbCadaDia")->currentText(), "15th");
    EXPECT_EQ(widget<QComboBox>("CmbAMPM")->currentText(), "PM");
}

TEST_F(TaskEditorTest, EnglishEditorRefusesAndAsksInEnglish)
{
    ASSERT_NO_FATAL_FAILURE(useEnglish());
    openValidNewTask();
    type("EditNombre", "");
    click("BtnAceptar");
    type("EditNombre", "Contable");
    widget<QRadioButton>("RadioDestinoFtp")->click();
    type("EditServidorFtp", "ftp.ejemplo.com");
    type("EditUsuarioFtp", "usuario");
    boxes.answerYes = false;
    click("BtnAceptar");
    EXPECT_EQ(boxes.shown, QStringList({"information: You must enter a name for the backup",
                                        "question: The FTP password is blank. Do you want to continue?"}));
    EXPECT_EQ(focused(), "EditPassFtp1");
    EXPECT_NE(editor->result(), QDialog::Accepted);
}

TEST_F(TaskEditorTest, NewTaskStartsOnAFolderDestination)
{
    ASSERT_TRUE(editor->prepararNuevaTarea());
    editor->show();
    editor->pages()->setCurrentWidget(widget<QWidget>("TabDestino"));
    EXPECT_TRUE(widget<QRadioButton>("RadioDestinoLocal")->isChecked());
    EXPECT_TRUE(widget<QWidget>("GrpRutaDestino")->isVisible());
    EXPECT_FALSE(widget<QWidget>("GrpFtp")->isVisible());
    type("EditNombre", "Contable");
    type("EditFilename", "copia");
    nextPick.entries = {folderEntry(sources)};
    click("BtnAgregar");
    type("EditCarpetaDestino", destination);
    click("BtnAceptar");
    ASSERT_EQ(editor->result(), QDialog::Accepted) << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(taskRow(editor->idBackup()).value("Destino").toString(), "1");
    EXPECT_EQ(taskRow(editor->idBackup()).value("Ruta").toString(), destination);
}

TEST_F(TaskEditorTest, EnterInAFieldDoesNotSaveTheTask)
{
    openValidNewTask();
    const QList<std::pair<const char*, Qt::Key>> presses = {{"EditNombre", Qt::Key_Return},
                                                            {"EditFilename", Qt::Key_Enter},
                                                            {"EditCarpetaDestino", Qt::Key_Return}};
    for (const auto& [field, key] : presses) {
        QLineEdit* edit = widget<QLineEdit>(field);
        editor->pages()->setCurrentWidget(edit->parentWidget());
        edit->setFocus();
        QTest::keyClick(edit, key);
        EXPECT_NE(editor->result(), QDialog::Accepted) << field;
        EXPECT_TRUE(editor->isVisible()) << field;
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM backups", {}), 0);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
}

TEST_F(TaskEditorTest, CancelLeavesTheCatalogueFileAsItWas)
{
    addTask("5", {{"Incremental", "1"}, {"Num_inc", "2"}});
    addTask("7", {{"Tipo_backup", "DB"}, {"Nombre", "Ventas"}});
    ASSERT_TRUE(core.catalogue().exec("INSERT INTO motordb (Id_motordb, Id_backup, MotorDB, NombreDB) VALUES "
                                      "(3, 7, 'MySQL', 'ventas'), (4, 7, 'PostgreSQL', 'compras')"));
    const QString file = source("informe.txt", "x");
    const QByteArray before = readFile(core.catalogue().path());
    ASSERT_FALSE(before.isEmpty());

    struct Case
    {
        const char* what;
        Task::Kind kind;
        QString existingId;
    };
    const QList<Case> cases = {{"new files task", Task::Kind::Files, ""},
                               {"existing files task", Task::Kind::Files, "5"},
                               {"new database task", Task::Kind::Databases, ""},
                               {"existing database task", Task::Kind::Databases, "7"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        editor = std::make_unique<TFTemplateBackup>(core);
        editor->chooseKind = [&] { return std::optional<Task::Kind>(test.kind); };
        editor->pickFiles = [this] { return std::optional<PickerResult>(nextPick); };
        editor->editFolderOptions = [](const QString&, const PickerFolderOptions&) {
            PickerFolderOptions chosen;
            chosen.option = PickerFolderOptions::Option::Exclude;
            chosen.masks = "*.tmp";
            return std::optional<PickerFolderOptions>(chosen);
        };
        editor->editDatabase = [](QVariantMap& row) {
            row.insert("MotorDB", "MySQL");
            row.insert("NombreDB", "otra");
            row.insert("PassDB", "clave");
            return true;
        };
        ASSERT_TRUE(test.existingId.isEmpty() ? editor->prepararNuevaTarea()
                                              : editor->cargarTarea(test.existingId));
        editor->show();
        type("EditNombre", "Cambiado");
        editor->chooseFolder = [] { return QStringLiteral("/srv/copias"); };
        click("BtnExaminar");
        EXPECT_EQ(widget<QLineEdit>("EditCarpetaDestino")->text(), "/srv/copias");
        if (test.kind == Task::Kind::Files) {
            setChecked("ChkIncremental", false);
            nextPick.entries = {folderEntry(path("otra")), fileEntry(file)};
            click("BtnAgregar");
            editor->itemList()->findItems(file, Qt::MatchExactly).value(0)->setSelected(true);
            click("BtnQuitar");
            editor->itemList()->topLevelItem(0)->setSelected(true);
            click("BtnOpcionesDeCarpeta");
            EXPECT_EQ(editor->itemList()->topLevelItem(0)->text(1), "Excluir (*.tmp)");
        } else {
            click("BtnAgregarDB");
            click("BtnModificarDB");
            click("BtnQuitarDB");
            EXPECT_EQ(editor->databaseGrid()->rowCount(), test.existingId.isEmpty() ? 0 : 2);
        }
        const QString id = editor->idBackup();
        if (test.existingId.isEmpty()) {
            writeFile(QDir(work).filePath(id + ".txt"), "lista");
            writeFile(QDir(work).filePath(id + "_DB.txt"), "lista");
        }

        click("BtnCancelar");

        EXPECT_EQ(editor->result(), QDialog::Rejected);
        EXPECT_TRUE(readFile(core.catalogue().path()) == before) << "the catalogue file changed";
        EXPECT_FALSE(QFile::exists(QDir(work).filePath(id + ".txt")));
        EXPECT_FALSE(QFile::exists(QDir(work).filePath(id + "_DB.txt")));
    }
}

TEST_F(TaskEditorTest, AcceptWritesExactlyTheEditedItems)
{
    const QString loose = source("suelto.dat", "x");
    addTask("5");
    addTask("8");
    ASSERT_TRUE(core.catalogue().exec(
        "INSERT INTO filesandfolders (Id_fileandfolder, Id_backup, ArchivoOCarpeta, Path, Info, "
        "OpcionesDeCarpeta, FiltroDeCarpeta, IncluirSubcarpetas) VALUES (6, 5, 'Archivo', ?, 'suelto.dat', "
        "'', "
        "'', '0')",
        {loose}));
    const auto itemsOf = [this](const QString& id) {
        QStringList found;
        for (const QVariantMap& row : core.catalogue().rows(
                 "SELECT * FROM filesandfolders WHERE Id_backup = ? ORDER BY Id_fileandfolder", {id}))
            found << QStringList{row.value("Id_fileandfolder").toString(),
                                 row.value("ArchivoOCarpeta").toString(),
                                 row.value("Path").toString(),
                                 row.value("Info").toString(),
                                 row.value("OpcionesDeCarpeta").toString(),
                                 row.value("FiltroDeCarpeta").toString(),
                                 row.value("IncluirSubcarpetas").toString()}
                         .join('|');
        return found;
    };
    const QStringList otherTask = itemsOf("8");
    ASSERT_TRUE(editor->cargarTarea("5"));
    editor->show();
    ASSERT_EQ(editor->itemList()->topLevelItemCount(), 2);

    nextPick.entries = {folderEntry(path("nueva"))};
    nextPick.options.includeSubfolders = false;
    click("BtnAgregar");
    editor->itemList()->findItems(loose, Qt::MatchExactly).value(0)->setSelected(true);
    click("BtnQuitar");
    editor->itemList()->findItems(sources, Qt::MatchExactly).value(0)->setSelected(true);
    editor->editFolderOptions = [](const QString&, const PickerFolderOptions&) {
        PickerFolderOptions chosen;
        chosen.option = PickerFolderOptions::Option::Include;
        chosen.masks = "*.txt";
        chosen.includeSubfolders = false;
        return std::optional<PickerFolderOptions>(chosen);
    };
    click("BtnOpcionesDeCarpeta");
    click("BtnAceptar");

    ASSERT_EQ(editor->result(), QDialog::Accepted) << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(itemsOf("5"),
              (QStringList{"5|Carpeta|" + sources + "|Incluir (*.txt)|Include|*.txt|0",
                           "9|Carpeta|" + path("nueva") + "|Todos los Archivos (*.*)|AllFiles|*.*|0"}));
    EXPECT_EQ(itemsOf("8"), otherTask);
}

TEST_F(TaskEditorTest, FilesPageRefusesDuplicatesRemovesAndEditsFolderOptions)
{
    const QString file = source("informe.txt", "x");
    openValidNewTask();
    nextPick.entries = {folderEntry(sources), fileEntry(file)};
    click("BtnAgregar");
    nextPick.entries = {folderEntry(sources), fileEntry(file), folderEntry(path("otra"))};
    boxes.shown.clear();
    click("BtnAgregar");
    EXPECT_EQ(boxes.shown,
              (QStringList{"error: La Carpeta \"" + sources +
                               "\", \rya esta dentro del listado para hacer la Copia de Seguridad\"",
                           "error: El Archivo \"" + file +
                               "\", ya esta dentro del listado para hacer la Copia de Seguridad\""}));
    QTreeWidget* list = editor->itemList();
    ASSERT_EQ(list->topLevelItemCount(), 3);

    auto* options = widget<QPushButton>("BtnOpcionesDeCarpeta");
    EXPECT_FALSE(options->isEnabled());
    editor->SeleccionarTodoClick();
    EXPECT_EQ(list->selectedItems().size(), 3);
    EXPECT_FALSE(options->isEnabled()) << "only one row at a time";
    editor->QuitarSeleccionClick();
    EXPECT_TRUE(list->selectedItems().isEmpty());

    QTreeWidgetItem* fileRow = list->findItems(file, Qt::MatchExactly).value(0);
    ASSERT_NE(fileRow, nullptr);
    fileRow->setSelected(true);
    EXPECT_FALSE(options->isEnabled()) << "a file has no folder options";
    list->clearSelection();

    QTreeWidgetItem* folderRow = list->findItems(sources, Qt::MatchExactly).value(0);
    ASSERT_NE(folderRow, nullptr);
    folderRow->setSelected(true);
    ASSERT_TRUE(options->isEnabled());
    QString shownPath;
    editor->editFolderOptions = [&](const QString& folder, const PickerFolderOptions& current) {
        shownPath = folder;
        EXPECT_EQ(current.option, PickerFolderOptions::Option::AllFiles);
        PickerFolderOptions chosen;
        chosen.option = PickerFolderOptions::Option::Exclude;
        chosen.masks = "*.tmp;*.bak";
        return std::optional<PickerFolderOptions>(chosen);
    };
    click("BtnOpcionesDeCarpeta");
    EXPECT_EQ(shownPath, sources);
    EXPECT_EQ(folderRow->text(1), "Excluir (*.tmp;*.bak)");

    click("BtnQuitar");
    EXPECT_EQ(list->topLevelItemCount(), 2);
    EXPECT_TRUE(list->findItems(sources, Qt::MatchExactly).isEmpty());
    EXPECT_FALSE(options->isEnabled());
}

TEST_F(TaskEditorTest, DatabaseTaskEditsItsDatabaseRows)
{
    editor->chooseKind = [] { return std::optional<Task::Kind>(Task::Kind::Databases); };
    ASSERT_TRUE(editor->prepararNuevaTarea());
    editor->show();
    QTabWidget* pages = editor->pages();
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(widget<QWidget>("TabArchivos"))));
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(widget<QWidget>("TabBaseDeDatos"))));
    EXPECT_FALSE(widget<QWidget>("GrpIncremental")->isVisible());
    type("EditNombre", "Ventas");
    type("EditFilename", "ventas");
    widget<QRadioButton>("RadioDestinoLocal")->click();
    type("EditCarpetaDestino", destination);
    editor->BtnAceptarClick();
    EXPECT_EQ(boxes.shown, QStringList{"information: No se han agregado Base de Datos a Resguardar"});
    EXPECT_EQ(currentPage(), "TabBaseDeDatos");

    editor->editDatabase = [](QVariantMap& row) {
        EXPECT_TRUE(row.value("PassDB").toString().isEmpty());
        row = {
            {"MotorDB", "MySQL"}, {"ServidorDB", "localhost"}, {"NombreDB", "ventas"}, {"PassDB", "secreto"}};
        return true;
    };
    click("BtnAgregarDB");
    ASSERT_EQ(editor->databaseGrid()->rowCount(), 1);
    EXPECT_EQ(editor->databaseGrid()->item(0, 2)->text(), "ventas");
    const QString id = editor->idBackup();

    editor->editDatabase = [](QVariantMap& row) {
        EXPECT_EQ(row.value("PassDB").toString(), "secreto");
        row.insert("NombreDB", "ventas2");
        return true;
    };
    click("BtnModificarDB");
    EXPECT_EQ(editor->databaseGrid()->item(0, 2)->text(), "ventas2");

    boxes.shown.clear();
    boxes.answerYes = false;
    click("BtnQuitarDB");
    EXPECT_EQ(
        boxes.shown,
        QStringList{"question: ¿ Quiere Quitar la Base de Datos \"ventas2\" de la Copia de Seguridad ?"});
    EXPECT_EQ(editor->databaseGrid()->rowCount(), 1);

    boxes.shown.clear();
    editor->BtnAceptarClick();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(taskRow(id).value("Tipo_backup").toString(), "DB");
    const auto databasesOf = [this](const QString& task) {
        QStringList found;
        for (const QVariantMap& row :
             core.catalogue().rows("SELECT * FROM motordb WHERE Id_backup = ? ORDER BY Id_motordb", {task}))
            found << row.value("Id_motordb").toString() + "|" + row.value("NombreDB").toString() + "|" +
                         unscrambleCredential(row.value("PassDB").toString(), CredentialKey::BaseDatos,
                                              key(CredentialKey::BaseDatos))
                             .value_or("?");
        return found;
    };
    EXPECT_EQ(databasesOf(id), QStringList{"1|ventas2|secreto"});

    // A second visit: one database added, the first one removed; only the new one is left.
    TFTemplateBackup again(core);
    ASSERT_TRUE(again.cargarTarea(id));
    ASSERT_EQ(again.databaseGrid()->rowCount(), 1);
    again.editDatabase = [](QVariantMap& row) {
        row = {{"MotorDB", "PostgreSQL"}, {"NombreDB", "compras"}};
        return true;
    };
    again.AgregarBaseDeDatosClick();
    boxes.answerYes = true;
    again.databaseGrid()->selectRow(0);
    again.QuitarBaseDeDatosClick();
    ASSERT_EQ(again.databaseGrid()->rowCount(), 1);
    again.BtnAceptarClick();
    ASSERT_EQ(again.result(), QDialog::Accepted) << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(databasesOf(id), QStringList{"2|compras|"});
}

TEST_F(TaskEditorTest, CancelledTypeChooserCreatesNothing)
{
    editor->chooseKind = [] { return std::optional<Task::Kind>(); };
    EXPECT_FALSE(editor->prepararNuevaTarea());
    EXPECT_EQ(editor->NuevaTarea(), 0);
    EXPECT_TRUE(editor->idBackup().isEmpty());
}

} // namespace

namespace {

TEST_F(TaskEditorTest, FtpTestLogsOnToTheSiteAndShowsTheOutcome)
{
    FtpServer site;
    ASSERT_TRUE(site.isRunning());
    ASSERT_TRUE(editor->prepararNuevaTarea());
    editor->show();
    widget<QRadioButton>("RadioDestinoFtp")->click();
    type("EditServidorFtp", "127.0.0.1");
    type("EditUsuarioFtp", FtpServer::User);
    // Typing goes through ASCII key codes only; the password has an "ñ".
    widget<QLineEdit>("EditPassFtp1")->setText(FtpServer::Password);
    widget<QLineEdit>("EditPassFtp2")->setText(FtpServer::Password);
    type("EditPuertoFtp", QString::number(site.port()));
    const QDateTime before = fake.clock.now();

    click("BtnProbarFtp");

    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
    EXPECT_TRUE(widget<QWidget>("ImgFtpOk")->isVisible());
    EXPECT_FALSE(widget<QWidget>("ImgFtpError")->isVisible());
    EXPECT_GE(before.msecsTo(fake.clock.now()), 4000) << "two waits of two seconds";

    type("EditPuertoFtp", QString::number(FtpServer::closedPort()));
    click("BtnProbarFtp");
    EXPECT_EQ(boxes.shown,
              QStringList{"error: Error al Conectarse, revise la conexión a internet, el nombre de "
                          "usuario y contraseña."});
    EXPECT_FALSE(widget<QWidget>("ImgFtpOk")->isVisible());
    EXPECT_TRUE(widget<QWidget>("ImgFtpError")->isVisible());

    boxes.shown.clear();
    type("EditPassFtp2", "otra");
    click("BtnProbarFtp");
    EXPECT_EQ(boxes.shown, QStringList{"error: Las Contraseñas No Coinciden"});
    EXPECT_EQ(focused(), "EditPassFtp1");
}

// The protocol is the task's own; its connection test says plainly when the certificate does not verify.
TEST_F(TaskEditorTest, FtpWithTlsIsChosenPerTaskAndItsTestNamesACertificateThatDoesNotVerify)
{
    const QString certificates = path("certificados");
    FtpServer site({"--tls", certificates});
    ASSERT_TRUE(site.isRunning());
    addTask("5",
            {{"Destino", "2"},
             {"ServidorFtp", site.serverText()},
             {"Usuario", FtpServer::User},
             {"Pass", scrambleCredential(FtpServer::Password, CredentialKey::Ftp, key(CredentialKey::Ftp))},
             {"Ruta", "/"}});
    ASSERT_TRUE(editor->cargarTarea("5"));
    editor->show();
    EXPECT_EQ(widget<QComboBox>("CmbProtocoloFtp")->currentText(), "FTP") << "a task from before the choice";

    choose("CmbProtocoloFtp", "FTP con TLS");
    click("BtnProbarFtp");
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown.first().startsWith(
        "error: El certificado del servidor FTP no es válido: SSL certificate problem"))
        << boxes.shown.first().toStdString();
    EXPECT_TRUE(widget<QWidget>("ImgFtpError")->isVisible());
    {
        const ScopedVariable trusted("CORVELLAN_TEST_FTP_CA_FILE",
                                     QFile::encodeName(QDir(certificates).filePath("ca.pem")));
        boxes.shown.clear();
        click("BtnProbarFtp");
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
        EXPECT_TRUE(widget<QWidget>("ImgFtpOk")->isVisible());
    }

    editor->BtnAceptarClick();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(taskRow("5").value("ProtocoloFtp").toString(), "FTP con TLS");
}

} // namespace
TEST_F(TaskEditorTest, AcceptWaitsWhileThePowerOffOrRestartIsPending)
{
    openValidNewTask();
    CoreStateAccess::of(core).ApagandoOReiniciando = true;
    click("BtnAceptar");
    EXPECT_EQ(boxes.shown,
              QStringList{"information: La aplicación se encuentra en proceso de Apagado o Reinicio."});
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM backups WHERE Nombre = ?", {"Contable"}), 0);

    CoreStateAccess::of(core).ApagandoOReiniciando = false;
    click("BtnAceptar");
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM backups WHERE Nombre = ?", {"Contable"}), 1);
}
