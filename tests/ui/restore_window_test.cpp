/*
 * Runs real backups over a few source files, then opens, searches, tests and restores the
 * resulting copies through the restore window. The fixture writes the sources, runs the task and
 * only then builds the window, which works on the history that the run has recorded. Blocking
 * dialogs are answered from a polling timer, so a test registers its answers before the click that
 * brings a dialog up. Results are read from the window's last result text, the recorded boxes and
 * the files on disk, which are compared with the sources byte for byte.
 */
#include "catalogue/CredentialScrambler.h"
#include "restore/RestoreCatalogue.h"
#include "restore/RestoreSet.h"
#include "support/CoreFixture.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestFiles.h"
#include "support/ZipReaders.h"
#include "ui/RestoreEntryModel.h"
#include "ui/TFClaveCopia.h"
#include "ui/TFElegirCopia.h"
#include "ui/TFProgresoRestauracion.h"
#include "ui/TFRestaurarCopia.h"
#include "zip/ZipReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace corvellan;
using namespace corvellan::test;

namespace {

/// Answers the modal dialogs a test meets, by class, while the dialog's own event loop runs; any other
/// dialog is recorded and closed, so an unexpected question fails the test instead of blocking it.
class ModalDialogs
{
public:
    using Answer = std::function<void(QWidget* dialog)>;

    // The timer repeats because one click can bring up several dialogs in turn, at moments the
    // test cannot know. The lambda holds this, and the timer is a member, so polling ends with the
    // object.
    ModalDialogs()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    // Registers the handler for one dialog class, replacing an earlier one. The name is the one
    // metaObject() reports, namespace included. The handler is called at each poll while its
    // dialog stays active, so one that does not close the dialog must cope with repeated calls.
    void answer(const char* className, Answer answer) { m_answers[className] = std::move(answer); }

    QStringList unexpected;

private:
    void poll()
    {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        const auto found = m_answers.find(dialog->metaObject()->className());
        // A registered handler comes first. Without one, the progress dialog is left to run, since
        // restoring and testing bring it up as a matter of course, and a modal widget that is no
        // QDialog is left alone because it has no reject().
        if (found != m_answers.end()) {
            found->second(dialog);
        } else if (auto* other = qobject_cast<QDialog*>(dialog);
                   other && !qobject_cast<TFProgresoRestauracion*>(other)) {
            unexpected << dialog->metaObject()->className();
            other->reject();
        }
    }

    QTimer m_timer;
    std::map<std::string, Answer> m_answers;
};

/// A real run's copy of three small files (and a large one when asked), split and encrypted with the
/// task's scrambled key, recorded in the history of a test catalogue.
class RestoreWindowTest : public CoreFixture
{
protected:
    // The key in plain form. The catalogue gets it scrambled, while a test that is asked for the
    // key types this one.
    static constexpr const char* Key = "llave secreta";

    // Leaves the window open with no copy chosen; a test then picks one with chooseCopy() or
    // openArchive(). The archive member points at copia.zip of copy 1.
    void makeCopy(bool withLargeFile = false)
    {
        const QDateTime old(QDate(2025, 3, 4), QTime(10, 20, 30));
        addSource("informe.txt", QByteArray("datos del día\n").repeated(3000), old);
        addSource("notas/carta ñandú.txt", QByteArray("Querida Ana:\n").repeated(500), old.addDays(1));
        // Pseudo-random bytes hardly compress, so at 100000 per volume this file alone fills about
        // two volumes, and the other entries and the archive's own records take the copy past two.
        addSource("datos/tabla.bin", QByteArray::fromStdString(pseudoRandom(200000, 3)), old.addDays(2));
        if (withLargeFile) {
            QByteArray large(LargeFileBytes, Qt::Uninitialized);
            // fillRange() writes whole 32-bit words: 134217728 / 4 = 33554432 words cover the
            // buffer exactly, so no byte stays uninitialized. The fixed seed gives the same
            // contents in each run.
            QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(large.data()), large.size() / 4);
            addSource("grande.bin", large, old);
        }
        // The task must hold the key scrambled with this installation's own key for archives,
        // because the program unscrambles it with that same key when it makes or opens a copy.
        const QString scramblingKey = CredentialKeys(fake.hklm).text(CredentialKey::Archivo);
        addTask("7", {{"Split", "1"},
                      {"Split_tamano", withLargeFile ? "40000000" : "100000"},
                      {"Encriptar", "1"},
                      {"Llave", scrambleCredential(Key, CredentialKey::Archivo, scramblingKey)}});
        core.EjecutarCopia("7");
        ASSERT_EQ(historyRows(), 1) << core.runLog().join('\n').toStdString();
        archive = QDir(copyFolder("Contable", 1)).filePath("copia.zip");
        keys.emplace(fake.hklm);
        window = std::make_unique<TFRestaurarCopia>(&catalogue, &*keys);
        window->show();
    }

