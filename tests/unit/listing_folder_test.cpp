/*
 * Checks how FileLister turns a task's rows in filesandfolders into a list of files, and how the
 * small functions for splitting masks and reading file dates and sizes behave. Most tests build a
 * real tree under the fixture's root, insert rows, call ListarArchivos and compare the listed
 * paths, while some call the folder and subfolder steps directly. The run context records log
 * lines, boxes and status texts, and also sets service mode, error display and the moment of
 * cancelling. The lister keeps its list and subfolder counter between direct calls, so tests that
 * repeat such calls clear them or count on from the old value.
 */
#include "catalogue/Configuracion.h"
#include "catalogue/CredentialScrambler.h"
#include "catalogue/SchemaUpgrade.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/SqliteDatabase.h"
#include "engine/FileInfo.h"
#include "engine/FileLister.h"
#include "engine/NativePath.h"
#include "process/LogTexts.h"
#include "process/ProcessState.h"
#include "process/TraceLog.h"
#include "support/FakeClock.h"
#include "support/ListingFixture.h"
#include "support/TestFiles.h"
#include "support/TestRunContext.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

const QString IdBackup = QStringLiteral("12345678");

class ListingTest : public ListingFixture
{
protected:
    // An empty argument gives the root itself, without a slash at the end.
    QString path(const QString& relative) const { return relative.isEmpty() ? root : root + '/' + relative; }

