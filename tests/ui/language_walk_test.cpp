/*
 * Opens the program's windows in English and then in Spanish and looks for texts still in the
 * other language. The translation file is read into two sets, Spanish sources and English texts,
 * from which words common to both languages are taken out. Each window is then walked widget by
 * widget, and a text found in the set of the language not in use is reported with the window's
 * class. The installed language is shared by the whole process, so windows are created after it is
 * installed and Spanish is put back at the end.
 */
#include "support/CoreFixture.h"
#include "ui/DesktopUi.h"
#include "ui/TFAcercaDe.h"
#include "ui/TFApagarEquipo.h"
#include "ui/TFAsistenteCadenaConexion.h"
#include "ui/TFBarraDeProgreso.h"
#include "ui/TFClaveCopia.h"
#include "ui/TFConfiguracion.h"
#include "ui/TFElegirCopia.h"
#include "ui/TFFichaMotorDB.h"
#include "ui/TFMensaje.h"
#include "ui/TFOpcionesDeCarpeta.h"
#include "ui/TFPrincipal.h"
#include "ui/TFProgresoRestauracion.h"
#include "ui/TFRestaurarCopia.h"
#include "ui/TFSeleccionTipoBackup.h"
#include "ui/TFSeleccionarCarpeta.h"
#include "ui/TFSplashScreen.h"
#include "ui/TFTemplateArchivosYCarpetas.h"
#include "ui/TFTemplateBackup.h"
#include "ui/TFVerLog.h"
#include "ui/TFrmGM_Error.h"
#include "ui/Translations.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

/// A text as the catalogue is compared with: without its mnemonic mark and outer blanks.
QString plain(QString text)
{
    // Removes every "&", so "&Archivo" becomes "Archivo". Catalogue texts and window texts must
    // both pass through here, or a mnemonic in only one of them would hide a match.
    return text.remove(QLatin1Char('&')).trimmed();
}

/// The catalogue's Spanish sources that have an English text of their own, and those English texts.
struct Catalogue
{
    // Once readCatalogue() has returned, no text is in both sets, so a match points to one
    // language.
    QSet<QString> translatedSources;
    QSet<QString> englishTexts;
};

Catalogue readCatalogue()
{
    Catalogue catalogue;
    QFile file(QStringLiteral(CORVELLAN_TEST_SOURCE_DIR "/translations/corvellan_en.ts"));
    // A file that does not open is recorded as a failure and leaves both sets empty, with which no
    // window text would count as foreign.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString source;
    QSet<QString> same;
    while (!xml.atEnd()) {
        // False also comes back at each closing tag, so it means "read on" and not "finished";
        // atEnd() ends the loop, on a parse error too.
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("source")) {
            // In a .ts message the source stands before its translation, so this holds the right
            // Spanish text when the translation is reached.
            source = plain(xml.readElementText());
        } else if (xml.name() == QLatin1String("translation")) {
            const QString english = plain(xml.readElementText());
            // An untranslated message has no English text to compare with, and its source is not
            // counted as foreign.
            if (english.isEmpty())
                continue;
            if (english == source) {
                same.insert(source);
                continue;
            }
            catalogue.translatedSources.insert(source);
            catalogue.englishTexts.insert(english);
        }
    }
    // A word both languages use ("Backup", "General") says nothing about either.
    const QSet<QString> shared = (catalogue.translatedSources & catalogue.englishTexts) | same;
    catalogue.translatedSources -= shared;
    catalogue.englishTexts -= shared;
    return catalogue;
}

void addModelTexts(const QAbstractItemModel* model, QStringList& texts)
{
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column)
        texts << model->headerData(column, Qt::Horizontal).toString();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            // Tool tips are taken with the cell texts, since a cell can read correctly and still
            // have a tip in the other language. Only top-level rows are visited.
            const QModelIndex cell = model->index(row, column);
            texts << cell.data().toString() << cell.data(Qt::ToolTipRole).toString();
        }
}

/// Every text a user can read in `window` and its children, tabs and pages not in front included.
QStringList visibleTexts(QWidget& window)
{
    QStringList texts = {window.windowTitle()};
    // findChildren() searches all levels and includes hidden widgets, which is how pages not in
    // front are reached. One widget may match several casts below, and repeated texts do no harm:
    // otherLanguage() lists each once.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        texts << widget->toolTip() << widget->statusTip();
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            texts << group->title();
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            texts << edit->placeholderText();
        if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            for (int tab = 0; tab < tabs->count(); ++tab)
                texts << tabs->tabText(tab) << tabs->tabToolTip(tab);
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            for (int item = 0; item < combo->count(); ++item)
                texts << combo->itemText(item);
        // A view whose direct parent is a combo box is passed over, as the combo's items were read
        // just above.
        if (auto* view = qobject_cast<QAbstractItemView*>(widget);
            view && !qobject_cast<QComboBox*>(view->parent()))
            addModelTexts(view->model(), texts);
        if (auto* menu = qobject_cast<QMenu*>(widget))
            texts << menu->title();
        // Menus and toolbars hold their entries as actions, not as child widgets with a text of
        // their own, so they are read here.
        for (const QAction* action : widget->actions())
            texts << action->text() << action->toolTip() << action->statusTip();
    }
    return texts;
}