    void addSource(const QString& name, const QByteArray& bytes, const QDateTime& modified)
    {
        QFile file(source(name, bytes));
        // ReadWrite keeps the contents just written, where WriteOnly alone would truncate them.
        // The time is set after the writing, which would otherwise move it to the present.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    /// The archive's path of a source file: the entries keep the whole path they were copied from.
    QString entryPath(const QString& name) const
    {
        // Entry names carry no leading slash, so /tmp/x/notas becomes tmp/x/notas. An empty name
        // gives the folder of the sources itself.
        return QDir::cleanPath(QDir(sources).filePath(name)).mid(1);
    }

    // Ticks the entry through the model, so its row need not be expanded or visible in the tree.
    void check(const QString& name)
    {
        const QModelIndex index = window->entryModel()->indexOfPath(entryPath(name));
        ASSERT_TRUE(index.isValid()) << name.toStdString();
        ASSERT_TRUE(window->entryModel()->setData(index, Qt::Checked, Qt::CheckStateRole));
    }

    Qt::CheckState checkState(const QString& name) const
    {
        const QModelIndex index = window->entryModel()->indexOfPath(entryPath(name));
        return static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
    }

    // A fatal ASSERT_ does a bare return and does not compile in a function that returns a value,
    // so a wrong name is reported with EXPECT_.
    template <typename T> T* widget(const char* name) const
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QString info(const char* name) const { return widget<QLabel>(name)->text(); }

    // The click returns only when the restore has ended, so callers read the result straight after
    // it, and dialog answers have to be registered before.
    void restoreTo(const QString& folder)
    {
        widget<QLineEdit>("EditCarpeta")->setText(folder);
        QTest::mouseClick(widget<QPushButton>("BtnRestaurar"), Qt::LeftButton);
    }

    QString restored(const QString& name) const { return QDir(target).filePath(entryPath(name)); }

    /// Every file under the target folder, relative.
    QStringList filesInTarget() const
    {
        QStringList files;
        // Hidden and system files are listed too, so a temporary file left behind shows up
        // whatever its name.
        QDirIterator it(target, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(target).relativeFilePath(it.next());
        return files;
    }

    /// Flips one byte in the middle of an entry's stored data, in whichever volume holds it.
    void damageEntry(const QString& name)
    {
        zip::ZipReader reader;
        std::string error;
        ASSERT_TRUE(reader.open(archive.toStdString(), &error)) << error;
        for (const zip::ReadEntry& entry : reader.entries()) {
            if (entry.name != entryPath(name).toStdString())
                continue;
            // The data follows a local header of 30 fixed bytes and the name. With a header at
            // 1000, a name of 20 bytes and 500 bytes of data, the point is 1000 + 30 + 20 + 250 =
            // 1300. An extra field is not counted; it only moves the point a little before the
            // middle, still inside an entry as large as the table.
            std::uint64_t offset =
                entry.localHeaderOffset + 30 + entry.rawName.size() + entry.compressedSize / 2;
            for (std::size_t volume = entry.diskStart; volume < reader.volumes().size(); ++volume) {
                QFile file(QString::fromStdString(reader.volumes()[volume].string()));
                // The offset counts from the start of the volume where the entry begins. Past a
                // volume's end, its size is taken off and the next one is tried: 150000 with a
                // first volume of 100000 bytes is byte 50000 of the second.
                if (offset >= static_cast<std::uint64_t>(file.size())) {
                    offset -= static_cast<std::uint64_t>(file.size());
                    continue;
                }
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                file.seek(static_cast<qint64>(offset));
                const char byte = file.read(1).at(0);
                // Reading moved the position on by one, so it is set back to overwrite the same
                // byte. XOR with a value other than zero is sure to change it, and the file keeps
                // its length.
                file.seek(static_cast<qint64>(offset));
                file.write(QByteArray(1, static_cast<char>(byte ^ 0x5a)));
                return;
            }
        }
        FAIL() << "no entry " << name.toStdString();
    }

    // Must stay a multiple of 4 for the fill above. It is large so that writing it lasts over many
    // 5 ms polls, which the cancelling test needs, and at 40000000 per volume it takes four
    // volumes.
    static constexpr qsizetype LargeFileBytes = 128 * 1024 * 1024;

    RestoreCatalogue catalogue{core.catalogue()};
    // Read after start-up, which draws this installation's scrambling keys.
    std::optional<CredentialKeys> keys;
    RecordingMessageBoxes boxes;
    ModalDialogs dialogs;
    QString archive;
    QString target = path("restaurado");
    // Declared last and so destroyed first: it was given pointers to the catalogue and the keys
    // above.
    std::unique_ptr<TFRestaurarCopia> window;
};

TEST_F(RestoreWindowTest, ASplitEncryptedCopyChosenFromTheHistoryGivesBackTheCheckedFiles)
{
    makeCopy();
    dialogs.answer("corvellan::TFElegirCopia", [](QWidget* dialog) {
        // The handler was found by this exact class name, so the static cast holds. In the
        // chooser's tree the tasks are at the top level and their copies are the children.
        auto* chooser = static_cast<TFElegirCopia*>(dialog);
        QTreeWidgetItem* task = chooser->copyTree()->topLevelItem(0);
        ASSERT_EQ(task->text(0), "Contable");
        chooser->copyTree()->setCurrentItem(task->child(0));
        QTest::mouseClick(chooser->aceptarButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(window->chooseCopy()) << boxes.shown.join('\n').toStdString();

    EXPECT_EQ(info("ValorTarea"), "Contable");
    EXPECT_EQ(info("ValorCopia"), "1");
    EXPECT_EQ(info("ValorTipo"), "Completa");
    EXPECT_EQ(info("ValorEncriptada"), "Sí");
    // The pattern takes in copia.zip together with the other volumes beside it, so the window's
    // figure is compared with the files really on disk.
    const int volumes = QDir(copyFolder("Contable", 1)).entryList({"copia.z*"}, QDir::Files).size();
    EXPECT_GT(volumes, 2);
    EXPECT_EQ(info("ValorVolumenes"), QString::number(volumes));

    // The search keeps the folders down to what matches, and nothing else.
    QTest::keyClicks(widget<QLineEdit>("EditBuscar"), "ÑANDÚ");
    // Goes down from the root, where each level must have a single row, until it reaches an item
    // without children: the one file that matches. Searching in capitals also shows that case is
    // ignored, for accented letters too.
    QModelIndex shown;
    while (window->filterModel()->rowCount(shown) > 0) {
        EXPECT_EQ(window->filterModel()->rowCount(shown), 1);
        shown = window->filterModel()->index(0, 0, shown);
    }
    EXPECT_EQ(shown.data().toString(), "carta ñandú.txt");
    widget<QLineEdit>("EditBuscar")->clear();

    check("informe.txt");
    check("notas/carta ñandú.txt");
    // The folder states follow from their files: notas holds a single file, which is checked,
    // while the folder above it also holds datos, which is not.
    EXPECT_EQ(checkState("datos/tabla.bin"), Qt::Unchecked);
    EXPECT_EQ(checkState("notas"), Qt::Checked);
    EXPECT_EQ(checkState(""), Qt::PartiallyChecked) << "the folder of the sources";
    restoreTo(target);

    EXPECT_TRUE(dialogs.unexpected.isEmpty())
        << "the key comes from the catalogue: " << dialogs.unexpected.join(", ").toStdString();
    ASSERT_TRUE(window->lastResult().startsWith("Restauración terminada."))
        << window->lastResult().toStdString();
    EXPECT_TRUE(window->lastResult().endsWith(", 0 con errores.")) << window->lastResult().toStdString();
    for (const QString name : {"informe.txt", "notas/carta ñandú.txt"}) {
        const QString original = QDir(sources).filePath(name);
        EXPECT_EQ(readFile(restored(name)), readFile(original)) << name.toStdString();
        // The sources carry dates of March 2025, so equal times show that the restore set them and
        // did not leave the moment of writing. Their seconds are even, which the two-second steps
        // of ZIP's basic time field can hold.
        EXPECT_EQ(QFileInfo(restored(name)).lastModified(), QFileInfo(original).lastModified())
            << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(restored("datos/tabla.bin"))) << "not checked";

    // Back where it was copied from, after the user said yes.
    const QString lost = QDir(sources).filePath("informe.txt");
    // The source is deleted so that its return can only come from the archive. The other checked
    // file is still in place, and the question counts both.
    const QByteArray bytes = readFile(lost);
    ASSERT_TRUE(QFile::remove(lost));
    QTest::mouseClick(widget<QRadioButton>("RadioOriginal"), Qt::LeftButton);
    QTest::mouseClick(widget<QPushButton>("BtnRestaurar"), Qt::LeftButton);
    EXPECT_TRUE(
        boxes.shown.contains("question: Los 2 archivos marcados se restaurarán en su ubicación original. "
                             "¿Desea continuar?"))
        << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(readFile(lost), bytes);
}

TEST_F(RestoreWindowTest, CancellingARestoreLeavesNoHalfWrittenFile)
{
    makeCopy(true);
    ASSERT_TRUE(window->openArchive(archive));
    window->entryModel()->setAllChecked(true);
    // The handler runs at each poll, so the flag keeps it to one click. It waits until the large
    // file is the current entry, so that the cancellation falls in the middle of that file.
    bool pressed = false;
    dialogs.answer("corvellan::TFProgresoRestauracion", [&pressed](QWidget* dialog) {
        auto* progress = static_cast<TFProgresoRestauracion*>(dialog);
        if (!pressed && progress->entryText().endsWith("grande.bin")) {
            pressed = true;
            QTest::mouseClick(progress->cancelarButton(), Qt::LeftButton);
        }
    });
    restoreTo(target);

    // Without this the test could pass for the wrong reason: had no poll met the large file,
    // nothing would have been cancelled.
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(window->lastResult().startsWith("Restauración cancelada."))
        << window->lastResult().toStdString();
    EXPECT_FALSE(QFileInfo::exists(restored("grande.bin")));
    // Whatever was written is whole, under its own name: no temporary name is left behind.
    for (const QString& file : filesInTarget()) {
        // Entry paths lost only their leading slash, so putting it back gives the source file to
        // compare with.
        const QString original = "/" + file;
        ASSERT_TRUE(QFileInfo::exists(original)) << file.toStdString();
        EXPECT_EQ(readFile(QDir(target).filePath(file)), readFile(original)) << file.toStdString();
    }
}

TEST_F(RestoreWindowTest, TestingADamagedCopyListsExactlyTheBadEntry)
{
    makeCopy();
    // The byte is changed before the window opens the archive, so opening and testing see the same
    // damaged file.
    damageEntry("datos/tabla.bin");
    ASSERT_TRUE(window->openArchive(archive));
    EXPECT_EQ(info("ValorTarea"), "Contable") << "the history places the archive";

    QTest::mouseClick(widget<QPushButton>("BtnProbar"), Qt::LeftButton);

    const QStringList lines = window->lastResult().split('\n', Qt::SkipEmptyParts);
    // The first line is the tally and each bad entry adds a line, so two lines mean exactly one
    // error.
    ASSERT_EQ(lines.size(), 2) << window->lastResult().toStdString();
    EXPECT_TRUE(lines[0].endsWith("entradas correctas, 1 con errores")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(entryPath("datos/tabla.bin") + ": ")) << lines[1].toStdString();
    EXPECT_TRUE(boxes.shown.last().startsWith("error: ")) << boxes.shown.last().toStdString();
    EXPECT_FALSE(QFileInfo::exists(target)) << "a test writes nothing";
}

TEST_F(RestoreWindowTest, AKeyTheCatalogueCannotGiveIsAskedForAgainUntilItOpensTheCopy)
{
    makeCopy();
    // Done after the copy was made: the archive stays encrypted with the first key, which the
    // catalogue can no longer supply.
    ASSERT_TRUE(core.catalogue().exec("UPDATE backups SET Llave = ''", {}));
    QStringList typed{"otra llave", Key};
    QStringList messages;
    dialogs.answer("corvellan::TFClaveCopia", [&](QWidget* dialog) {
        auto* asking = static_cast<TFClaveCopia*>(dialog);
        // Each question leaves its message here, so two messages mean one refused key and one
        // retry, and the second message can be checked for the reason.
        messages << asking->message();
        ASSERT_EQ(asking->keyEdit()->echoMode(), QLineEdit::Password);
        QTest::keyClicks(asking->keyEdit(), typed.takeFirst());
        QTest::mouseClick(asking->aceptarButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(window->openArchive(archive));

    QTest::mouseClick(widget<QPushButton>("BtnProbar"), Qt::LeftButton);

    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith("La llave no abre la copia")) << messages[1].toStdString();
    EXPECT_TRUE(window->lastResult().endsWith("entradas correctas, 0 con errores"))
        << window->lastResult().toStdString();
}

/// The state as of an incremental copy: the full copy's files with the newer versions on top, and a link
/// of the chain that is gone named before anything is written.
TEST_F(RestoreWindowTest, ThePointInTimeOfAnIncrementalCopyTakesTheWholeChainOrNamesTheMissingLink)
{
    const QDateTime old(QDate(2025, 3, 4), QTime(10, 20, 30));
    addSource("fijo.txt", "sin cambios", old);
    addSource("cambia.txt", "primera versión", old);
    // With a cycle of 3 the first run makes a full copy and the second, still inside the cycle, an
    // incremental one. That is checked below before the chain is used.
    addTask("8", {{"Incremental", "1"}, {"Ciclo_full", "3"}});
    core.EjecutarCopia("8");
    // The clock moves on and the changed file takes the new time, so the second run finds it
    // newer. The file fijo.txt keeps its old time and stays out of copy 2.
    fake.clock.advance(std::chrono::minutes(5));
    addSource("cambia.txt", "segunda versión", fake.clock.now());
    core.EjecutarCopia("8");
    ASSERT_EQ(historyRows(), 2) << core.runLog().join('\n').toStdString();
    // Builds the window here and not through makeCopy(), because this test needs two runs of a
    // plain task in the history first.
    keys.emplace(fake.hklm);
    window = std::make_unique<TFRestaurarCopia>(&catalogue, &*keys);
    const std::optional<HistoryCopy> second = catalogue.find("8", 2);
    ASSERT_TRUE(second && second->isIncremental());
    ASSERT_TRUE(window->openCopy(*second));
    EXPECT_FALSE(window->entryModel()->indexOfPath(entryPath("fijo.txt")).isValid()) << "not in copy 2 alone";

    const QString full = QDir(copyFolder("Contable", 1)).filePath("copia.zip");
    // Copy 2 rests on this full copy, so renaming it breaks the chain. Ticking the box must then
    // name the file and leave the box off again.
    ASSERT_TRUE(QFile::rename(full, full + ".aparte"));
    QTest::mouseClick(widget<QCheckBox>("CheckPuntoEnElTiempo"), Qt::LeftButton);
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_TRUE(boxes.shown.last().contains("Contable, copia 1: no se encuentra " + full))
        << boxes.shown.last().toStdString();
    EXPECT_FALSE(widget<QCheckBox>("CheckPuntoEnElTiempo")->isChecked());

    ASSERT_TRUE(QFile::rename(full + ".aparte", full));
    QTest::mouseClick(widget<QCheckBox>("CheckPuntoEnElTiempo"), Qt::LeftButton);
    ASSERT_TRUE(widget<QCheckBox>("CheckPuntoEnElTiempo")->isChecked())
        << boxes.shown.join('\n').toStdString();
    // Everything is ticked only after the box is on, because the entries then cover the whole
    // chain: fijo.txt from copy 1 and the newer cambia.txt from copy 2.
    window->entryModel()->setAllChecked(true);
    restoreTo(target);

    EXPECT_EQ(readFile(restored("fijo.txt")), "sin cambios");
    EXPECT_EQ(readFile(restored("cambia.txt")), "segunda versión");
}

} // namespace