    // Parent folders are created as needed, so a test names only the files. Each file holds one
    // byte.
    void makeFiles(const QStringList& relatives)
    {
        for (const QString& relative : relatives) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path(relative)).path()));
            ASSERT_TRUE(writeFile(path(relative), "x"));
        }
    }
    void makeFolders(const QStringList& relatives)
    {
        for (const QString& relative : relatives)
            ASSERT_TRUE(QDir().mkpath(path(relative)));
    }

    // The row id comes from a counter that only grows, so ids stay unique within a test even after
    // its rows have been deleted. Tests with several rows expect the items in the order they were
    // added.
    void addItem(const QString& kind, const QString& itemPath, const QString& option = {},
                 const QString& mask = {}, bool subfolders = false)
    {
        ASSERT_TRUE(
            db.exec("INSERT INTO filesandfolders (Id_fileandfolder, Id_backup, ArchivoOCarpeta, Path, "
                    "OpcionesDeCarpeta, FiltroDeCarpeta, IncluirSubcarpetas) VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {++itemCount, IdBackup, kind, itemPath, option, mask, subfolders ? "1" : "0"}));
    }

    /// The listed paths, relative to the test tree where they are inside it.
    QStringList listed() const
    {
        QStringList paths;
        for (const FileListEntry& entry : lister.ListadoArchivosABackapear())
            paths << (entry.path.startsWith(root + '/') ? entry.path.mid(root.size() + 1) : entry.path);
        return paths;
    }

    int itemCount = 0;
};

struct MaskCase
{
    QString option;
    QString mask;
    bool subfolders;
    QStringList expected;
};

// Matches of all patterns are sorted together: A.xls, from the second pattern, stands between two
// .doc files. A folder's own files come before those of its subfolders. Include respects letter
// case but Exclude does not: excluding *.doc also drops c.DOC, and *.TMP drops temp.tmp. Excluding
// * drops only Leeme, the one name without a dot. An empty mask includes nothing or excludes
// nothing, AllFiles lists even names that *.* would not match, and an unknown option lists
// nothing.
TEST_F(ListingTest, OptionAndMaskSelectTheFolderFilesSortedWithoutCase)
{
    // Dot-files are files like any other: a mask leaves them out only when it does not match them.
    const QList<MaskCase> cases = {
        {"Include", "*.doc;*.xls", false, {".oculto.doc", "A.xls", "b.doc"}},
        {"Include",
         "*.doc;*.xls",
         true,
         {".oculto.doc", "A.xls", "b.doc", ".privado/e.xls", "sub/d.doc", "sub/hondo/g.xls"}},
        // Linux masks match case-sensitively.
        {"Include", "*.DOC", false, {"c.DOC"}},
        {"Include", "?.doc", false, {"b.doc"}},
        // A file matching two patterns is listed twice; the archive step takes it once.
        {"Include", "*.doc;b*", false, {".oculto.doc", "b.doc", "b.doc"}},
        // Patterns are used as written: the blank belongs to the pattern.
        {"Include", "*.doc; *.xls", false, {".oculto.doc", "b.doc"}},
        {"Include", "", false, {}},
        {"AllFiles",
         "*.*",
         false,
         {".oculto.doc", "A.xls", "b.doc", "c.DOC", "copia.bak", "Leeme", "notas.txt", "temp.tmp"}},
        {"Exclude",
         "*.tmp; *.bak",
         false,
         {".oculto.doc", "A.xls", "b.doc", "c.DOC", "copia.bak", "Leeme", "notas.txt"}},
        {"Exclude", "*.TMP;*.bak", false, {".oculto.doc", "A.xls", "b.doc", "c.DOC", "Leeme", "notas.txt"}},
        {"Exclude",
         "*",
         false,
         {".oculto.doc", "A.xls", "b.doc", "c.DOC", "copia.bak", "notas.txt", "temp.tmp"}},
        {"Exclude",
         "",
         false,
         {".oculto.doc", "A.xls", "b.doc", "c.DOC", "copia.bak", "Leeme", "notas.txt", "temp.tmp"}},
        {"Exclude", "*.doc;*.xls", true, {"copia.bak", "Leeme", "notas.txt", "temp.tmp", "sub/f.txt"}},
        {"Otra", "*.*", true, {}},
    };
    makeFiles({"b.doc", "A.xls", "c.DOC", "notas.txt", "Leeme", "copia.bak", "temp.tmp", ".oculto.doc",
               "sub/d.doc", "sub/f.txt", "sub/hondo/g.xls", ".privado/e.xls"});
    for (const MaskCase& c : cases) {
        // Leaves one row for each case. The files stay the same throughout, and ListarArchivos
        // empties the list itself.
        ASSERT_TRUE(db.exec("DELETE FROM filesandfolders"));
        addItem("Carpeta", root, c.option, c.mask, c.subfolders);
        lister.ListarArchivos(IdBackup, false, QString());
        EXPECT_EQ(listed(), c.expected) << c.option.toStdString() << " " << c.mask.toStdString();
        EXPECT_TRUE(run.recordingUi.boxes.isEmpty());
    }
}

// Items that cannot be found stay in the list, marked as not existing and not to be copied, with
// empty date and size. A row of an unknown kind leaves no entry, so six rows give five entries.
TEST_F(ListingTest, EntryColumnsOfListedFilesAndMissingItems)
{
    ASSERT_TRUE(writeFile(path("carta.txt"), "12345"));
    // The 456 milliseconds must vanish from the text, which ends at the seconds.
    const QDateTime modified(QDate(2023, 6, 15), QTime(10, 20, 30, 456));
    QFile file(path("carta.txt"));
    // setFileTime() works only on an open file. Nothing is written afterwards, so the time set
    // here stands.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    makeFolders({"carpeta"});
    makeFiles({"archivo"});
    addItem("Archivo", path("carta.txt"));
    addItem("Archivo", path("no-existe.txt"));
    // A folder named as a file and a file named as a folder are missing items.
    addItem("Archivo", path("carpeta"));
    addItem("Carpeta", path("archivo"), "AllFiles", "*.*");
    addItem("Carpeta", path("no-existe"), "AllFiles", "*.*");
    addItem("Otro", path("carta.txt"));

    lister.ListarArchivos(IdBackup, false, QString());

    const FileList& list = lister.ListadoArchivosABackapear();
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list[0].path, path("carta.txt"));
    EXPECT_EQ(list[0].modified, "15/06/2023 10:20:30");
    EXPECT_EQ(list[0].size, "5");
    EXPECT_TRUE(list[0].exists);
    EXPECT_TRUE(list[0].backup);
    for (int i = 1; i < 5; ++i) {
        // Entry i belongs to name i - 1, because entry 0 is the file that exists.
        EXPECT_EQ(list[i].path, path(QStringList{"no-existe.txt", "carpeta", "archivo", "no-existe"}[i - 1]));
        EXPECT_TRUE(list[i].modified.isEmpty());
        EXPECT_TRUE(list[i].size.isEmpty());
        EXPECT_FALSE(list[i].exists);
        EXPECT_FALSE(list[i].backup);
    }
    EXPECT_TRUE(run.recordingUi.boxes.isEmpty());
}

