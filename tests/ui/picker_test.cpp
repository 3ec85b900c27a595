/*
 * Drives the folder and file picker dialogs through simulated mouse clicks and key presses, then
 * checks what they show and return. The free helpers turn a path into a row and click it; the
 * fixture adds a temporary tree with the folders uno and dos, and a picker to work on it. Listings
 * load in the background, so a test must wait for the status pane to show the folder's path before
 * it touches the list. The option group and the folder chooser are tested without the fixture, on
 * dialogs of their own.
 */
#include "support/TestFiles.h"
#include "ui/PickerFolderOptionsGroup.h"
#include "ui/PickerFolderTree.h"
#include "ui/TFOpcionesDeCarpeta.h"
#include "ui/TFSeleccionarCarpeta.h"
#include "ui/TFTemplateArchivosYCarpetas.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

using namespace corvellan;
using namespace corvellan::test;

namespace {

// The file system models load on a thread of their own; this waits for what the user would see. The
// limit only keeps a broken build from hanging.
bool waitUntil(const std::function<bool()>& condition)
{
    // The condition is tested before the deadline, so one that already holds succeeds at once.
    // Each further pass handles events for up to 10 ms, which is what lets results from the
    // loading thread reach the widgets.
    const QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Let the model's deferred sort run, so rows stay where the next click expects them.
    QCoreApplication::processEvents();
    return true;
}

// Returns void because the ASSERT macros need it. A failed assertion leaves only this helper, and
// the calling test goes on to its next statement.
void clickFolder(PickerFolderTree* tree, const QString& path)
{
    const QModelIndex index = tree->folderModel()->index(path);
    ASSERT_TRUE(index.isValid()) << path.toStdString();
    // Scrolling also expands collapsed parents. Without it a folder inside a closed branch has an
    // empty visual rectangle, and the click would land elsewhere.
    tree->scrollTo(index);
    // The name's left end: deep folders reach past the right edge of a narrow tree.
    const QRect rect = tree->visualRect(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 4, rect.center().y()));
}

/// Clicks a radio or check box on its indicator: a click beside the caption misses it.
void clickBox(QAbstractButton* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
}

// Compares full paths in column 0 of the folder on display. An entry of another folder is not
// found and gives an invalid index.
QModelIndex listRow(QTreeView* list, const QString& path)
{
    const QModelIndex root = list->rootIndex();
    for (int row = 0; row < list->model()->rowCount(root); ++row) {
        const QModelIndex index = list->model()->index(row, 0, root);
        if (index.data(QFileSystemModel::FilePathRole).toString() == path)
            return index;
    }
    return {};
}

// A plain click replaces the selection, while Qt::ControlModifier adds the row to it.
void clickRow(QTreeView* list, const QString& path, Qt::KeyboardModifiers modifiers = {})
{
    const QModelIndex index = listRow(list, path);
    ASSERT_TRUE(index.isValid()) << path.toStdString();
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualRect(index).center());
}

/// Ticks or unticks an entry the way a keyboard user does: select it, press space.
void toggle(QTreeView* list, const QString& path)
{
    // The click makes the row current, so the space key acts on it. The state is flipped, not set:
    // calling this twice restores the first state.
    clickRow(list, path);
    QTest::keyClick(list, Qt::Key_Space);
}

