/*
 * Opens a backup copy, shows its entries in a searchable tree, and tests the copy or restores the
 * checked entries. Each way of opening ends in loadSet(), which replaces the set, the model over
 * it and the remembered key together. A test or a restore first settles the key in ensureKey() and
 * then works behind a modal progress dialog while the window waits. The point-in-time check box
 * loads the whole chain of copies in place of one archive, while m_archivePath and m_copy go on
 * naming the copy the user opened.
 */
#include "ui/TFRestaurarCopia.h"

#include "restore/ArchiveTest.h"
#include "restore/CatalogueKey.h"
#include "restore/RestoreCatalogue.h"
#include "restore/RestoreExtraction.h"
#include "restore/RestoreSet.h"
#include "ui/MessageBoxes.h"
#include "ui/RestoreEntryModel.h"
#include "ui/TFClaveCopia.h"
#include "ui/TFElegirCopia.h"
#include "ui/TFProgresoRestauracion.h"
#include "ui/TFSeleccionarCarpeta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace corvellan {

namespace {

/// Both cores of a small machine; more threads only wait for the same disk.
constexpr int TestThreads = 2;
/// A result box lists at most this many entries; the rest are counted.
constexpr int ListedProblems = 30;

// With 34 problems this gives 30 lines and then "... y 4 más".
QString problemLines(const QList<EntryProblem>& problems)
{
    QStringList lines;
    for (qsizetype i = 0; i < problems.size() && i < ListedProblems; ++i)
        lines << problems[i].entry + QStringLiteral(": ") + problems[i].message;
    if (problems.size() > ListedProblems)
        lines << TFRestaurarCopia::tr("... y %1 más").arg(problems.size() - ListedProblems);
    return lines.join(QLatin1Char('\n'));
}

// The blank line before the list matters to showResult(), which keeps what stands before the first
// line break as the short result.
QString withProblems(QString text, const QList<EntryProblem>& problems)
{
    if (!problems.isEmpty())
        text += QStringLiteral("\n\n") + problemLines(problems);
    return text;
}

// Entries kept because the file already existed are counted but not listed; the list under the
// summary holds the failures alone.
QString restoreSummary(const RestoreResult& result)
{
    const QString counts =
        TFRestaurarCopia::tr("%1 entradas restauradas, %2 conservadas porque ya existían, %3 con errores.")
            .arg(result.written)
            .arg(result.kept)
            .arg(result.failed.size());
    const QString head = result.cancelled ? TFRestaurarCopia::tr("Restauración cancelada.")
                                          : TFRestaurarCopia::tr("Restauración terminada.");
    return withProblems(head + QLatin1Char(' ') + counts, result.failed);
}

QString testSummary(const ArchiveTestResult& result)
{
    // ArchiveTestResult::summary()'s words, through the window's translation.
    QString text =
        TFRestaurarCopia::tr("%1 entradas correctas, %2 con errores").arg(result.good).arg(result.bad.size());
    if (result.cancelled)
        text = TFRestaurarCopia::tr("Prueba cancelada.") + QLatin1Char(' ') + text;
    return withProblems(text, result.bad);
}

} // namespace

// Both pointers may be null: without a catalogue there is no history to list or search, and
// without keys the user is asked for the key. The objects are used through these pointers for as
// long as the window works, so they must outlive it.
TFRestaurarCopia::TFRestaurarCopia(const RestoreCatalogue* catalogue, const CredentialKeys* keys,
                                   QWidget* parent)
    : QWidget(parent), m_catalogue(catalogue), m_keys(keys), m_filter(new QSortFilterProxyModel(this))
{
    setObjectName(QStringLiteral("FRestaurarCopia"));
    setWindowTitle(tr("Corvellan - Restaurar Copia"));

    m_buscar = new QLineEdit(this);
    m_buscar->setObjectName(QStringLiteral("EditBuscar"));
    m_buscar->setPlaceholderText(tr("Buscar por nombre"));
    m_buscar->setClearButtonEnabled(true);
    connect(m_buscar, &QLineEdit::textChanged, this, &TFRestaurarCopia::EditBuscarChange);

    // Only the search changes what is shown: checking thousands of entries must not filter them again.
    m_filter->setDynamicSortFilter(false);
    // Recursive filtering keeps the parent folders of a match, and accepting child rows keeps
    // everything under a matching folder. A search for "fotos" thus shows the path down to that
    // folder and all its contents, whatever their names.
    m_filter->setRecursiveFilteringEnabled(true);
    m_filter->setAutoAcceptChildRows(true);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filter->setFilterKeyColumn(RestoreEntryModel::NameColumn);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("ArbolEntradas"));
    // Lets the view take one row's height for all instead of measuring each, which counts with
    // thousands of entries.
    m_tree->setUniformRowHeights(true);
    m_tree->setModel(m_filter);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(tr("Buscar:"), this));
    search->addWidget(m_buscar, 1);

    m_resultado = new QLabel(this);
    m_resultado->setObjectName(QStringLiteral("LabelResultado"));
    m_resultado->setTextFormat(Qt::PlainText);
    m_resultado->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildCopyInfo());
    layout->addLayout(search);
    layout->addWidget(m_tree, 1);
    layout->addWidget(buildRestoreOptions());
    layout->addWidget(m_resultado);
    layout->addLayout(buildButtons());
    resize(860, 640);
    // Comes last because it fills the labels and switches the buttons that the build functions
    // above create. With no set open yet, it leaves "Restaurar" and "Probar" disabled.
    showCopyInfo();
}

