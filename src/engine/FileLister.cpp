#include "engine/FileLister.h"

#include "process/LogTexts.h"
#include "catalogue/SqliteDatabase.h"
#include "engine/FileInfo.h"
#include "engine/IncrementalState.h"
#include "engine/NativePath.h"
#include "process/RunContext.h"
#include "process/UiPort.h"
#include "process/TraceLog.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace corvellan {

namespace {

const QString Procesando = QStringLiteral("Procesando listado de archivos...");
const QString ObteniendoSubdirectorios = QStringLiteral("Obteniendo Subdirectorios...");
const QString Espere = QStringLiteral("Espere...");
const QString ErrorListado = QStringLiteral("Error al procesar listado de Archivos:");

QString errorListadoInLog()
{
    return logText(QT_TRANSLATE_NOOP("LogTexts", "Error al procesar listado de Archivos:"));
}

const QString Archivo = QStringLiteral("Archivo");
const QString Carpeta = QStringLiteral("Carpeta");
const QString AllFiles = QStringLiteral("AllFiles");
const QString Include = QStringLiteral("Include");
const QString Exclude = QStringLiteral("Exclude");

constexpr QChar Separator = QLatin1Char('/');

char16_t lowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

bool equalsIgnoringAsciiCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i].unicode()) != lowerAscii(b[i].unicode()))
            return false;
    }
    return true;
}

QString withSeparator(const QString& folder)
{
    return folder.endsWith(Separator) ? folder : folder + Separator;
}

/// One mask piece, ready for fnmatch.
struct Pattern
{
    QByteArray bytes;
    /// "*.*" is what the task editor stores for "all files" and what users type for it, as on Windows;
    /// fnmatch would want a dot in the name, so it matches every name here.
    bool everyName = false;
};

std::vector<Pattern> patternsOf(const QString& mask)
{
    std::vector<Pattern> patterns;
    for (const QString& piece : mask.split(QLatin1Char(';')))
        patterns.push_back({encodePath(piece), piece == QLatin1String("*.*")});
    return patterns;
}

int countMatches(const char* name, const std::vector<Pattern>& patterns)
{
    int matches = 0;
    for (const Pattern& pattern : patterns) {
        if (pattern.everyName || fnmatch(pattern.bytes.constData(), name, 0) == 0)
            ++matches;
    }
    return matches;
}

/// Names come sorted as Windows lists a folder: by the upper-case form, so "b" and "B" sit together.
/// Names that differ only in case, which Linux allows, keep a fixed order between them.
struct SortedName
{
    QString name;
    QString key;

    explicit SortedName(QString n) : name(std::move(n)), key(name.toUpper()) {}
    bool operator<(const SortedName& other) const
    {
        const int byKey = key.compare(other.key);
        return byKey != 0 ? byKey < 0 : name < other.name;
    }
};

struct FolderFile
{
    SortedName sorted;
    qint64 modifiedMsecs = 0;
    qint64 size = 0;
    int matches = 0;
    bool link = false;
};

/// "." and "..", which every folder lists; names that merely start with a dot are ordinary files.
bool isSelfOrParent(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

/// What a folder holds for the listing: the files and links its patterns select, and the entries that
/// match but cannot go into a copy (pipes, sockets, devices, names that vanished), with the reason.
struct FolderContents
{
    std::vector<FolderFile> files;
    std::vector<std::pair<QString, QString>> leftOut;
};

QString kindLeftOut(mode_t mode)
{
    if (S_ISFIFO(mode))
        return logText(QT_TRANSLATE_NOOP("LogTexts", "es una tubería (FIFO)"));
    if (S_ISSOCK(mode))
        return logText(QT_TRANSLATE_NOOP("LogTexts", "es un socket"));
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return logText(QT_TRANSLATE_NOOP("LogTexts", "es un dispositivo"));
    return logText(QT_TRANSLATE_NOOP("LogTexts", "no es un archivo regular"));
}

/// The files directly in a folder that match the patterns; nothing when the folder cannot be opened.
/// readdir plus fstatat on the open folder, matching before the stat call: the walk then costs about
/// what `find` costs. Links are never followed: a link is listed as a link, whatever it points to.
std::optional<FolderContents> filesOf(const QString& folder, const std::vector<Pattern>& patterns)
{
    DIR* dir = ::opendir(encodePath(folder).constData());
    if (!dir)
        return std::nullopt;
    const int dirFd = ::dirfd(dir);
    FolderContents contents;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_type == DT_DIR)
            continue;
        const char* name = entry->d_name;
        if (isSelfOrParent(name))
            continue;
        const int matches = countMatches(name, patterns);
        if (matches == 0)
            continue;
        struct stat info = {};
        if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            contents.leftOut.emplace_back(decodePath(name), QString::fromLocal8Bit(std::strerror(errno)));
            continue;
        }
        if (S_ISDIR(info.st_mode))
            continue;
        if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
            contents.leftOut.emplace_back(decodePath(name), kindLeftOut(info.st_mode));
            continue;
        }
        contents.files.push_back({SortedName(decodePath(name)), msecsSinceEpoch(info.st_mtim),
                                  qint64(info.st_size), matches, S_ISLNK(info.st_mode)});
    }
    ::closedir(dir);
    std::sort(contents.files.begin(), contents.files.end(),
              [](const FolderFile& a, const FolderFile& b) { return a.sorted < b.sorted; });
    return contents;
}