class PickerTest : public ::testing::Test
{
protected:
    // Makes uno with two files and a subfolder, and dos with a document and a dot file. mkpath
    // gets the parent of each file, so "uno/a.txt" creates uno, and it also succeeds when the
    // folder exists, as it does for "uno/b.txt".
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        for (const char* relative : {"uno/a.txt", "uno/b.txt", "dos/c.doc", "dos/.oculto"}) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path(relative)).path()));
            ASSERT_TRUE(writeFile(path(relative), "x"));
        }
        // An empty folder, so that the list of uno holds a folder entry beside its two files.
        ASSERT_TRUE(QDir().mkpath(path("uno/sub")));
    }

    QString path(const QString& relative) const { return QDir(work.path()).filePath(relative); }

    /// Moves to a folder by clicking it in the tree and waits until the list is filled.
    void openFolder(const QString& relative)
    {
        clickFolder(picker.folderTree(), path(relative));
        // The pane shows the path only when loading is over, so the exact text serves as the
        // signal that rows can be looked up.
        ASSERT_TRUE(waitUntil([&] { return picker.statusPane()->text() == path(relative); }));
    }

    // An entry that is not listed gives an invalid index, whose data converts to 0, the unchecked
    // state. A missing row therefore reads as unticked.
    bool ticked(const QString& relative) const
    {
        return listRow(picker.itemList(), path(relative)).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }

    // Opens the context menu and clicks the first command with exactly this text. The menu has to
    // open without blocking, because the click on it comes after sendEvent returns.
    void runMenuCommand(const QString& text)
    {
        QWidget* viewport = picker.itemList()->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), viewport->mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(viewport, &event);
        QMenu* menu = picker.itemMenu();
        ASSERT_TRUE(menu->isVisible());
        for (QAction* action : menu->actions())
            if (action->text() == text) {
                // The action's rectangle is in the menu's own coordinates, so the click goes to
                // the menu and not to the list.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                EXPECT_FALSE(menu->isVisible());
                return;
            }
        FAIL() << "no menu command " << text.toStdString();
    }

    // Paths from all visited folders, in the order of the picker's result; the tests compare that
    // order too.
    QStringList selectedPaths() const
    {
        QStringList paths;
        for (const PickerEntry& entry : picker.pickerResult().entries)
            paths << entry.ruta;
        return paths;
    }

    // Declared before the picker, so it is destroyed after it: the dialog and its models are gone
    // when the folder is deleted.
    QTemporaryDir work;
    TFTemplateArchivosYCarpetas picker;
};

// Ticks entries in uno, moves to dos and back, and expects both the display and the result to keep
// them.
TEST_F(PickerTest, TicksSurviveMovingBetweenFoldersAndBothFoldersAreReturned)
{
    picker.show();
    picker.setStartFolder(path("uno"));
    // Read before any events are processed after setStartFolder, so the loading text is still
    // there.
    EXPECT_EQ(picker.statusPane()->text(), "Cargando...");
    ASSERT_TRUE(waitUntil([&] { return picker.statusPane()->text() == path("uno"); }));
    toggle(picker.itemList(), path("uno/a.txt"));
    toggle(picker.itemList(), path("uno/sub"));

    openFolder("dos");
    EXPECT_TRUE(listRow(picker.itemList(), path("dos/.oculto")).isValid()) << "hidden files are listed";
    EXPECT_FALSE(ticked("dos/c.doc"));
    toggle(picker.itemList(), path("dos/c.doc"));

    openFolder("uno");
    EXPECT_TRUE(ticked("uno/a.txt"));
    EXPECT_TRUE(ticked("uno/sub"));
    EXPECT_FALSE(ticked("uno/b.txt"));

    QTest::mouseClick(picker.aceptarButton(), Qt::LeftButton);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    const PickerResult result = picker.pickerResult();
    // Name, full path and kind of each entry. The comparison depends on order: the entries come in
    // the order they were ticked, across folders, not sorted by name.
    const QList<PickerEntry> expected{{"a.txt", path("uno/a.txt"), "Archivo"},
                                      {"sub", path("uno/sub"), "Carpeta"},
                                      {"c.doc", path("dos/c.doc"), "Archivo"}};
    EXPECT_TRUE(result.entries == expected) << selectedPaths().join(' ').toStdString();
    // The option group was not touched, so these are the picker's starting values: all files,
    // subfolders included.
    EXPECT_EQ(result.options.option, PickerFolderOptions::Option::AllFiles);
    EXPECT_TRUE(result.options.includeSubfolders);
}