TFRestaurarCopia::~TFRestaurarCopia()
{
    // Members are destroyed before the base class deletes the child objects, so the model would go
    // while the filter, a child of this window, still pointed at it. Detaching it first avoids
    // that.
    m_filter->setSourceModel(nullptr);
}

QLabel* TFRestaurarCopia::infoValue(const char* objectName)
{
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(objectName));
    // Task names and paths are shown literally, even when they contain something that looks like
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QWidget* TFRestaurarCopia::buildCopyInfo()
{
    auto* box = new QGroupBox(tr("Copia"), this);
    m_tarea = infoValue("ValorTarea");
    m_copia = infoValue("ValorCopia");
    m_tipo = infoValue("ValorTipo");
    m_fecha = infoValue("ValorFecha");
    m_volumenes = infoValue("ValorVolumenes");
    m_encriptada = infoValue("ValorEncriptada");
    m_archivo = infoValue("ValorArchivo");
    m_archivo->setWordWrap(true);
    auto* grid = new QGridLayout(box);
    // Each caption and value pair takes two grid columns: pair 2 puts its caption in column 4 and
    // its value in column 5.
    const auto add = [&](int row, int column, const QString& caption, QLabel* value) {
        grid->addWidget(new QLabel(caption, box), row, column * 2);
        grid->addWidget(value, row, column * 2 + 1);
    };
    add(0, 0, tr("Tarea:"), m_tarea);
    add(0, 1, tr("Copia:"), m_copia);
    add(0, 2, tr("Tipo:"), m_tipo);
    add(1, 0, tr("Fecha:"), m_fecha);
    add(1, 1, tr("Volúmenes:"), m_volumenes);
    add(1, 2, tr("Encriptada:"), m_encriptada);
    grid->addWidget(new QLabel(tr("Archivo:"), box), 2, 0);
    // Spans columns 1 to 5, the rest of the row, as a path is long and a chain shows one path per
    // line.
    grid->addWidget(m_archivo, 2, 1, 1, 5);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    return box;
}