/// The names of the folders directly in a folder. Links to folders are not followed: a link pointing
/// up the tree would make the walk endless (the link itself is listed with the files).
std::vector<SortedName> subfolderNamesOf(const QString& folder)
{
    std::vector<SortedName> names;
    DIR* dir = ::opendir(encodePath(folder).constData());
    if (!dir)
        return names;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (isSelfOrParent(name))
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info = {};
            isFolder = ::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        }
        if (isFolder)
            names.emplace_back(decodePath(name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool isExcluded(const QString& name, const QStringList& excluded)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = QLatin1Char('*') + (dot < 0 ? QString() : name.mid(dot));
    return std::any_of(excluded.cbegin(), excluded.cend(),
                       [&](const QString& piece) { return equalsIgnoringAsciiCase(piece, extension); });
}

} // namespace

QStringList SepararLista(const QString& text, QChar separator)
{
    QStringList pieces;
    QString piece;
    const char16_t wanted = lowerAscii(separator.unicode());
    auto finish = [&] {
        if (!piece.trimmed().isEmpty())
            pieces << piece;
        piece.clear();
    };
    for (const QChar c : text) {
        if (lowerAscii(c.unicode()) == wanted)
            finish();
        else
            piece.append(c);
    }
    finish();
    return pieces;
}

const QString FileLister::FileNameSubcarpetas = QStringLiteral("Listado de Subcarpetas.txt");

struct FileLister::ItemRow
{
    QString archivoOCarpeta;
    QString path;
    QString opciones;
    QString filtro;
    bool incluirSubcarpetas = false;
};

FileLister::FileLister(SqliteDatabase& catalogue, RunContext& run, const TraceLog& trace,
                       QString workingDirectory)
    : m_catalogue(catalogue), m_run(run), m_trace(trace), m_workingDirectory(std::move(workingDirectory))
{
}

FileLister::~FileLister() = default;

bool FileLister::cancelled() const
{
    return m_run.CopiaCancelada();
}

void FileLister::showListedCount()
{
    m_run.ui().setStatusPane(StatusPane::Step, Procesando + QString::number(m_files.size()));
}

void FileLister::addMissing(const QString& path)
{
    FileListEntry entry;
    entry.path = path;
    m_files.append(std::move(entry));
}

void FileLister::leaveOut(const QString& path, const QString& reason)
{
    ++m_leftOut;
    m_run.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "Archivo omitido: ")) + displayPath(path) +
                       QStringLiteral(": ") + reason);
}

void FileLister::addFile(const QString& path, qint64 modifiedMsecs, qint64 size, bool incremental, bool link)
{
    FileListEntry entry;
    entry.path = path;
    entry.link = link;
    entry.modified = textoFechaModificacion(modifiedMsecs);
    entry.size = QString::number(size);
    entry.exists = true;
    entry.backup = true;
    if (!incremental || m_incrementalFailed) {
        m_files.append(std::move(entry));
        return;
    }
    QString error;
    const std::optional<bool> take = m_incremental
                                         ? m_incremental->tomarArchivo(path, modifiedMsecs, size, &error)
                                         : std::optional<bool>();
    if (take) {
        entry.backup = *take;
        m_files.append(std::move(entry));
        return;
    }
    // The file is still taken: copying it once more is better than leaving it out unrecorded.
    m_files.append(std::move(entry));
    m_incrementalFailed = true;
    m_trace.trace(1, ErrorListado + displayPath(path) + QStringLiteral(": ") + error);
    m_run.reportError(ErrorListado + displayPath(path), errorListadoInLog() + displayPath(path));
}

