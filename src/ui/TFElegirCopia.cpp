/*
 * Lets the user pick what to restore in one of two ways that exclude each other. The constructor
 * groups the history into a tree in which a copy's row carries its index in the list, so a
 * selection leads straight back to m_copies. Accepting a row leaves chosenCopy() to resolve that
 * index; the file button stores a path in m_chosenArchive and accepts at once, after which
 * chosenCopy() returns nothing. Until the dialog has been accepted, chosenCopy() is empty as well.
 */
#include "ui/TFElegirCopia.h"

#include "ui/FileDialogs.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvellan {

namespace {

constexpr int CopyIndexRole = Qt::UserRole + 1;

enum Column
{
    NameColumn,
    TypeColumn,
    DateColumn,
    VolumesColumn,
    PlaceColumn,
};

} // namespace

TFElegirCopia::TFElegirCopia(const QList<HistoryCopy>& copies, QWidget* parent)
    : QDialog(parent), m_copies(copies), m_chooseFile(&TFElegirCopia::chooseWithDialog),
      m_message(new QLabel(this)), m_tree(new QTreeWidget(this)),
      m_abrirArchivo(new QPushButton(tr("Abrir archivo..."), this)),
      m_buttons(this, DialogButtons::Order::AceptarFirst, [this] { BtnAceptarClick(); })
{
    setWindowTitle(tr("Elegir la copia a restaurar"));
    m_message->setObjectName(QStringLiteral("LabelMensaje"));
    m_tree->setObjectName(QStringLiteral("ArbolCopias"));
    m_abrirArchivo->setObjectName(QStringLiteral("BtnAbrirArchivo"));
    m_message->setWordWrap(true);
    m_message->setText(copies.isEmpty()
                           ? tr("No hay copias en el historial de este equipo. Abra el archivo "
                                "de una copia (el .zip de su carpeta).")
                           : tr("Elija una copia del historial, o abra el archivo de una copia."));
    m_tree->setHeaderLabels({tr("Tarea / Copia"), tr("Tipo"), tr("Fecha"), tr("Volúmenes"), tr("Ubicación")});
    m_tree->setRootIsDecorated(true);
    m_tree->setUniformRowHeights(true);
    fillTree(copies);
    m_tree->header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    for (int column = TypeColumn; column <= PlaceColumn; ++column)
        m_tree->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    connect(m_abrirArchivo, &QPushButton::clicked, this, &TFElegirCopia::BtnAbrirArchivoClick);
    // Double-clicking accepts only while a copy is selected, so a double click on a task branch
    // with no copy selected just folds or unfolds it.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (selectedCopy() >= 0)
            BtnAceptarClick();
    });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_buttons.aceptar()->setEnabled(selectedCopy() >= 0); });
    m_buttons.aceptar()->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_abrirArchivo);
    buttons->addLayout(m_buttons.row(), 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    resize(720, 440);
}

/// One branch per task, in the order of each task's newest copy; its copies newest first below it.
void TFElegirCopia::fillTree(const QList<HistoryCopy>& copies)
{
    // Tasks are matched by idBackup, not by name, so two tasks with the same name keep separate
    // branches. The branch takes its name from the first copy met, which is the newest one.
    QHash<QString, QTreeWidgetItem*> tasks;
    for (int i = 0; i < copies.size(); ++i) {
        const HistoryCopy& copy = copies[i];
        QTreeWidgetItem* task = tasks.value(copy.idBackup);
        if (!task) {
            task = new QTreeWidgetItem(m_tree, {copy.nombre});
            // Leaving out Qt::ItemIsSelectable keeps a branch from being selected, yet it can
            // still be expanded.
            task->setFlags(Qt::ItemIsEnabled);
            tasks.insert(copy.idBackup, task);
        }
        // The position in `copies` is also the position in m_copies, because both hold the same
        // list in the same order; sorting one of them would break selectedCopy().
        task->addChild(copyItem(copy, i));
    }
    if (m_tree->topLevelItemCount() > 0)
        m_tree->topLevelItem(0)->setExpanded(true);
}

QTreeWidgetItem* TFElegirCopia::copyItem(const HistoryCopy& copy, int index) const
{
    // The volumes column adds one to a positive `parts`: 2 gives "3", while 0 gives "1".
    auto* item = new QTreeWidgetItem(
        {tr("Copia %1").arg(copy.nroBackup), copy.isIncremental() ? tr("Incremental") : tr("Completa"),
         copy.start.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
         copy.parts > 0 ? QString::number(copy.parts + 1) : QStringLiteral("1"),
         copy.onFtpSite() ? tr("Servidor FTP") : QDir::toNativeSeparators(copy.ruta)});
    item->setData(NameColumn, CopyIndexRole, index);
    return item;
}

int TFElegirCopia::selectedCopy() const
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    if (selected.isEmpty())
        return -1;
    // A row without the stored index yields an invalid QVariant, which becomes -1 rather than the
    // 0 that toInt() would give, since 0 is a real copy.
    const QVariant index = selected.constFirst()->data(NameColumn, CopyIndexRole);
    return index.isValid() ? index.toInt() : -1;
}

std::optional<HistoryCopy> TFElegirCopia::chosenCopy() const
{
    // A row may still be selected when an archive is opened, so the archive path is tested too and
    // takes precedence over the selection.
    if (result() != QDialog::Accepted || !m_chosenArchive.isEmpty() || selectedCopy() < 0)
        return std::nullopt;
    return m_copies.at(selectedCopy());
}

void TFElegirCopia::setFileChooser(FileChooser chooser)
{
    // An empty chooser restores the standard dialog, since calling an empty std::function throws.
    m_chooseFile = chooser ? std::move(chooser) : FileChooser(&TFElegirCopia::chooseWithDialog);
}

QString TFElegirCopia::chooseWithDialog(QWidget* parent)
{
    return FileDialogs::openFile(parent, tr("Abrir el archivo de una copia"),
                                 tr("Copias de seguridad (*.zip *.ZIP *.enc *.ENC);;Todos los archivos (*)"));
}

void TFElegirCopia::BtnAbrirArchivoClick()
{
    const QString path = m_chooseFile(this);
    // Cancelling the file chooser leaves this dialog open with its selection unchanged.
    if (path.isEmpty())
        return;
    m_chosenArchive = path;
    accept();
}

void TFElegirCopia::BtnAceptarClick()
{
    if (selectedCopy() >= 0)
        accept();
}

} // namespace corvellan