QWidget* TFRestaurarCopia::buildRestoreOptions()
{
    auto* box = new QGroupBox(tr("Restaurar en"), this);
    m_original = new QRadioButton(tr("Ubicación original"), box);
    m_original->setObjectName(QStringLiteral("RadioOriginal"));
    m_otraCarpeta = new QRadioButton(tr("Otra carpeta:"), box);
    m_otraCarpeta->setObjectName(QStringLiteral("RadioOtraCarpeta"));
    // Checked before the connections below exist, which is fine because the folder box and its
    // button start enabled, as this choice needs them.
    m_otraCarpeta->setChecked(true);
    m_carpeta = new QLineEdit(box);
    m_carpeta->setObjectName(QStringLiteral("EditCarpeta"));
    m_elegirCarpeta = new QPushButton(tr("Elegir..."), box);
    m_elegirCarpeta->setObjectName(QStringLiteral("BtnElegirCarpeta"));
    connect(m_elegirCarpeta, &QPushButton::clicked, this, &TFRestaurarCopia::BtnElegirCarpetaClick);
    connect(m_otraCarpeta, &QRadioButton::toggled, m_carpeta, &QWidget::setEnabled);
    connect(m_otraCarpeta, &QRadioButton::toggled, m_elegirCarpeta, &QWidget::setEnabled);

    m_sobrescribir = new QComboBox(box);
    m_sobrescribir->setObjectName(QStringLiteral("ComboSobrescribir"));
    // The item data carries the zip::Overwrite value that chooseTarget() casts back, so the
    // captions can change freely. The initial choice goes by position, so reordering the items
    // changes it.
    m_sobrescribir->addItem(tr("Nunca"), static_cast<int>(zip::Overwrite::Never));
    m_sobrescribir->addItem(tr("Si la copia es más reciente"), static_cast<int>(zip::Overwrite::IfNewer));
    m_sobrescribir->addItem(tr("Siempre"), static_cast<int>(zip::Overwrite::Always));
    m_sobrescribir->setCurrentIndex(1);

    m_puntoEnElTiempo = new QCheckBox(tr("Restaurar el estado a la fecha de esta copia"), box);
    m_puntoEnElTiempo->setObjectName(QStringLiteral("CheckPuntoEnElTiempo"));
    m_puntoEnElTiempo->setToolTip(tr("Restaura la copia completa del ciclo y cada copia incremental hasta "
                                     "esta, en orden. Los archivos borrados entre copias no se registran."));
    // toggled also fires when the code sets the box, not just on a click; the places that set it
    // from code therefore block its signals.
    connect(m_puntoEnElTiempo, &QCheckBox::toggled, this, &TFRestaurarCopia::CheckPuntoEnElTiempoClick);

    auto* grid = new QGridLayout(box);
    grid->addWidget(m_original, 0, 0);
    grid->addWidget(m_otraCarpeta, 1, 0);
    grid->addWidget(m_carpeta, 1, 1);
    grid->addWidget(m_elegirCarpeta, 1, 2);
    grid->addWidget(new QLabel(tr("Si el archivo ya existe, reemplazarlo:"), box), 2, 0);
    grid->addWidget(m_sobrescribir, 2, 1, 1, 2, Qt::AlignLeft);
    grid->addWidget(m_puntoEnElTiempo, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    return box;
}

QLayout* TFRestaurarCopia::buildButtons()
{
    m_abrir = new QPushButton(tr("Abrir otra copia..."), this);
    m_abrir->setObjectName(QStringLiteral("BtnAbrir"));
    m_probar = new QPushButton(tr("Probar"), this);
    m_probar->setObjectName(QStringLiteral("BtnProbar"));
    m_probar->setToolTip(tr("Lee toda la copia, cada volumen, y comprueba cada entrada sin escribir nada."));
    m_restaurar = new QPushButton(tr("Restaurar"), this);
    m_restaurar->setObjectName(QStringLiteral("BtnRestaurar"));
    m_restaurar->setDefault(true);
    auto* cerrar = new QPushButton(tr("Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("BtnCerrar"));
    connect(m_abrir, &QPushButton::clicked, this, &TFRestaurarCopia::chooseCopy);
    connect(m_probar, &QPushButton::clicked, this, &TFRestaurarCopia::BtnProbarClick);
    connect(m_restaurar, &QPushButton::clicked, this, &TFRestaurarCopia::BtnRestaurarClick);
    connect(cerrar, &QPushButton::clicked, this, &QWidget::close);
    auto* row = new QHBoxLayout;
    row->addWidget(m_abrir);
    row->addStretch(1);
    row->addWidget(m_probar);
    row->addWidget(m_restaurar);
    row->addWidget(cerrar);
    return row;
}

// True only when a copy was opened. Cancelling the chooser, or failing to open the choice, leaves
// the current copy as it was. An archive file chosen directly goes before a copy from the history.
bool TFRestaurarCopia::chooseCopy()
{
    QString error;
    const QList<HistoryCopy> copies = m_catalogue ? m_catalogue->copies(&error) : QList<HistoryCopy>();
    TFElegirCopia chooser(copies, this);
    if (chooser.exec() != QDialog::Accepted)
        return false;
    if (!chooser.chosenArchive().isEmpty())
        return openArchive(chooser.chosenArchive());
    const std::optional<HistoryCopy> copy = chooser.chosenCopy();
    return copy && openCopy(*copy);
}

bool TFRestaurarCopia::openArchive(const QString& path)
{
    // The same absolute path serves for the catalogue search and for opening, so neither depends
    // on the working directory. An archive the catalogue does not know still opens, just without
    // its history details.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return openSet(absolute, m_catalogue ? m_catalogue->findByArchive(absolute) : std::nullopt);
}

bool TFRestaurarCopia::openCopy(const HistoryCopy& copy)
{
    const QString path = copy.archivePath();
    // An empty path has two causes with different remedies, hence the two messages: the copy lies
    // on an FTP site, or the history gives no usable folder.
    if (path.isEmpty()) {
        messageBoxes().error(
            this, copy.onFtpSite() ? tr("%1 está en un servidor FTP: descárguela con \"Restaurar Copia\" "
                                        "de la ventana principal, o abra el archivo descargado.")
                                         .arg(copy.label())
                                   : tr("El historial no da una carpeta válida para %1.").arg(copy.label()));
        return false;
    }
    return openSet(path, copy);
}

bool TFRestaurarCopia::openSet(const QString& archivePath, const std::optional<HistoryCopy>& copy)
{
    const QString previousPath = m_archivePath;
    const std::optional<HistoryCopy> previousCopy = m_copy;
    m_archivePath = archivePath;
    m_copy = copy;
    // When loading fails, the set shown before is still in place, so the path and the history
    // record go back to the ones that describe it.
    if (!loadSet({archivePath})) {
        m_archivePath = previousPath;
        m_copy = previousCopy;
        return false;
    }
    // Unchecking the box unblocked would run CheckPuntoEnElTiempoClick() and load the archive just
    // opened a second time.
    const QSignalBlocker blocker(m_puntoEnElTiempo);
    m_puntoEnElTiempo->setChecked(false);
    // chainArchives() dereferences both the catalogue and the copy, so the box is offered only
    // when both are there. A complete copy has no earlier links to add.
    m_puntoEnElTiempo->setVisible(m_catalogue && m_copy && m_copy->isIncremental());
    showCopyInfo();
    return true;
}

bool TFRestaurarCopia::loadSet(const QStringList& archivePaths)
{
    // The new set is opened on the side: a failure returns before anything the window shows has
    // changed.
    auto set = std::make_unique<RestoreSet>();
    QString error;
    if (!set->open(archivePaths, &error)) {
        messageBoxes().error(this, tr("No se pudo abrir la copia: %1").arg(error));
        return false;
    }
    auto model = std::make_unique<RestoreEntryModel>(*set);
    // The order matters. The filter moves to the new model first, then the assignments destroy the
    // old model and, after it, the old set it was built on. The new model's reference stays valid
    // because moving the pointer does not move the set itself.
    m_filter->setSourceModel(model.get());
    m_model = std::move(model);
    m_set = std::move(set);
    // The key belonged to the previous set; ensureKey() must settle it again for this one.
    m_password.reset();
    m_resultado->clear();
    // Resize modes by column need existing sections, and the header has none until the filter has
    // a source model, so they are set here and not in the constructor.
    m_tree->header()->setSectionResizeMode(RestoreEntryModel::NameColumn, QHeaderView::Stretch);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(RestoreEntryModel::SizeColumn, QHeaderView::ResizeToContents);
    m_tree->header()->setSectionResizeMode(RestoreEntryModel::DateColumn, QHeaderView::ResizeToContents);
    expandToFirstChoice();
    // Refused names are a warning, not a failure: the copy stays open and its other entries can be
    // used.
    if (!m_set->refused().isEmpty())
        messageBoxes().warning(this, tr("Estas entradas tienen nombres no seguros y no se restaurarán:") +
                                         QStringLiteral("\n\n") + m_set->refused().join(QLatin1Char('\n')));
    return true;
}

/// Copies keep the whole path of what they saved: open the folders down to where there is a choice.
void TFRestaurarCopia::expandToFirstChoice()
{
    // The invalid index stands for the root. With a single folder "datos" holding only "obra",
    // which holds two folders, both are expanded and the walk ends at the two. It also ends at a
    // file or an empty tree, where the row count is 0.
    QModelIndex index;
    while (m_filter->rowCount(index) == 1) {
        index = m_filter->index(0, 0, index);
        m_tree->expand(index);
    }
}

void TFRestaurarCopia::showCopyInfo()
{
    // Three states are told apart here: a copy with a history record, an archive opened without
    // one, and nothing open yet.
    const bool known = m_copy.has_value();
    const QString none = QStringLiteral("-");
    m_tarea->setText(known ? m_copy->nombre : (m_set ? tr("(no está en el historial)") : none));
    m_copia->setText(known ? m_copy->nroBackup : none);
    QString tipo = known ? (m_copy->isIncremental() ? tr("Incremental") : tr("Completa")) : none;
    // More than one archive means a chain is loaded: a complete copy and two incrementals read "3
    // copias".
    if (m_set && m_set->archives().size() > 1)
        tipo += QLatin1Char(' ') + tr("(estado a su fecha: %1 copias)").arg(m_set->archives().size());
    m_tipo->setText(tipo);
    m_fecha->setText(known ? m_copy->start.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : none);
    m_volumenes->setText(m_set ? QString::number(m_set->volumeCount()) : none);
    m_encriptada->setText(m_set ? (m_set->encrypted() ? tr("Sí") : tr("No")) : none);
    m_archivo->setText(m_set ? QDir::toNativeSeparators(m_set->archivePaths().join(QStringLiteral("\n")))
                             : none);
    // The click handlers dereference the set and the model without checking them, so these buttons
    // must stay disabled until a set is open.
    m_restaurar->setEnabled(m_set != nullptr);
    m_probar->setEnabled(m_set != nullptr);
}

void TFRestaurarCopia::EditBuscarChange(const QString& text)
{
    // The text is matched literally: a "*" or a "." in a file name is no pattern.
    m_filter->setFilterFixedString(text);
    // Clearing the search brings the whole tree back, so only the path to the first choice is
    // opened. A match may lie at any depth, so a search opens everything that passed the filter.
    if (text.isEmpty())
        expandToFirstChoice();
    else
        m_tree->expandAll();
}

void TFRestaurarCopia::CheckPuntoEnElTiempoClick(bool checked)
{
    // Unchecking goes back to the one archive the user opened. Either way a new model is built, so
    // the marks made in the tree do not carry over.
    QStringList paths{m_archivePath};
    if (checked) {
        QStringList missing;
        paths = chainArchives(&missing);
        // One missing link is enough to refuse: the restored state would lack the changes that
        // link holds. The current set stays loaded.
        if (!missing.isEmpty()) {
            messageBoxes().error(this,
                                 tr("No se puede restaurar el estado a la fecha de esta copia. Faltan:") +
                                     QStringLiteral("\n\n") + missing.join(QLatin1Char('\n')));
            // The box goes back without its signal, which would otherwise reload the set that is
            // already open.
            const QSignalBlocker blocker(m_puntoEnElTiempo);
            m_puntoEnElTiempo->setChecked(false);
            return;
        }
    }
    // A failed load keeps the earlier set, so the box returns to the state that matches it.
    if (!loadSet(paths)) {
        const QSignalBlocker blocker(m_puntoEnElTiempo);
        m_puntoEnElTiempo->setChecked(!checked);
    }
    showCopyInfo();
}

/// The archives of the chain up to the open copy, oldest first, and every link that cannot be read.
QStringList TFRestaurarCopia::chainArchives(QStringList* missing) const
{
    // Needs both the catalogue and the copy; openSet() shows the check box only when it has them.
    const RestoreCatalogue::Chain chain = m_catalogue->chainTo(*m_copy);
    *missing = chain.missing;
    // Takes one path per link, even an empty one or one that does not exist, so the list is usable
    // only when `missing` comes back empty.
    QStringList paths;
    for (const HistoryCopy& link : chain.copies) {
        // The open copy may be a download or a moved folder: it is read where it was opened.
        const QString path = link.idHistorial == m_copy->idHistorial ? m_archivePath : link.archivePath();
        if (path.isEmpty())
            *missing << tr("%1: está en un servidor FTP").arg(link.label());
        else if (!QFileInfo::exists(path))
            *missing << tr("%1: no se encuentra %2").arg(link.label(), QDir::toNativeSeparators(path));
        paths << path;
    }
    return paths;
}

std::optional<QString> TFRestaurarCopia::catalogueKey() const
{
    // No value here is not an error: ensureKey() goes on to ask the user.
    if (!m_catalogue || !m_keys)
        return std::nullopt;
    return catalogueKeyFor(*m_set, *m_catalogue, m_copy, *m_keys);
}

/// The key of an encrypted copy: the task's, when the catalogue has one that opens it, else the user's.
bool TFRestaurarCopia::ensureKey()
{
    // The key is settled once per loaded set, so a test followed by a restore asks only once.
    if (m_password)
        return true;
    if (!m_set->encrypted()) {
        // Holding a value, whatever it is, marks the key as settled; the test and the restore
        // dereference m_password once this function returns true.
        m_password = std::string();
        return true;
    }
    if (const std::optional<QString> key = catalogueKey()) {
        m_password = key->toStdString();
        return true;
    }
    QString message = tr("La copia está encriptada y el catálogo de este equipo no tiene su llave. "
                         "Escriba la llave de la copia:");
    // Asks until a key opens the copy or the user cancels. A key is stored only after checkKey()
    // accepts it, so a mistyped one is not remembered, and its error appears in the next prompt.
    for (;;) {
        TFClaveCopia dialog(message, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const std::string key = dialog.key().toStdString();
        QString error;
        if (m_set->checkKey(key, &error)) {
            m_password = key;
            return true;
        }
        message = tr("La llave no abre la copia (%1). Escríbala otra vez:").arg(error);
    }
}

// False means stop, either because the folder is unusable or because the user declined the
// original location; the user has been shown a message in both cases.
bool TFRestaurarCopia::chooseTarget(RestoreOptions* options)
{
    options->overwrite = static_cast<zip::Overwrite>(m_sobrescribir->currentData().toInt());
    if (m_original->isChecked()) {
        // Copies keep whole paths, so the root as target stands for the places the files came
        // from. As this may replace live files, it needs a confirmation that gives their number.
        options->targetFolder = QStringLiteral("/");
        return messageBoxes().question(
            this, tr("Los %1 archivos marcados se restaurarán en su ubicación original. ¿Desea continuar?")
                      .arg(m_model->checkedFileCount()));
    }
    const QString folder = m_carpeta->text().trimmed();
    // A relative path would depend on the program's working directory, so it is refused along with
    // an empty one.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) {
        messageBoxes().error(this, tr("Elija la carpeta donde restaurar (una ruta completa)."));
        return false;
    }
    options->targetFolder = QDir::cleanPath(folder);
    return true;
}

void TFRestaurarCopia::BtnElegirCarpetaClick()
{
    TFSeleccionarCarpeta chooser(this);
    chooser.setMessage(tr("Seleccione la carpeta de destino:"));
    // The chooser starts at the folder already typed; cancelling it leaves that text untouched.
    if (!m_carpeta->text().isEmpty())
        chooser.setFolder(m_carpeta->text());
    if (chooser.exec() == QDialog::Accepted && !chooser.chosenFolder().isEmpty())
        m_carpeta->setText(QDir::toNativeSeparators(chooser.chosenFolder()));
}

void TFRestaurarCopia::BtnRestaurarClick()
{
    // Read first, so that with nothing marked the user is told before any question about target or
    // key.
    const std::vector<std::size_t> selected = m_model->checkedEntries();
    if (selected.empty()) {
        messageBoxes().information(this,
                                   tr("Marque en el árbol las carpetas y archivos que desea restaurar."));
        return;
    }
    RestoreOptions options;
    // The target comes before the key, and giving up at either ends the command before any file is
    // written.
    if (!chooseTarget(&options) || !ensureKey())
        return;
    RestoreResult result;
    TFProgresoRestauracion progress(tr("Restaurando la copia"), this);
    // The work captures local variables by reference. That holds because run() returns only once
    // the work has ended, which is also why `result` can be read right after it.
    progress.run([&](const RestoreProgressSink& sink, const RestoreCancel* cancel) {
        result = restoreEntries(*m_set, selected, *m_password, options, sink, cancel);
    });
    showResult(restoreSummary(result), result.ok());
}

void TFRestaurarCopia::BtnProbarClick()
{
    if (!ensureKey())
        return;
    ArchiveTestResult result;
    TFProgresoRestauracion progress(tr("Probando la copia"), this);
    // The test takes the whole set, not just the marked entries, so no selection is needed.
    progress.run([&](const RestoreProgressSink& sink, const RestoreCancel* cancel) {
        result = testArchives(*m_set, *m_password, TestThreads, sink, cancel);
    });
    // A cancelled test is reported as an error even with no bad entry, since part of the copy was
    // not checked.
    showResult(testSummary(result), result.bad.isEmpty() && !result.cancelled);
}

void TFRestaurarCopia::showResult(const QString& text, bool good)
{
    m_lastResult = text;
    // The label gets the summary line alone; the list of problems that may follow it goes to the
    // message box and m_lastResult.
    m_resultado->setText(text.section(QLatin1Char('\n'), 0, 0));
    if (good)
        messageBoxes().information(this, text);
    else
        messageBoxes().error(this, text);
}

} // namespace corvellan