// The detour through dos makes the list fill again, so the tick removed next is one the picker
// restored, not one just set on the same rows.
TEST_F(PickerTest, UntickingRemovesAnEntryTickedOnAnEarlierVisitAndCancelDiscardsAll)
{
    picker.show();
    picker.setStartFolder(path("uno"));
    ASSERT_TRUE(waitUntil([&] { return picker.statusPane()->text() == path("uno"); }));
    toggle(picker.itemList(), path("uno/a.txt"));
    toggle(picker.itemList(), path("uno/b.txt"));
    openFolder("dos");
    openFolder("uno");

    toggle(picker.itemList(), path("uno/a.txt"));
    EXPECT_FALSE(ticked("uno/a.txt"));
    EXPECT_EQ(selectedPaths(), QStringList{path("uno/b.txt")});

    QTest::mouseClick(picker.cancelarButton(), Qt::LeftButton);
    // b.txt was still ticked when the dialog was cancelled, yet the result is empty.
    EXPECT_TRUE(picker.pickerResult().entries.isEmpty());
}

// Starts with a tick in dos and then works in uno, so each command can be checked for leaving the
// other folder alone.
TEST_F(PickerTest, MenuCommandsActOnTheWholeListOrTheSelectedEntriesOfTheCurrentFolderOnly)
{
    picker.show();
    picker.setStartFolder(path("dos"));
    ASSERT_TRUE(waitUntil([&] { return picker.statusPane()->text() == path("dos"); }));
    toggle(picker.itemList(), path("dos/c.doc"));
    openFolder("uno");

    runMenuCommand("Tildar Todos");
    EXPECT_TRUE(ticked("uno/a.txt") && ticked("uno/b.txt") && ticked("uno/sub"));
    // Three entries of uno plus c.doc, ticked earlier in dos.
    EXPECT_EQ(selectedPaths().size(), 4);

    runMenuCommand("Destildar Todos");
    EXPECT_FALSE(ticked("uno/a.txt") || ticked("uno/b.txt") || ticked("uno/sub"));
    EXPECT_EQ(selectedPaths(), QStringList{path("dos/c.doc")}) << "another folder's ticks stay";

    clickRow(picker.itemList(), path("uno/a.txt"));
    // Control keeps a.txt selected, so the command acts on two rows and leaves sub unticked.
    clickRow(picker.itemList(), path("uno/b.txt"), Qt::ControlModifier);
    runMenuCommand("Tildar Seleccionados");
    EXPECT_TRUE(ticked("uno/a.txt") && ticked("uno/b.txt"));
    EXPECT_FALSE(ticked("uno/sub"));

    // A plain click narrows the selection to b.txt, so a.txt keeps its tick.
    clickRow(picker.itemList(), path("uno/b.txt"));
    runMenuCommand("Destildar Seleccionados");
    EXPECT_TRUE(ticked("uno/a.txt"));
    EXPECT_FALSE(ticked("uno/b.txt"));
    EXPECT_EQ(selectedPaths(), (QStringList{path("dos/c.doc"), path("uno/a.txt")}));
}