bool FileLister::openIncremental(const QString& idBackup)
{
    m_incrementalFailed = false;
    m_incremental = std::make_unique<IncrementalState>(m_catalogue);
    QString error;
    if (m_incremental->abrir(idBackup, &error))
        return true;
    m_incremental.reset();
    m_incrementalFailed = true;
    m_run.reportError(ErrorListado + error, errorListadoInLog() + error);
    return false;
}

void FileLister::closeIncremental()
{
    if (!m_incremental)
        return;
    // What was listed stays recorded, also after a cancel: new rows carry the zero date-time and the
    // next run clears every Actualizar_fecha first, so nothing recorded here can make a later copy
    // leave a file out, while the rows spare the next listing their inserts.
    QString error;
    if (!m_incremental->cerrar(&error))
        m_run.reportError(ErrorListado + error, errorListadoInLog() + error);
    m_incremental.reset();
}

void FileLister::ListarArchivos(const QString& idBackup, bool incremental, const QString& ultimaTarea)
{
    UiPort& ui = m_run.ui();
    if (m_run.MostrarProgreso()) {
        ui.setProgressMessage(ProgressLine::Step, Procesando);
        ui.processPendingEvents();
    }

    QList<ItemRow> items;
    QString error;
    std::unique_ptr<SqliteQuery> rows = m_catalogue.query(
        QStringLiteral("SELECT * FROM filesandfolders WHERE Id_backup = ?"), {idBackup}, &error);
    if (rows) {
        while (rows->next()) {
            items.append(
                {rows->value(QStringLiteral("ArchivoOCarpeta")).toString(),
                 rows->value(QStringLiteral("Path")).toString(),
                 rows->value(QStringLiteral("OpcionesDeCarpeta")).toString(),
                 rows->value(QStringLiteral("FiltroDeCarpeta")).toString(),
                 rows->value(QStringLiteral("IncluirSubcarpetas")).toString() == QLatin1String("1")});
        }
        if (rows->hasError())
            error = rows->error();
    }
    // A list left from the previous run must not reach the archive, so the listing goes on with no
    // items rather than stopping here.
    if (!rows || rows->hasError()) {
        items.clear();
        m_run.reportError(ErrorListado + error, errorListadoInLog() + error);
    }
    rows.reset();

    m_listing = true;
    if (incremental)
        openIncremental(idBackup);

    m_files.clear();
    m_folders.clear();
    m_leftOut = 0;
    ui.setProgressMessage(ProgressLine::Step, Procesando);
    ui.processPendingEvents();

    for (const ItemRow& item : std::as_const(items)) {
        listItem(idBackup, incremental, ultimaTarea, item);
        if (cancelled())
            break;
    }

    if (incremental)
        closeIncremental();
    m_listing = false;
    ui.processPendingEvents();
}

void FileLister::listItem(const QString& idBackup, bool incremental, const QString& ultimaTarea,
                          const ItemRow& item)
{
    UiPort& ui = m_run.ui();
    if (item.archivoOCarpeta == Carpeta) {
        if (isCopyFolder(item.path))
            return;
        // The folder the user chose is entered even when it is a link to one; links below it are not.
        struct stat info = {};
        const bool isFolder = ::stat(encodePath(item.path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
        if (!isFolder) {
            addMissing(item.path);
        } else {
            ListarCarpeta(idBackup, item.path, incremental, ultimaTarea, item.filtro, item.opciones);
            if (cancelled())
                return;
        }
        if (item.incluirSubcarpetas) {
            const bool service = m_run.isService();
            if (!service) {
                m_subfolderHint = item.path;
                ui.setStatusPane(StatusPane::Step, ObteniendoSubdirectorios, item.path);
                ui.processPendingEvents();
            }
            QStringList subfolders;
            ListarSubcarpetas(item.path, subfolders);
            if (!service) {
                m_subfolderHint.clear();
                ui.setStatusPane(StatusPane::Step, Espere);
                ui.processPendingEvents();
            }
            if (cancelled())
                return;
            if (m_trace.isEnabled(5))
                saveSubfolders(subfolders);
            for (const QString& subfolder : std::as_const(subfolders)) {
                ListarCarpeta(idBackup, subfolder + Separator, incremental, ultimaTarea, item.filtro,
                              item.opciones);
                if (cancelled())
                    return;
            }
        }
        showListedCount();
        if (cancelled())
            return;
        ui.processPendingEvents();
    } else if (item.archivoOCarpeta == Archivo) {
        struct stat info = {};
        if (::lstat(encodePath(item.path).constData(), &info) != 0 || S_ISDIR(info.st_mode))
            addMissing(item.path);
        else if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))
            addFile(item.path, msecsSinceEpoch(info.st_mtim), qint64(info.st_size), incremental,
                    S_ISLNK(info.st_mode));
        else
            leaveOut(item.path, kindLeftOut(info.st_mode));
        showListedCount();
        ui.processPendingEvents();
    }
}