/// The texts of `window` that still read in the other language.
QStringList otherLanguage(QWidget& window, const QString& language, const Catalogue& catalogue)
{
    const QSet<QString>& foreign =
        language == QLatin1String("en") ? catalogue.translatedSources : catalogue.englishTexts;
    QStringList found;
    // Only a whole text counts as a match; a caption with a name or number filled in is not
    // recognised as its catalogue entry.
    for (const QString& text : visibleTexts(window))
        if (foreign.contains(plain(text)) && !found.contains(plain(text)))
            found << plain(text);
    return found;
}

class LanguageWalkTest : public CoreFixtureWith<DesktopUi>
{
protected:
    // Runs even when an ASSERT ended the test halfway through the English round, so later tests in
    // this process find the Spanish texts they compare with.
    void TearDown() override
    {
        Translations::install(QStringLiteral("es"));
        CoreFixtureWith<DesktopUi>::TearDown();
    }

    const Catalogue catalogue = readCatalogue();
};

TEST_F(LanguageWalkTest, EveryWindowReadsInOneLanguage)
{
    ui.setCore(&core);
    // Gives the main window a row to show and the editor a task to load. Its schedule texts are
    // stored in Spanish for both rounds.
    addTask("1", {{"Activado", "1"},
                  {"Programacion", "Diaria"},
                  {"Cada_dia", "Todos los días"},
                  {"ALasHora", "08"},
                  {"ALasMin", "00"},
                  {"ALasAMPM", "a.m."},
                  {"Programacion_detalle", "Todos los días a las 08:00 a.m."}});
    // All windows are built anew in each round, after the install, so that they take their texts
    // from the language under test.
    for (const QString language : {"en", "es"}) {
        SCOPED_TRACE(language.toStdString());
        ASSERT_TRUE(Translations::install(language, QStringLiteral(CORVELLAN_TEST_BIN_DIR "/translations")));
        auto report = [&](QWidget& window) {
            const QStringList found = otherLanguage(window, language, catalogue);
            EXPECT_TRUE(found.isEmpty()) << window.metaObject()->className() << ": "
                                         << found.join(QStringLiteral(" | ")).toStdString();
        };
        TFPrincipal main(core);
        main.refreshTasks();
        report(main);
        TFTemplateBackup editor(core);
        // Answers the question for the kind of task, so no chooser can wait for a user.
        editor.chooseKind = [] { return std::optional<Task::Kind>(Task::Kind::Files); };
        ASSERT_TRUE(editor.cargarTarea("1"));
        report(editor);
        TFConfiguracion settings(core);
        report(settings);
        TFVerLog viewer;
        report(viewer);
        TFAcercaDe about(QStringLiteral("soporte@ejemplo.com"), QStringLiteral("https://ejemplo.com"));
        report(about);
        TFRestaurarCopia restore(nullptr, nullptr);
        report(restore);
        TFTemplateArchivosYCarpetas picker;
        report(picker);
        TFOpcionesDeCarpeta folderOptions;
        report(folderOptions);
        TFSeleccionTipoBackup kind;
        report(kind);
        TFSeleccionarCarpeta folder;
        report(folder);
        TFElegirCopia copies({});
        report(copies);
        TFFichaMotorDB database({}, QStringLiteral("clave"));
        report(database);
        TFAsistenteCadenaConexion connection(QStringLiteral("Server=localhost;Database=contable"));
        report(connection);
        TFBarraDeProgreso progress;
        report(progress);
        TFProgresoRestauracion restoring(QStringLiteral("Contable"));
        report(restoring);
        TFMensaje message;
        report(message);
        TFClaveCopia key(QStringLiteral("Contable"));
        report(key);
        TFApagarEquipo powerOff;
        report(powerOff);
        TFSplashScreen splash;
        report(splash);
        TFrmGM_Error error(QStringLiteral("EDatabaseError"), {QStringLiteral("Contable")});
        report(error);
    }
    // The walk sees what it checks: the Spanish windows, judged as English ones, fail.
    TFConfiguracion spanish(core);
    // The loop ended on "es", so this window is Spanish and is compared with the Spanish sources.
    // More than 20 different hits are required, which an empty catalogue or a walk that misses
    // widgets could not give.
    EXPECT_GT(otherLanguage(spanish, QStringLiteral("en"), catalogue).size(), 20);
}

} // namespace