// Walks through the three radio buttons. Leaving a mask option empties its field, so the result
// can carry masks of the chosen option only.
TEST(PickerOptionsTest, EachRadioEnablesOnlyItsMaskFieldAndEmptiesTheOther)
{
    TFTemplateArchivosYCarpetas picker;
    picker.show();
    PickerFolderOptionsGroup* group = picker.folderOptionsGroup();
    EXPECT_TRUE(group->allFilesRadio()->isChecked());
    EXPECT_FALSE(group->includeMasks()->isEnabled());
    EXPECT_FALSE(group->excludeMasks()->isEnabled());
    EXPECT_TRUE(group->subfoldersBox()->isChecked());

    clickBox(group->includeRadio());
    EXPECT_TRUE(group->includeMasks()->isEnabled());
    EXPECT_FALSE(group->excludeMasks()->isEnabled());
    QTest::keyClicks(group->includeMasks(), "*.doc;*.xls");

    clickBox(group->excludeRadio());
    EXPECT_EQ(group->includeMasks()->text(), "");
    EXPECT_FALSE(group->includeMasks()->isEnabled());
    EXPECT_TRUE(group->excludeMasks()->isEnabled());
    // The field takes 60 characters: of the 70 typed, the last 10 are dropped.
    QTest::keyClicks(group->excludeMasks(), QString(70, 'x'));
    EXPECT_EQ(group->excludeMasks()->text(), QString(60, 'x'));
    clickBox(group->subfoldersBox());
    // The result can be read while the dialog is still open; no button has been pressed here.
    const PickerFolderOptions options = picker.pickerResult().options;
    EXPECT_EQ(options.option, PickerFolderOptions::Option::Exclude);
    EXPECT_EQ(options.code(), "Exclude");
    EXPECT_EQ(options.masks, QString(60, 'x'));
    EXPECT_FALSE(options.includeSubfolders);

    clickBox(group->allFilesRadio());
    EXPECT_EQ(group->excludeMasks()->text(), "");
    EXPECT_FALSE(group->excludeMasks()->isEnabled());
    EXPECT_EQ(picker.pickerResult().options.masks, "");
}

// A round trip: options go in through the constructor, are edited on screen and come out through
// options().
TEST(PickerOptionsTest, FolderOptionsDialogShowsTheItemAndReturnsTheEditedOptions)
{
    // Without arguments this dialog starts with subfolders off, whereas the picker starts with
    // them on.
    EXPECT_FALSE(TFOpcionesDeCarpeta().options().includeSubfolders);

    PickerFolderOptions stored;
    stored.option = PickerFolderOptions::optionFromCode("Exclude");
    stored.masks = "*.tmp";
    stored.includeSubfolders = true;
    TFOpcionesDeCarpeta dialog("/datos/facturas", stored);
    dialog.show();
    PickerFolderOptionsGroup* group = dialog.folderOptionsGroup();
    EXPECT_EQ(dialog.findChild<QLabel*>("folder")->text(), "/datos/facturas");
    EXPECT_TRUE(group->excludeRadio()->isChecked());
    EXPECT_EQ(group->excludeMasks()->text(), "*.tmp");
    EXPECT_FALSE(group->includeMasks()->isEnabled());

    // The stored "*.tmp" belongs to the exclude field, so after the switch the returned masks are
    // just what is typed into the include field.
    clickBox(group->includeRadio());
    QTest::keyClicks(group->includeMasks(), "*.doc");
    QTest::mouseClick(dialog.aceptarButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.options().code(), "Include");
    EXPECT_EQ(dialog.options().masks, "*.doc");
    EXPECT_TRUE(dialog.options().includeSubfolders);
}

// Uses one chooser twice, first accepting and then cancelling.
TEST(PickerFolderChooserTest, ReturnsTheFolderChosenInTheTreeOrNothingOnCancel)
{
    QTemporaryDir work;
    ASSERT_TRUE(QDir(work.path()).mkpath("destino/copias"));
    const QString chosen = QDir(work.path()).filePath("destino/copias");

    TFSeleccionarCarpeta chooser;
    chooser.setMessage("Seleccione la carpeta de destino:");
    EXPECT_EQ(chooser.findChild<QLabel*>("message")->text(), "Seleccione la carpeta de destino:");
    chooser.show();
    chooser.setFolder(work.path());
    clickFolder(chooser.folderTree(), chosen);
    QTest::mouseClick(chooser.aceptarButton(), Qt::LeftButton);
    EXPECT_EQ(chooser.chosenFolder(), chosen);

    chooser.show();
    QTest::mouseClick(chooser.cancelarButton(), Qt::LeftButton);
    // Cancelling also drops the folder accepted the first time, so an empty string means that
    // nothing was chosen.
    EXPECT_EQ(chooser.chosenFolder(), "");
}

} // namespace