void FileLister::ListarCarpeta(const QString& idBackup, const QString& folder, bool incremental,
                               const QString& ultimaTarea, const QString& mask, const QString& option)
{
    Q_UNUSED(ultimaTarea)
    const bool exclude = option == Exclude;
    if (!exclude && option != AllFiles && option != Include)
        return;
    const QStringList excluded = exclude ? SepararLista(mask, QLatin1Char(';')) : QStringList();
    const std::vector<Pattern> patterns = patternsOf(exclude ? QStringLiteral("*.*") : mask);

    const std::optional<FolderContents> contents = filesOf(folder, patterns);
    if (!contents) {
        // Counted as left out: a folder the copy cannot read is a warning on the run, never silence.
        ++m_leftOut;
        const QString where = displayPath(folder) + QStringLiteral("][") + mask + QLatin1Char(']');
        m_run.reportError(ErrorListado + QStringLiteral("[Carpeta][Filtro][") + where,
                          errorListadoInLog() + logText(QT_TRANSLATE_NOOP("LogTexts", "[Carpeta][Filtro][")) +
                              where);
        return;
    }
    m_folders << folder;

    // Called on its own rather than from ListarArchivos, the folder's files need the state opened here.
    const bool ownState = incremental && !m_listing;
    if (ownState)
        openIncremental(idBackup);

    UiPort& ui = m_run.ui();
    const QString prefix = withSeparator(folder);
    for (const auto& [name, reason] : contents->leftOut)
        if (!exclude || !isExcluded(name, excluded))
            leaveOut(prefix + name, reason);
    for (const FolderFile& file : contents->files) {
        if (exclude && isExcluded(file.sorted.name, excluded))
            continue;
        const QString path = prefix + file.sorted.name;
        // A file matching two patterns is listed twice; the archive step takes it once.
        bool stop = false;
        for (int i = 0; i < file.matches && !stop; ++i) {
            addFile(path, file.modifiedMsecs, file.size, incremental, file.link);
            showListedCount();
            ui.processPendingEvents();
            stop = cancelled();
        }
        if (stop)
            break;
    }

    if (ownState)
        closeIncremental();
}

void FileLister::ListarSubcarpetas(const QString& folder, QStringList& subfolders)
{
    // The service program keeps no count and collects every subfolder even once cancelled; the
    // listing stops right after the collection.
    const bool service = m_run.isService();
    const QString prefix = withSeparator(folder);
    const qint64 step = m_subfolderCounter < 1000 ? 1 : m_subfolderCounter < 10000 ? 10 : 100;
    QStringList found;
    for (const SortedName& name : subfolderNamesOf(prefix)) {
        const QString path = prefix + name.name;
        if (isCopyFolder(path))
            continue;
        subfolders << path;
        found << path;
        if (service)
            continue;
        ++m_subfolderCounter;
        if (m_subfolderCounter % step == 0) {
            m_run.ui().setStatusPane(StatusPane::Step,
                                     ObteniendoSubdirectorios + QString::number(m_subfolderCounter),
                                     m_subfolderHint);
            m_run.ui().processPendingEvents();
        }
        if (cancelled())
            return;
    }
    for (const QString& path : std::as_const(found)) {
        ListarSubcarpetas(path, subfolders);
        if (!service && cancelled())
            return;
    }
}

void FileLister::setCopyFolders(const QStringList& folders)
{
    m_copyFolders.clear();
    for (const QString& folder : folders)
        m_copyFolders << QDir::cleanPath(folder);
}

bool FileLister::isCopyFolder(const QString& folder)
{
    // Copies kept inside a folder that is backed up would go into the next copy, which then doubles.
    if (!m_copyFolders.contains(QDir::cleanPath(folder)))
        return false;
    m_run.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "Carpeta de copias omitida: ")) +
                       displayPath(folder));
    return true;
}

void FileLister::saveSubfolders(const QStringList& subfolders) const
{
    if (m_workingDirectory.isEmpty())
        return;
    // A diagnosis aid only: a file that cannot be written changes nothing in the run.
    QFile file(QDir(m_workingDirectory).filePath(FileNameSubcarpetas));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QByteArray text;
    for (const QString& subfolder : subfolders)
        text += subfolder.toUtf8() + '\n';
    file.write(text);
}

} // namespace corvellan