TEST_F(ListingTest, DotFilesAndDotFoldersAreListedLikeAnyOther)
{
    makeFiles({"visible.txt", ".env", ".ssh/config", ".config/app/ajustes.ini"});
    addItem("Carpeta", root, "AllFiles", "*.*", true);
    lister.ListarArchivos(IdBackup, false, QString());
    EXPECT_EQ(listed(), QStringList({".env", "visible.txt", ".ssh/config", ".config/app/ajustes.ini"}));
    EXPECT_EQ(lister.leftOutCount(), 0);
}

/// Names that are not UTF-8, links of every sort and special files: each is listed as what it is, never
/// followed, never merged with another name, and what cannot be copied is said and counted.
TEST_F(ListingTest, RawNamesAndLinksAreListedAsTheyAreAndSpecialFilesAreReported)
{
    makeFiles({"visible.txt", "sub/dentro.txt", "copias/PC/Contable/1/copia.zip"});
    // The root in the file system's own bytes, so that the raw names can be appended without any
    // conversion.
    const QByteArray folder = encodePath(root);
    // Made with the bytes themselves: Qt would spell the names as UTF-8, and could not remove them either.
    const QList<QByteArray> rawNames = {QByteArray("caf\xe9.txt"), QByteArray("caf\xe8.txt")};
    // Set up before the files are made, so they are removed even when an assertion leaves the test
    // early.
    const auto removeRawNames = qScopeGuard([&] {
        for (const QByteArray& name : rawNames)
            std::remove(QByteArray(folder + '/' + name).constData());
    });
    for (const QByteArray& name : rawNames) {
        std::FILE* file = std::fopen(QByteArray(folder + '/' + name).constData(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    ASSERT_EQ(::symlink("visible.txt", encodePath(path("enlace")).constData()), 0);
    // A link to a folder must appear as one entry. Following it would list sub/dentro.txt a second
    // time under another path.
    ASSERT_EQ(::symlink("sub", encodePath(path("carpeta-enlace")).constData()), 0);
    ASSERT_EQ(::symlink("/etc", encodePath(path("fuera")).constData()), 0);
    // The target does not exist, yet the link itself does and has to be listed.
    ASSERT_EQ(::symlink("nada", encodePath(path("roto")).constData()), 0);
    // Opening a FIFO for reading waits until someone writes to it, so the lister has to know it by
    // its type and leave it out.
    ASSERT_EQ(::mkfifo(encodePath(path("tuberia")).constData(), 0600), 0);
    addItem("Carpeta", root, "AllFiles", "*.*", true);
    // A copy folder inside the listed tree is skipped with a log line, but does not add to the
    // left-out count, which stays at 1 for the FIFO.
    lister.setCopyFolders({path("copias/PC/Contable")});

    lister.ListarArchivos(IdBackup, false, QString());

    QStringList links;
    QList<QByteArray> names;
    for (const FileListEntry& entry : lister.ListadoArchivosABackapear()) {
        // Compared as bytes, because the two names differ in a single byte that is not valid
        // UTF-8. Turned into a replacement character, they would look the same.
        names << encodePath(entry.path).mid(folder.size() + 1);
        if (entry.link)
            links << entry.path.mid(root.size() + 1);
    }
    EXPECT_EQ(names, (QList<QByteArray>{"caf\xe8.txt", "caf\xe9.txt", "carpeta-enlace", "enlace", "fuera",
                                        "roto", "visible.txt", "sub/dentro.txt"}));
    EXPECT_EQ(links, (QStringList{"carpeta-enlace", "enlace", "fuera", "roto"}));
    EXPECT_EQ(lister.leftOutCount(), 1);
    EXPECT_EQ(run.log, (QStringList{"Archivo omitido: " + path("tuberia") + ": es una tubería (FIFO)",
                                    "Carpeta de copias omitida: " + path("copias/PC/Contable")}));
    // Folders are kept in a list of their own, with a slash at the end.
    EXPECT_TRUE(lister.ListadoCarpetas().contains(path("sub") + '/'));
}

// The subfolder setting belongs to its own row: uno having it does not open dos/sub.
TEST_F(ListingTest, OnlyTheFolderRowWithSubfoldersListsThem)
{
    makeFiles({"uno/a.txt", "uno/sub/b.txt", "dos/c.txt", "dos/sub/d.txt"});
    addItem("Carpeta", path("uno"), "AllFiles", "*.*", true);
    addItem("Carpeta", path("dos"), "AllFiles", "*.*", false);
    lister.ListarArchivos(IdBackup, false, QString());
    EXPECT_EQ(listed(), QStringList({"uno/a.txt", "uno/sub/b.txt", "dos/c.txt"}));
}

TEST_F(ListingTest, ListingStartsFromAnEmptyList)
{
    makeFiles({"a.txt"});
    addItem("Carpeta", root, "AllFiles", "*.*");
    lister.ListarArchivos(IdBackup, false, QString());
    // If the second call added to the first one's result, a.txt would be listed twice.
    lister.ListarArchivos(IdBackup, false, QString());
    EXPECT_EQ(listed(), QStringList({"a.txt"}));
}

struct UnreadableCase
{
    bool showErrors;
    const char* logLanguage;
    bool boxShown;
    QString logged;
};

TEST_F(ListingTest, FolderThatCannotBeOpenedGivesItsErrorLineAndNoFiles)
{
    // As root any folder opens whatever its permissions, so a file stands in for the folder.
    makeFiles({"a.txt", "no-es-carpeta"});
    // The end of the error line, which is the same in both languages; only the words in front of
    // it are translated.
    const QString where = path("no-es-carpeta") + "][*.txt]";
    const QString spanish = "Error al procesar listado de Archivos:[Carpeta][Filtro][" + where;
    LogTexts::setCatalogueFolder(QStringLiteral(CORVELLAN_TEST_BIN_DIR "/translations"));
    // The log language belongs to the whole process and not to this fixture, so it has to be put
    // back for the tests that run later.
    const auto spanishAgain = qScopeGuard([] {
        LogTexts::choose(QStringLiteral("es"));
        LogTexts::setCatalogueFolder({});
    });
    // The box is the windows' (Spanish here); the log line is in the log's language.
    for (const UnreadableCase& c :
         {UnreadableCase{true, "es", true, spanish}, UnreadableCase{false, "es", false, spanish},
          UnreadableCase{true, "en", true,
                         "Error while processing the file list:[Folder][Filter][" + where}}) {
        ASSERT_TRUE(LogTexts::choose(QString::fromLatin1(c.logLanguage)));
        run.log.clear();
        run.recordingUi.boxes.clear();
        run.showErrors = c.showErrors;
        // ListarCarpeta adds to the list that is there, unlike ListarArchivos, so the previous
        // case's entry is removed by hand.
        lister.ListadoArchivosABackapear().clear();
        // The first call fails and the second works on a good folder. One failure must leave one
        // log line and not keep later folders from being listed.
        lister.ListarCarpeta(IdBackup, path("no-es-carpeta"), false, QString(), "*.txt", "Include");
        lister.ListarCarpeta(IdBackup, root, false, QString(), "*.txt", "Include");
        EXPECT_EQ(listed(), QStringList({"a.txt"}));
        EXPECT_EQ(run.log, QStringList({c.logged}));
        EXPECT_EQ(run.recordingUi.boxes, c.boxShown ? QStringList{"error: " + spanish} : QStringList());
    }
}

TEST_F(ListingTest, FolderWithoutReadPermissionGivesItsErrorLine)
{
    // Root opens any folder whatever its permissions.
    if (const auto asNobody = rerunAsNobodyWhenRoot()) {
        EXPECT_TRUE(asNobody->passed) << asNobody->output.toStdString();
        return;
    }
    makeFiles({"cerrada/a.txt"});
    ASSERT_TRUE(QFile::setPermissions(path("cerrada"), QFileDevice::WriteOwner));
    lister.ListarCarpeta(IdBackup, path("cerrada"), false, QString(), "*.*", "AllFiles");
    // Given back before the checks, so that the folder can be removed afterwards whatever they
    // find.
    QFile::setPermissions(path("cerrada"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(run.log, QStringList({"Error al procesar listado de Archivos:[Carpeta][Filtro][" +
                                    path("cerrada") + "][*.*]"}));
}

// The result holds a whole level before the next: the children .E, B and C, then B/D. The starting
// folder is not part of it, and a slash at its end must not double the separator in the paths.
TEST_F(ListingTest, SubfoldersComeLevelByLevelBelowEachChildInTurn)
{
    makeFolders({"A/B/D", "A/C", "A/.E"});
    // A link back up the tree is not followed: the walk would never end.
    ASSERT_TRUE(QFile::link(path("A"), path("A/C/enlace")));
    QStringList subfolders;
    lister.ListarSubcarpetas(path("A"), subfolders);
    EXPECT_EQ(subfolders, QStringList({path("A/.E"), path("A/B"), path("A/C"), path("A/B/D")}));

    QStringList fromTrailingSeparator;
    lister.ListarSubcarpetas(path("A") + '/', fromTrailingSeparator);
    EXPECT_EQ(fromTrailingSeparator, subfolders);
}

TEST_F(ListingTest, SubfolderListIsSavedFromTraceLevelFive)
{
    makeFolders({"A/B", "A/C"});
    addItem("Carpeta", path("A"), "AllFiles", "*.*", true);
    const QString saved = work.filePath("Listado de Subcarpetas.txt");
    for (int level : {4, 5}) {
        // Removed before each run, so a file found afterwards was written at the level being
        // tested.
        QFile::remove(saved);
        state.nivelDebug = level;
        lister.ListarArchivos(IdBackup, false, QString());
        if (level < 5)
            EXPECT_FALSE(QFile::exists(saved));
        else
            EXPECT_EQ(readLines(saved), QStringList({path("A/B"), path("A/C")}));
    }
}

struct StatusCase
{
    bool service;
    bool showProgress;
    QStringList statusPanes;
    QStringList progressMessages;
    qint64 subfolderCounter;
};

// The file numbers follow the list: 1 for the root's a.txt, 2 for sub/b.txt, shown twice, and 3
// for the row that names a.txt again. Turning progress on adds a second progress message and
// changes no pane. The service program shows no subfolder texts and leaves the counter at 0, yet
// lists the same files.
TEST_F(ListingTest, StatusTextsOfDesktopAndServicePrograms)
{
    makeFiles({"a.txt", "sub/b.txt"});
    addItem("Carpeta", root, "AllFiles", "*.*", true);
    addItem("Archivo", path("a.txt"));
    const QString first = "1: Procesando listado de archivos...";
    const QList<StatusCase> cases = {
        {false,
         true,
         {"2: Procesando listado de archivos...1", "2: Obteniendo Subdirectorios... [" + root + "]",
          "2: Obteniendo Subdirectorios...1 [" + root + "]", "2: Espere...",
          "2: Procesando listado de archivos...2", "2: Procesando listado de archivos...2",
          "2: Procesando listado de archivos...3"},
         {first, first},
         1},
        {false,
         false,
         {"2: Procesando listado de archivos...1", "2: Obteniendo Subdirectorios... [" + root + "]",
          "2: Obteniendo Subdirectorios...1 [" + root + "]", "2: Espere...",
          "2: Procesando listado de archivos...2", "2: Procesando listado de archivos...2",
          "2: Procesando listado de archivos...3"},
         {first},
         1},
        {true,
         true,
         {"2: Procesando listado de archivos...1", "2: Procesando listado de archivos...2",
          "2: Procesando listado de archivos...2", "2: Procesando listado de archivos...3"},
         {first, first},
         0},
    };
    for (const StatusCase& c : cases) {
        run.recordingUi.statusPanes.clear();
        run.recordingUi.progressMessages.clear();
        run.service = c.service;
        run.showProgress = c.showProgress;
        // The counter runs on from one listing to the next. Without this, the second case would
        // start from 1 instead of 0.
        lister.resetSubfolderCounter();
        lister.ListarArchivos(IdBackup, false, QString());
        EXPECT_EQ(run.recordingUi.statusPanes, c.statusPanes) << c.service;
        EXPECT_EQ(run.recordingUi.progressMessages, c.progressMessages) << c.service;
        EXPECT_EQ(lister.subfolderCounter(), c.subfolderCounter);
        EXPECT_EQ(listed(), QStringList({"a.txt", "sub/b.txt", "a.txt"}));
    }
}

// The step between shown counts depends on the counter when a call begins: 1 below a thousand, 10
// from there on, and 100 beyond ten thousand.
TEST_F(ListingTest, SubfolderCountShowsEveryFolderThenEveryTenthThenEveryHundredth)
{
    QStringList many;
    for (int i = 0; i < 997; ++i)
        many << QStringLiteral("P/%1").arg(i, 3, 10, QLatin1Char('0'));
    for (int i = 0; i < 5; ++i)
        many << QStringLiteral("Q/%1").arg(i);
    for (int i = 0; i < 250; ++i)
        many << QStringLiteral("R/%1").arg(i, 3, 10, QLatin1Char('0'));
    makeFolders(many);

    QStringList& panes = run.recordingUi.statusPanes;
    auto shownCounts = [&](qsizetype from) {
        QList<int> counts;
        // Everything after the fixed words must be a plain number. toInt() gives 0 for other text,
        // which then appears as a wrong count.
        for (qsizetype i = from; i < panes.size(); ++i)
            counts << panes[i].mid(QStringLiteral("2: Obteniendo Subdirectorios...").size()).toInt();
        return counts;
    };
    auto countsFrom = [](int first, int last, int step) {
        QList<int> counts;
        for (int n = first; n <= last; n += step)
            counts << n;
        return counts;
    };
    QStringList subfolders;
    lister.resetSubfolderCounter();
    lister.ListarSubcarpetas(path("P"), subfolders);
    // The step is fixed when a call begins: Q starts below 1000 and shows all its folders.
    lister.ListarSubcarpetas(path("Q"), subfolders);
    EXPECT_EQ(shownCounts(0), countsFrom(1, 1002, 1));
    // Remembers where the next call's texts begin, so that only those are compared.
    qsizetype mark = panes.size();
    // P and Q have brought the counter to 997 + 5 = 1002. The 250 folders of R take it to 1252, so
    // the multiples of ten shown run from 1010 to 1250.
    lister.ListarSubcarpetas(path("R"), subfolders);
    EXPECT_EQ(shownCounts(mark), countsFrom(1010, 1250, 10));
    EXPECT_EQ(lister.subfolderCounter(), 1252);
    // The counter runs across the whole listing, so calling again moves it past 10000.
    for (int i = 0; i < 9; ++i)
        lister.ListarSubcarpetas(path("P"), subfolders);
    // Nine more walks over P add 8973, which makes 10225. R then ends at 10475, passing only the
    // hundreds 10300 and 10400.
    mark = panes.size();
    lister.ListarSubcarpetas(path("R"), subfolders);
    EXPECT_EQ(shownCounts(mark), QList<int>({10300, 10400}));
    EXPECT_EQ(lister.subfolderCounter(), 10475);
}

TEST_F(ListingTest, CancelStopsTheListing)
{
    makeFiles({"uno/a.txt", "uno/b.txt", "uno/c.txt", "dos/d.txt"});
    addItem("Carpeta", path("uno"), "AllFiles", "*.*");
    addItem("Carpeta", path("dos"), "AllFiles", "*.*");
    // Becomes true once two files are listed. The third file of uno and the whole of dos are then
    // left out, while the entries already gathered stay.
    run.cancelWhen = [&] { return lister.ListadoArchivosABackapear().size() == 2; };
    lister.ListarArchivos(IdBackup, false, QString());
    EXPECT_EQ(listed(), QStringList({"uno/a.txt", "uno/b.txt"}));
}

// The root's own file is listed before its subfolders are collected. Cancelling at the second of
// three folders gives up the files of B and C too, as well as the later row that names a.txt.
TEST_F(ListingTest, CancelWhileCollectingSubfoldersListsNoneOfTheirFiles)
{
    makeFiles({"a.txt", "B/b.txt", "C/c.txt", "D/d.txt"});
    addItem("Carpeta", root, "AllFiles", "*.*", true);
    addItem("Archivo", path("a.txt"));
    run.cancelWhen = [&] { return lister.subfolderCounter() == 2; };
    lister.ListarArchivos(IdBackup, false, QString());
    EXPECT_EQ(listed(), QStringList({"a.txt"}));
    EXPECT_EQ(lister.subfolderCounter(), 2);
}

TEST_F(ListingTest, ServiceDoesNotTestTheCancelWhileCollectingSubfolders)
{
    makeFolders({"B/D", "C"});
    run.cancelWhen = [] { return true; };
    for (bool service : {false, true}) {
        run.service = service;
        QStringList subfolders;
        lister.ListarSubcarpetas(root, subfolders);
        // The desktop program tests for cancelling after adding a folder, so B is in the result
        // although the answer was yes from the start.
        const QStringList expected =
            service ? QStringList({path("B"), path("C"), path("B/D")}) : QStringList({path("B")});
        EXPECT_EQ(subfolders, expected) << service;
    }
}

struct SplitCase
{
    QString text;
    QChar separator;
    QStringList pieces;
};

// Pieces made only of blanks or tabs are dropped, but blanks around other text stay. This agrees
// with the folder masks above, where a pattern written after a blank does not match copia.bak.
TEST(SepararListaTest, KeepsNonBlankPiecesUntrimmed)
{
    const QList<SplitCase> cases = {
        {"*.tmp; *.bak", ';', {"*.tmp", " *.bak"}},
        {"", ';', {}},
        {";; \t;", ';', {}},
        {" a ;b;", ';', {" a ", "b"}},
        // The separator is compared without ASCII letter case, and only ASCII letters fold.
        {"aXbxc", 'x', {"a", "b", "c"}},
        {QStringLiteral("añbÑc"), QChar(u'ñ'), {"a", QStringLiteral("bÑc")}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SepararLista(c.text, c.separator), c.pieces) << c.text.toStdString();
}

class FileInfoTest : public ::testing::Test
{
protected:
    QString file(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    TestRunContext run;
};

TEST_F(FileInfoTest, ModificationTimeKeepsMillisecondsInLocalTime)
{
    ASSERT_TRUE(writeFile(file("a.txt"), "x"));
    // One millisecond before midnight on a leap day: rounding up to the next second would change
    // both day and month.
    const QDateTime modified(QDate(2024, 2, 29), QTime(23, 59, 58, 999));
    QFile handle(file("a.txt"));
    ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
    ASSERT_TRUE(handle.setFileTime(modified, QFileDevice::FileModificationTime));
    handle.close();
    EXPECT_EQ(FechaModificacion(file("a.txt")), modified);
    EXPECT_EQ(textoFechaModificacion(modified.toMSecsSinceEpoch()), "29/02/2024 23:59:58");
    // A missing file gives this fixed date instead of an invalid one.
    EXPECT_EQ(FechaModificacion(file("no-existe")), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

TEST_F(FileInfoTest, SizeTextUsesAllSixtyFourBits)
{
    QFile sparse(file("grande.bin"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // Sparse: takes no disk space, but its size does not fit in 32 bits.
    ASSERT_TRUE(sparse.resize((qint64(1) << 32) + 5));
    sparse.close();
    // The size is 4294967296 + 5. Cut to 32 bits it would read 5.
    EXPECT_EQ(TamanoArchivoTexto(file("grande.bin"), run), "4294967301");
    EXPECT_TRUE(run.log.isEmpty());

    // A missing file still gives a usable text, and the failure is told both in the log and in a
    // box.
    EXPECT_EQ(TamanoArchivoTexto(file("no-existe"), run), "0");
    const QString expected = "Error al obtener el tamaño:" + file("no-existe");
    EXPECT_EQ(run.log, QStringList({expected}));
    EXPECT_EQ(run.recordingUi.boxes, QStringList({"error: " + expected}));
}

} // namespace
