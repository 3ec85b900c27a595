/*
 * Builds the main window and turns its commands into calls on the core. Actions are created first,
 * under object names, and the menus, tool bar and tray menu then share them, so hiding or
 * disabling an action shows everywhere it was placed. The task and history grids take turns in the
 * central area. A command typically checks for a shutdown or a run, takes the id of the selected
 * row, calls m_core or TaskCommands, and reloads the grid from the catalogue. runStarted() and
 * runFinished() switch the commands around a run, and closeEvent() lets the core decide between
 * ending and hiding.
 */
#include "ui/TFPrincipal.h"

#include "catalogue/MachineSettings.h"
#include "catalogue/TaskStore.h"
#include "engine/CopyDeletion.h"
#include "engine/CorvellanCore.h"
#include "engine/FileListEntry.h"
#include "engine/FileLister.h"
#include "engine/ScheduledRuns.h"
#include "engine/TaskCommands.h"
#include "engine/TaskListing.h"
#include "platform/Platform.h"
#include "platform/Registry.h"
#include "platform/ShippedFiles.h"
#include "process/ProcessState.h"
#include "copies/RunLogFiles.h"
#include "ui/GridCells.h"
#include "ui/HistoryTableModel.h"
#include "ui/EngineTexts.h"
#include "ui/Icons.h"
#include "ui/MessageBoxes.h"
#include "ui/ShutdownGuard.h"
#include "ui/TFAcercaDe.h"
#include "ui/TFBarraDeProgreso.h"
#include "ui/TFSeleccionarCarpeta.h"
#include "ui/TFConfiguracion.h"
#include "ui/TFTemplateBackup.h"
#include "ui/TFVerLog.h"
#include "ui/TaskTableModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace corvellan {

namespace {

// The window's size is the user's own: it goes with the user's settings (beside "Idioma"), not into the
// catalogue the service shares.
const QString AnchoVentanaSetting = QStringLiteral("AnchoVentana");
const QString AltoVentanaSetting = QStringLiteral("AltoVentana");
const QString VentanaMaximizadaSetting = QStringLiteral("VentanaMaximizada");

/// Icon cells show their icon centred and no text, on white or on the selection colour.
class IconCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class is not called, so whatever text the model gives for the cell stays undrawn.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QWidget* view = option.widget;
        // Without a widget in the option the cell counts as unfocused. A selected row in an
        // unfocused grid gets the white background too.
        const bool focused = view && view->hasFocus();
        painter->fillRect(option.rect, selected && focused ? option.palette.highlight() : QBrush(Qt::white));
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        if (icon.isNull())
            return;
        const QSize size(16, 16);
        // QRect::center() rounds down, and the -1 makes up for it. In a 22 by 20 cell at the
        // origin the centre is (10, 9), so the icon starts at (3, 2) and ends at (18, 17), with
        // equal margins on opposite sides.
        const QRect target(option.rect.center() - QPoint(size.width() / 2 - 1, size.height() / 2 - 1), size);
        icon.paint(painter, target);
    }
};

// `widths` has one entry per model column: 0 hides the column, 1 to 20 marks a narrow icon column,
// and more is a text width to be scaled. Columns past the end of the list keep the default width.
void setUpGrid(QTableView* grid, QAbstractItemModel* model, const QList<int>& widths)
{
    // The model is set first because the header has no sections to hide or size until then.
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->setWordWrap(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    // The widths were laid out for an 8-point font; a larger desktop font widens them alike.
    const qreal scale = std::max(1.0, grid->fontMetrics().averageCharWidth() / 5.5);
    // With an average character width of 11 the scale is 2, so a width of 140 becomes 280; with a
    // width of 5 the scale stays at 1. Icon columns get a fixed 22 pixels because their icon does
    // not grow with the font.
    for (int column = 0; column < widths.size(); ++column) {
        if (widths.at(column) == 0)
            grid->setColumnHidden(column, true);
        else if (widths.at(column) <= 20)
            grid->setColumnWidth(column, 22);
        else
            grid->setColumnWidth(column, qRound(widths.at(column) * scale));
    }
}

} // namespace

TFPrincipal::TFPrincipal(CorvellanCore& core, QWidget* parent)
    : QMainWindow(parent), m_core(core),
      m_helpFolder(shippedFilesFolder(QCoreApplication::applicationDirPath()))
{
    setObjectName(QStringLiteral("FPrincipal"));
    setWindowTitle(QStringLiteral("Corvellan"));
    setWindowIcon(Icons::program());
    // The steps below look actions up by name and use the result unchecked, so buildActions() has
    // to run before them.
    buildActions();
    buildMenus();
    buildToolBar();
    buildViews();
    buildStatusBar();
    buildTray();
    // A replaceable member, so the folder can be supplied without the dialog. An empty string
    // means the user cancelled, and restaurarDesdeFtp() then stops.
    chooseRestoreFolder = [this] {
        TFSeleccionarCarpeta chooser(this);
        chooser.setMessage(tr("Seleccione la carpeta de destino:"));
        return chooser.exec() == QDialog::Accepted ? chooser.chosenFolder() : QString();
    };
    // Runs after buildViews() because two of the shortcuts are attached to m_taskGrid.
    buildShortcuts();
    // Measured once the grids and layouts exist, and before restoreWindowSize(), which falls back
    // to this size through sizeHint().
    m_sizeShowingEveryColumn = sizeShowingEveryColumn();
    restoreWindowSize();
}

// Returns the size measured at construction, so columns the user drags later do not change the
// hint.
QSize TFPrincipal::sizeHint() const
{
    return m_sizeShowingEveryColumn;
}

// Measures the history grid, even though it is hidden at this point: its section sizes were
// already set by setUpGrid().
QSize TFPrincipal::sizeShowingEveryColumn() const
{
    const QHeaderView* header = m_historyGrid->horizontalHeader();
    int columns = 0;
    for (int column = 0; column < header->count(); ++column)
        if (!header->isSectionHidden(column))
            columns += header->sectionSize(column);
    // Beside the columns: the grid's frame and vertical scroll bar, the group's frame and both layouts'
    // margins, and a few pixels for what a style rounds up in its frames.
    const int grid = columns + 2 * m_historyGrid->frameWidth() +
                     style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_historyGrid);
    const QMargins group = m_historyGroup->layout()->contentsMargins();
    const QMargins central = centralWidget()->layout()->contentsMargins();
    const int frames = 4 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_historyGroup);
    const int width = grid + group.left() + group.right() + central.left() + central.right() + frames + 8;
    // The width has a floor of 1000: a sum of 940 gives 1000, a sum of 1180 stays. The height does
    // not depend on the content.
    return {std::max(1000, width), 600};
}

void TFPrincipal::restoreWindowSize()
{
    const Registry& hkcu = m_core.platform().hkcu;
    const QSize stored(hkcu.readInteger(MachineSettings::ProgramKey, AnchoVentanaSetting, 0),
                       hkcu.readInteger(MachineSettings::ProgramKey, AltoVentanaSetting, 0));
    // Both stored sides must be positive. Missing values are read as 0, so a first start, or a
    // half-written pair, opens at sizeHint().
    const QSize opening = stored.width() > 0 && stored.height() > 0 ? stored : sizeHint();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // Each side is limited separately: a stored 2560 by 900 on an available area of 1920 by
        // 1040 opens at 1920 by 900. This covers a size saved on a larger screen.
        resize(opening.boundedTo(available.size()));
        // Must follow resize(), since rect() has to describe the new size for the window to be
        // centred.
        move(available.center() - rect().center());
    } else {
        resize(opening);
    }
    // The maximised state is added after the normal size has been set, so that leaving it brings
    // the window back to that size.
    if (hkcu.readYesNo(MachineSettings::ProgramKey, VentanaMaximizadaSetting, false))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TFPrincipal::saveWindowSize() const
{
    // A size that cannot be kept is not worth a message while the program closes: the next start simply
    // opens at the size that shows every column.
    Registry& hkcu = m_core.platform().hkcu;
    // While maximised, size() is the size of the screen area; storing it would lose the size the
    // user gave the normal window.
    const QSize normal = isMaximized() ? normalGeometry().size() : size();
    hkcu.writeValue(MachineSettings::ProgramKey, AnchoVentanaSetting, QString::number(normal.width()));
    hkcu.writeValue(MachineSettings::ProgramKey, AltoVentanaSetting, QString::number(normal.height()));
    hkcu.writeValue(MachineSettings::ProgramKey, VentanaMaximizadaSetting,
                    isMaximized() ? QStringLiteral("1") : QStringLiteral("0"));
}

// The constructor leaves the task grid empty; this call fills it and needs the catalogue and the
// settings to be ready.
void TFPrincipal::startUpDone()
{
    setSettingsCheckMarks();
    refreshTasks();
}

TFPrincipal::~TFPrincipal() = default;

// Creates a command that calls a member function and registers it under `name`. The lambda drops
// the checked flag that triggered() sends, so handlers need no parameter. The action is returned
// so that callers can add an icon or a tooltip.
QAction* TFPrincipal::addAction(const QString& name, const QString& text, void (TFPrincipal::*handler)())
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return action;
}

// Finds an action by object name among the window's direct children, which is where addAction()
// puts it. An unknown name gives null and callers do not test for it, so a name must be spelled as
// in buildActions().
QAction* TFPrincipal::action(const QString& name) const
{
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

// Several commands have more than one action for the same handler, such as IniciarClick() with
// three. That gives each place its own text and lets one be hidden or disabled without the others.
void TFPrincipal::buildActions()
{
    QStyle* s = style();
    addAction(QStringLiteral("actionNueva"), tr("&Nueva"), &TFPrincipal::Nueva1Click)
        ->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    addAction(QStringLiteral("actionModificar"), tr("&Modificar"), &TFPrincipal::Modificar1Click)
        ->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    addAction(QStringLiteral("actionEliminar"), tr("&Eliminar"), &TFPrincipal::Eliminar1Click);
    QAction* detalle = addAction(QStringLiteral("actionDetalleUltimaCopia"), tr("Detalle &Ultima Copia"),
                                 &TFPrincipal::DetalleUltimaCopiaClick);
    detalle->setToolTip(tr("Detalle Ultima de la Ultima Copia de Seguridad  Ejecutada"));
    addAction(QStringLiteral("actionDetalleUltimaCopiaArchivo"), tr("Detalle &Ultima Copia"),
              &TFPrincipal::DetalleUltimaCopiaClick);
    addAction(QStringLiteral("actionDuplicar"), tr("&Duplicar"), &TFPrincipal::DuplicarClick);
    addAction(QStringLiteral("actionDuplicarTarea"), tr("&Duplicar Tarea"), &TFPrincipal::DuplicarClick);
    addAction(QStringLiteral("actionCopiarLinea"), tr("&Copiar Linea de Comandos al Portapapeles"),
              &TFPrincipal::CopiarLineaDeComandosClick);
    addAction(QStringLiteral("actionActualizar"), tr("&Actualizar"), &TFPrincipal::ActualizarClick)
        ->setToolTip(tr("Actualizar Tareas"));
    addAction(QStringLiteral("actionIniciar"), tr("Iniciar"), &TFPrincipal::IniciarClick)
        ->setIcon(s->standardIcon(QStyle::SP_MediaPlay));
    addAction(QStringLiteral("actionIniciarCopia"), tr("&Iniciar Copia"), &TFPrincipal::IniciarClick);
    addAction(QStringLiteral("actionIniciarCopiaDeSeguridad"), tr("&Iniciar Copia de Seguridad"),
              &TFPrincipal::IniciarClick);
    addAction(QStringLiteral("actionDetener"), tr("Detener"), &TFPrincipal::DetenerClick)
        ->setIcon(s->standardIcon(QStyle::SP_MediaStop));
    addAction(QStringLiteral("actionDetenerCopia"), tr("&Detener Copia"), &TFPrincipal::DetenerClick);
    addAction(QStringLiteral("actionHistorico"), tr("Histórico"), &TFPrincipal::HistoricoClick)
        ->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    addAction(QStringLiteral("actionTareas"), tr("Tareas"), &TFPrincipal::TareasClick)
        ->setIcon(s->standardIcon(QStyle::SP_FileDialogListView));
    addAction(QStringLiteral("actionRestaurarCopia"), tr("&Restaurar Copia"),
              &TFPrincipal::RestaurarCopiaClick);
    addAction(QStringLiteral("actionEliminarCopia"), tr("&Eliminar Copia"), &TFPrincipal::EliminarCopiaClick)
        ->setToolTip(tr("Eliminar Copia De Seguridad"));
    addAction(QStringLiteral("actionDetalleDeLaCopia"), tr("Detalle de &la Copia"),
              &TFPrincipal::DetalleDeLaCopiaClick);
    addAction(QStringLiteral("actionConfiguracion"), tr("&Configuración"), &TFPrincipal::ConfiguracionClick)
        ->setIcon(Icons::settings());
    QAction* tray = addAction(QStringLiteral("actionMinimizarEnSystemTray"), tr("&Minimizar en System Tray"),
                              &TFPrincipal::MinimizarEnSystemTrayClick);
    tray->setCheckable(true);
    // setChecked() does not emit triggered(), so the handler does not run here; it would use
    // m_tray, which buildTray() creates later.
    tray->setChecked(true);
    addAction(QStringLiteral("actionReiniciarAplicacion"), tr("R&einicar Aplicación"),
              &TFPrincipal::ReiniciarAplicacionClick);
    addAction(QStringLiteral("actionSalir"), tr("&Salir"), &TFPrincipal::SalirDelPrograma);
    addAction(QStringLiteral("actionAyuda"), tr("Ayuda"), &TFPrincipal::AyudaClick)
        ->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
    addAction(QStringLiteral("actionConsultaDeLaAyuda"), tr("&Consulta de la Ayuda"),
              &TFPrincipal::AyudaClick);
    addAction(QStringLiteral("actionActualizarCorvellan"), tr("&Actualizar Corvellan"),
              &TFPrincipal::ActualizarCorvellanClick);
    addAction(QStringLiteral("actionAcercaDe"), tr("Acerca d&e..."), &TFPrincipal::AcercaDeClick);
    addAction(QStringLiteral("actionAbrirCorvellan"), tr("&Abrir Corvellan"),
              &TFPrincipal::AbrirCorvellanClick);
    QAction* atStart = addAction(QStringLiteral("actionEjecutarAlInicio"), tr("&Ejecutar al inicio"),
                                 &TFPrincipal::EjecutarAlInicioClick);
    atStart->setCheckable(true);

    // The starting state is the task list with no run in progress, so the commands for stopping a
    // run and those for a copy in the history begin hidden.
    for (const char* hidden : {"actionDetener", "actionDetenerCopia", "actionTareas", "actionRestaurarCopia",
                               "actionDetalleDeLaCopia"})
        action(QLatin1String(hidden))->setVisible(false);
}

void TFPrincipal::buildMenus()
{
    QMenu* archivo = menuBar()->addMenu(tr("&Archivo"));
    archivo->addActions({action(QStringLiteral("actionIniciarCopia")),
                         action(QStringLiteral("actionDetenerCopia")),
                         action(QStringLiteral("actionRestaurarCopia"))});
    archivo->addSeparator();
    archivo->addActions({action(QStringLiteral("actionDetalleUltimaCopiaArchivo")),
                         action(QStringLiteral("actionDetalleDeLaCopia"))});
    archivo->addSeparator();
    archivo->addAction(action(QStringLiteral("actionConfiguracion")));
    archivo->addSeparator();
    archivo->addActions({action(QStringLiteral("actionMinimizarEnSystemTray")),
                         action(QStringLiteral("actionReiniciarAplicacion")),
                         action(QStringLiteral("actionSalir"))});

    QMenu* tareas = menuBar()->addMenu(tr("&Tareas"));
    tareas->addActions({action(QStringLiteral("actionNueva")), action(QStringLiteral("actionModificar")),
                        action(QStringLiteral("actionEliminar")),
                        action(QStringLiteral("actionDetalleUltimaCopia")),
                        action(QStringLiteral("actionDuplicar"))});
    tareas->addSeparator();
    tareas->addAction(action(QStringLiteral("actionActualizar")));

    QMenu* ayuda = menuBar()->addMenu(tr("A&yuda"));
    ayuda->addActions({action(QStringLiteral("actionConsultaDeLaAyuda")),
                       action(QStringLiteral("actionActualizarCorvellan")),
                       action(QStringLiteral("actionAcercaDe"))});

    // Has no place in the menu bar: the task grid pops it up from its context menu request.
    m_taskMenu = new QMenu(this);
    m_taskMenu->addActions(
        {action(QStringLiteral("actionModificar")), action(QStringLiteral("actionEliminar"))});
    m_taskMenu->addSeparator();
    m_taskMenu->addAction(action(QStringLiteral("actionDetalleUltimaCopia")));
    m_taskMenu->addSeparator();
    m_taskMenu->addAction(action(QStringLiteral("actionIniciarCopiaDeSeguridad")));
    m_taskMenu->addSeparator();
    m_taskMenu->addActions(
        {action(QStringLiteral("actionDuplicarTarea")), action(QStringLiteral("actionCopiarLinea"))});
    // The enabled states depend on the selection and on log files on disk, so they are worked out
    // at each opening instead of being kept up to date.
    connect(m_taskMenu, &QMenu::aboutToShow, this, &TFPrincipal::updateTaskMenu);

    m_historyMenu = new QMenu(this);
    m_historyMenu->addActions({action(QStringLiteral("actionRestaurarCopia")),
                               action(QStringLiteral("actionEliminarCopia")),
                               action(QStringLiteral("actionDetalleDeLaCopia"))});
}

void TFPrincipal::buildShortcuts()
{
    // F1 goes to one of the two help actions. The same key on both would be ambiguous, and Qt
    // would trigger neither.
    action(QStringLiteral("actionConsultaDeLaAyuda"))->setShortcut(QKeySequence(Qt::Key_F1));
    action(QStringLiteral("actionActualizar"))->setShortcut(QKeySequence(Qt::Key_F5));
    action(QStringLiteral("actionNueva"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    QAction* eliminar = action(QStringLiteral("actionEliminar"));
    eliminar->setShortcut(QKeySequence(Qt::Key_Delete));
    QAction* modificar = action(QStringLiteral("actionModificar"));
    // Return is the main key and Enter the one on the numeric keypad; Qt treats them as different
    // keys.
    modificar->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Delete and Enter act on the task list only: elsewhere they belong to the widget that has the focus.
    for (QAction* onTasks : {eliminar, modificar}) {
        // A widget shortcut works only for the widgets its action was added to, hence the
        // addAction() on the grid. The grid's custom context menu policy keeps these actions from
        // forming a menu of their own.
        onTasks->setShortcutContext(Qt::WidgetShortcut);
        m_taskGrid->addAction(onTasks);
    }
}

void TFPrincipal::buildToolBar()
{
    QToolBar* bar = addToolBar(tr("Herramientas"));
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setMovable(false);
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Separators are remembered in the order they are added. setTaskCommandsVisible() hides the
    // first three by position, those after "Nueva", "Modificar" and "Detener", so a new divider
    // before them changes which ones it hides.
    const auto divider = [&] { m_toolbarDividers << bar->addSeparator(); };
    bar->addAction(action(QStringLiteral("actionNueva")));
    divider();
    bar->addAction(action(QStringLiteral("actionModificar")));
    divider();
    bar->addAction(action(QStringLiteral("actionIniciar")));
    bar->addAction(action(QStringLiteral("actionDetener")));
    divider();
    bar->addAction(action(QStringLiteral("actionHistorico")));
    bar->addAction(action(QStringLiteral("actionTareas")));
    divider();
    bar->addAction(action(QStringLiteral("actionConfiguracion")));
    divider();
    bar->addAction(action(QStringLiteral("actionAyuda")));
    divider();
}

void TFPrincipal::buildViews()
{
    // The task group, the history group and the file list share one vertical layout; which of them
    // is visible decides who gets the space.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    m_taskGroup = new QGroupBox(tr("Tareas de \"Copias de Seguridad\""), central);
    auto* taskLayout = new QVBoxLayout(m_taskGroup);
    m_taskModel = new TaskTableModel(this);
    m_taskGrid = new QTableView(m_taskGroup);
    m_taskGrid->setObjectName(QStringLiteral("taskGrid"));
    m_taskGrid->setToolTip(tr("Lista de Tareas de \"Copias de Seguridad\""));
    // The first column is hidden and the second becomes a 22-pixel icon column; the remaining
    // widths are scaled with the font.
    setUpGrid(m_taskGrid, m_taskModel, {0, 20, 224, 220, 140, 140, 260});
    // The view does not take ownership of a column delegate, so the grid is passed as its parent
    // to have it deleted.
    m_taskGrid->setItemDelegateForColumn(TaskTableModel::Activado, new IconCellDelegate(m_taskGrid));
    taskLayout->addWidget(m_taskGrid);
    // The clicked index is not needed: the click has already made that row current, and
    // Modificar1Click() works on the current row.
    connect(m_taskGrid, &QTableView::doubleClicked, this, [this] { Modificar1Click(); });
    // For a table view the position is relative to the viewport, not to the whole widget, so
    // mapping it from the grid would shift the menu by the height of the header.
    connect(m_taskGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_taskMenu->popup(m_taskGrid->viewport()->mapToGlobal(at)); });

    m_historyGroup = new QGroupBox(tr("Registro de \"Copias de Seguridad\""), central);
    auto* historyLayout = new QVBoxLayout(m_historyGroup);
    m_historyModel = new HistoryTableModel(this);
    m_historyGrid = new QTableView(m_historyGroup);
    m_historyGrid->setObjectName(QStringLiteral("historyGrid"));
    setUpGrid(m_historyGrid, m_historyModel, {0, 0, 20, 20, 34, 160, 60, 140, 60, 140, 60, 80, 140, 160, 38});
    m_historyGrid->setItemDelegateForColumn(HistoryTableModel::Errores, new IconCellDelegate(m_historyGrid));
    m_historyGrid->setItemDelegateForColumn(HistoryTableModel::Encriptar,
                                            new IconCellDelegate(m_historyGrid));
    historyLayout->addWidget(m_historyGrid);
    connect(m_historyGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_historyMenu->popup(m_historyGrid->viewport()->mapToGlobal(at)); });
    // Hidden explicitly, so historyShown() is false from the start.
    m_historyGroup->hide();

    // Starts without rows; fillFileList() sizes and fills it when toggleFileList() is about to
    // show it.
    m_fileList = new QTableWidget(0, 5, central);
    m_fileList->setObjectName(QStringLiteral("ListadoArchivosABackapear"));
    m_fileList->setHorizontalHeaderLabels(
        {tr("Archivo"), tr("Modificado"), tr("Tamaño"), tr("Existe"), tr("Backup")});
    for (int column = 0; column < 5; ++column)
        m_fileList->setColumnWidth(column, QList<int>{480, 120, 120, 50, 80}.at(column));
    m_fileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fileList->hide();

    layout->addWidget(m_taskGroup);
    layout->addWidget(m_historyGroup);
    layout->addWidget(m_fileList);
    setCentralWidget(central);
}

void TFPrincipal::buildStatusBar()
{
    const auto pane = [this](const QString& name, int width) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(width);
        // Labels and progress bars have no double-click signal, so eventFilter() watches them
        // instead.
        label->installEventFilter(this);
        return label;
    };
    m_pane1 = pane(QStringLiteral("RzStatusPane1"), 430);
    m_progressStatus = new QProgressBar(this);
    m_progressStatus->setObjectName(QStringLiteral("RzProgressStatus1"));
    m_progressStatus->setRange(0, 100);
    m_progressStatus->setValue(0);
    m_progressStatus->setMaximumWidth(100);
    m_progressStatus->installEventFilter(this);
    m_pane2 = pane(QStringLiteral("RzStatusPane2"), 190);
    m_alarmPane = pane(QStringLiteral("StatusDeLaAlarma"), 170);
    m_alarmPane->setText(tr("Programador Desactivado"));
    m_clockPane = pane(QStringLiteral("clockPane"), 64);
    m_clockPane->setAlignment(Qt::AlignCenter);
    statusBar()->addWidget(m_pane1, 3);
    statusBar()->addWidget(m_progressStatus, 1);
    statusBar()->addWidget(m_pane2, 2);
    statusBar()->addWidget(m_alarmPane, 2);
    // A permanent widget is not covered by temporary status messages.
    statusBar()->addPermanentWidget(m_clockPane);
    m_clockTimer = new QTimer(this);
    const auto tick = [this] {
        m_clockPane->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    };
    connect(m_clockTimer, &QTimer::timeout, this, tick);
    // Called once by hand so that the clock is not blank until the timer first fires a second
    // later.
    tick();
    m_clockTimer->start(1000);
}

void TFPrincipal::buildTray()
{
    m_trayMenu = new QMenu(this);
    m_trayMenu->addAction(action(QStringLiteral("actionAbrirCorvellan")));
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(action(QStringLiteral("actionEjecutarAlInicio")));
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(action(QStringLiteral("actionSalir")));
    m_tray = new QSystemTrayIcon(Icons::tray(0), this);
    m_tray->setToolTip(tr("Corvellan \"Resguardo de Datos\""));
    m_tray->setContextMenu(m_trayMenu);
    // Trigger is a single click and DoubleClick a double one. A right click arrives with another
    // reason and is left to the context menu.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            AbrirCorvellanClick();
    });
    // Whether the icon is visible matters beyond its looks: closeEvent() hides the window only
    // when the icon is there to bring it back.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->show();
}

// ----- What the UI port shows -----

void TFPrincipal::setStatusPaneText(int pane, const QString& text, const QString& hint)
{
    // A number other than 1 selects the second pane. The scheduler's pane is set through
    // setSchedulerState().
    QLabel* label = pane == 1 ? m_pane1 : m_pane2;
    label->setText(text);
    label->setToolTip(hint);
}

// Pane 3 is the scheduler's. An unknown number gives an empty string.
QString TFPrincipal::statusPaneText(int pane) const
{
    switch (pane) {
    case 1:
        return m_pane1->text();
    case 2:
        return m_pane2->text();
    case 3:
        return m_alarmPane->text();
    default:
        return {};
    }
}

void TFPrincipal::setProgressStatus(qint64 done, qint64 total)
{
    // Multiplying before dividing keeps the fraction that integer division would drop: 3 of 8
    // gives 37, not 0. A total of zero or less shows an empty bar and avoids dividing by zero.
    setProgressStatusPercent(total > 0 ? static_cast<int>(done * 100 / total) : 0);
}

void TFPrincipal::setProgressStatusPercent(int percent)
{
    // QProgressBar ignores a value outside its range and would stay at the old one, so 120 is
    // brought down to 100 first.
    m_progressStatus->setValue(std::clamp(percent, 0, 100));
}

void TFPrincipal::setSchedulerState(int glyph, const QString& hint)
{
    // The pane shows the state; its hint adds how many tasks are scheduled.
    const qsizetype count = hint.indexOf(QStringLiteral(" ("));
    // A hint such as "X (3)" shows "X" in the pane and stays whole in the tooltip; without " ("
    // the pane shows the full hint.
    m_alarmPane->setText(count < 0 ? hint : hint.left(count));
    m_alarmPane->setToolTip(hint);
    m_alarmPane->setProperty("glyph", glyph);
}

void TFPrincipal::setTrayState(int image, const QString& hint)
{
    m_tray->setIcon(Icons::tray(image));
    // An empty hint puts the program's own tooltip back. With a text, images from 2 upward also
    // raise a notification while the icon is visible: critical for 3, a warning for the others.
    if (!hint.isEmpty()) {
        m_tray->setToolTip(hint);
        if (m_tray->isVisible() && image >= 2)
            m_tray->showMessage(QStringLiteral("Corvellan"), hint,
                                image == 3 ? QSystemTrayIcon::Critical : QSystemTrayIcon::Warning);
    } else {
        m_tray->setToolTip(tr("Corvellan \"Resguardo de Datos\""));
    }
}

void TFPrincipal::runStarted()
{
    // Set before refreshTasks(), which passes the id of the running task to the model only while
    // this flag is on.
    m_runShown = true;
    enableCommandsBesideRun(false);
    for (const char* name : {"actionIniciar", "actionIniciarCopia"})
        action(QLatin1String(name))->setVisible(false);
    for (const char* name : {"actionDetener", "actionDetenerCopia"})
        action(QLatin1String(name))->setVisible(true);
    // The reload resets the model's rows, so the selected id is read first and selected again
    // afterwards.
    refreshTasks(selectedIdBackup());
}

void TFPrincipal::runFinished()
{
    // Only the pointer is dropped here; the window is not deleted. DetenerClick() and
    // eventFilter() test it for null.
    m_progressWindow = nullptr;
    m_runShown = false;
    enableCommandsBesideRun(true);
    // A run can end while the history is showing. The start commands belong to the task list, so
    // they stay hidden in that case until TareasClick() brings them back.
    const bool tasksShown = !historyShown();
    for (const char* name : {"actionIniciar", "actionIniciarCopia"})
        action(QLatin1String(name))->setVisible(tasksShown);
    for (const char* name : {"actionDetener", "actionDetenerCopia"})
        action(QLatin1String(name))->setVisible(false);
    refreshTasks(selectedIdBackup());
    // Reading the catalogue again shows what the run recorded there. The selection moves to the
    // first row.
    if (historyShown())
        refreshHistory();
}

// ----- Grids -----

int TFPrincipal::taskCount() const
{
    return m_taskModel->rowCount();
}

// With no current row the first one counts as selected. The result is empty only when the table
// has no rows or the model holds no id for the row.
QString TFPrincipal::selectedIdBackup() const
{
    const QModelIndex current = m_taskGrid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    if (row >= m_taskModel->rowCount())
        return {};
    return m_taskModel->idBackup(row);
}

// Follows the same rule as the task grid: the first row stands in for a missing selection, and an
// empty table gives an empty id.
QString TFPrincipal::selectedIdHistorial() const
{
    const QModelIndex current = m_historyGrid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    if (row >= m_historyModel->rowCount())
        return {};
    return m_historyModel->idHistorial(row);
}

// Asks whether the group would be visible if the window were. Plain isVisible() would be false
// while the window is hidden in the tray, and runFinished() would then take the history for
// closed.
bool TFPrincipal::historyShown() const
{
    return m_historyGroup->isVisibleTo(const_cast<TFPrincipal*>(this));
}

void TFPrincipal::refreshTasks(const QString& idBackup)
{
    // The second argument tells the model which task is running; an empty string means none.
    m_taskModel->setRows(TaskListing(m_core.catalogue()).tasks(),
                         m_runShown ? m_core.runState().IdCopiaEnCurso : QString());
    // A negative row, for an id that is not in the list, becomes row 0. After a deletion, or when
    // no id is given, the first task is therefore selected.
    if (m_taskModel->rowCount() > 0)
        m_taskGrid->selectRow(std::max(0, m_taskModel->rowOf(idBackup)));
}

void TFPrincipal::refreshHistory()
{
    m_historyModel->setRows(TaskListing(m_core.catalogue()).runs());
    if (m_historyModel->rowCount() > 0)
        m_historyGrid->selectRow(0);
}

void TFPrincipal::updateTaskMenu()
{
    const bool any = taskCount() > 0;
    for (const char* name : {"actionModificar", "actionIniciarCopiaDeSeguridad", "actionRestaurarCopia"})
        action(QLatin1String(name))->setEnabled(any);
    // Deleting also waits for the run to end, whereas editing stays enabled: Modificar1Click()
    // refuses just the task being copied.
    action(QStringLiteral("actionEliminar"))->setEnabled(any && !m_runShown);
    // The detail is offered only if its log file can be found. With an empty list the search is
    // skipped.
    action(QStringLiteral("actionDetalleUltimaCopia"))
        ->setEnabled(any && !findLog(selectedIdBackup() + QStringLiteral(".log")).isEmpty());
}

// ----- Commands -----

bool TFPrincipal::blockedByShutdown()
{
    return ShutdownGuard::refuses(m_core, this);
}

// Asks the core for the run state rather than m_runShown, which just tells what this window has
// been told. When it returns true the user has already had the message, so the caller simply
// returns.
bool TFPrincipal::blockedByRun()
{
    if (!m_core.runState().CopiaEnProgreso)
        return false;
    messageBoxes().information(this, EngineTexts::translated(CorvellanCore::RunInProgressMessage));
    return true;
}

// Greys out what must wait for a run to end. This shows the user the state; deleting, settings and
// restart also call blockedByRun() in their handlers.
void TFPrincipal::enableCommandsBesideRun(bool enabled)
{
    for (const char* name : {"actionEliminar", "actionEliminarCopia", "actionConfiguracion",
                             "actionReiniciarAplicacion", "actionActualizarCorvellan"})
        action(QLatin1String(name))->setEnabled(enabled);
}

void TFPrincipal::notAvailableYet(const QString& what)
{
    messageBoxes().information(
        this, tr("%1: esta función todavía no está disponible en esta versión de Corvellan.").arg(what));
}

void TFPrincipal::Nueva1Click()
{
    if (blockedByShutdown())
        return;
    TFTemplateBackup editor(m_core, this);
    const int id = editor.NuevaTarea();
    // The editor gives a positive id for a new task; with other results the list and its selection
    // stay as they were.
    if (id > 0)
        refreshTasks(QString::number(id));
}

void TFPrincipal::Modificar1Click()
{
    if (blockedByShutdown() || taskCount() == 0)
        return;
    // Read once, before the editor opens: a run that starts or ends meanwhile reloads the grid,
    // and the refresh below must select the task that was edited.
    const QString id = selectedIdBackup();
    // The run read its task when it began and records it when it ends: an edit in between would be
    // overwritten, or would not match the copy being made.
    if (m_core.runState().CopiaEnProgreso && id == m_core.runState().IdCopiaEnCurso) {
        messageBoxes().information(
            this, tr("No se puede modificar la Tarea mientras se hace su Copia de Seguridad."));
        return;
    }
    TFTemplateBackup editor(m_core, this);
    if (editor.ModificarTarea(id))
        refreshTasks(id);
}

void TFPrincipal::Eliminar1Click()
{
    // The checks that show a message come first, and the empty list ends the command silently.
    if (blockedByShutdown() || blockedByRun() || taskCount() == 0)
        return;
    // No id is passed because the selected task is gone; the first row gets the selection.
    if (m_core.copyDeletion().deleteTask(selectedIdBackup()))
        refreshTasks();
}

// Looks for a log by file name, given the working directory and the configured log folder. Callers
// take an empty result to mean that there is no such log.
QString TFPrincipal::findLog(const QString& fileName) const
{
    return TaskCommands::buscarLog(m_core.state().workingDirectory,
                                   m_core.configuracion().LOG_DirectorioDeLosLogs, fileName);
}

// A log that is missing or cannot be opened ends the command without a message. Otherwise the file
// is read whole, and bytes that are not valid UTF-8 appear as replacement characters.
void TFPrincipal::showLog(const QString& fileName)
{
    const QString path = findLog(fileName);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    TFVerLog viewer(this);
    viewer.setText(QString::fromUtf8(file.readAll()));
    viewer.exec();
}

void TFPrincipal::DetalleUltimaCopiaClick()
{
    // The latest log of a task is named after its id alone, such as "7.log".
    if (taskCount() > 0)
        showLog(selectedIdBackup() + QStringLiteral(".log"));
}

void TFPrincipal::DetalleDeLaCopiaClick()
{
    if (m_historyModel->rowCount() == 0)
        return;
    // Logs in the history carry the copy's number as well: task 7 with copy 12 gives "7-12.log".
    // Both parts come from the catalogue row, because the grid selection supplies just the history
    // id.
    const QVariantMap row = TaskListing(m_core.catalogue()).run(selectedIdHistorial());
    showLog(row.value(QStringLiteral("Id_backup")).toString() + QLatin1Char('-') +
            row.value(QStringLiteral("Nro_backup")).toString() + QStringLiteral(".log"));
}

void TFPrincipal::DuplicarClick()
{
    if (blockedByShutdown() || taskCount() == 0)
        return;
    QString error;
    // An empty id means that the duplication failed and `error` says why; otherwise it is the new
    // task's id, which the refresh selects.
    const QString id =
        TaskCommands::duplicarTarea(m_core.catalogue(), selectedIdBackup(), &error,
                                    tr("Copia", "the word after the name of a duplicated task"));
    if (id.isEmpty()) {
        m_core.errorHandler().AppException(QStringLiteral("EDatabaseError"), error);
        return;
    }
    refreshTasks(id);
}

void TFPrincipal::CopiarLineaDeComandosClick()
{
    if (taskCount() > 0)
        QGuiApplication::clipboard()->setText(
            TaskCommands::lineaDeComandos(m_core.desktopProgramPath(), selectedIdBackup()));
}

void TFPrincipal::ActualizarClick()
{
    if (taskCount() > 0)
        refreshTasks(selectedIdBackup());
}

void TFPrincipal::IniciarClick()
{
    // The start and stop commands are not switched here but in runStarted(), so runs begun in
    // other ways change the window alike.
    m_core.startTaskByHand(selectedIdBackup());
}

void TFPrincipal::DetenerClick()
{
    // Presses the progress window's own cancel button, so stopping from here follows the same path
    // as cancelling there. Without that window the command does nothing.
    if (m_core.runState().CopiaEnProgreso && m_progressWindow)
        m_progressWindow->cancelButton()->click();
}

// Switches the commands between the two views: true for the task list, false for the history. The
// grids themselves are shown and hidden by the callers.
void TFPrincipal::setTaskCommandsVisible(bool visible)
{
    for (const char* name : {"actionNueva", "actionModificar", "actionEliminar", "actionIniciar",
                             "actionIniciarCopia", "actionDetalleUltimaCopiaArchivo", "actionHistorico"})
        action(QLatin1String(name))->setVisible(visible);
    for (const char* name : {"actionDetener", "actionDetenerCopia"})
        action(QLatin1String(name))->setVisible(false);
    for (const char* name : {"actionTareas", "actionDetalleDeLaCopia", "actionRestaurarCopia"})
        action(QLatin1String(name))->setVisible(!visible);
    // Goes with the order in which buildToolBar() recorded the dividers; without this, separators
    // would be left standing beside hidden buttons.
    for (int i = 0; i < 3; ++i)
        m_toolbarDividers.at(i)->setVisible(visible);
}

void TFPrincipal::HistoricoClick()
{
    if (m_core.runState().CopiaEnProgreso)
        return;
    // Filled before it is shown, so the grid appears with its rows already in place.
    refreshHistory();
    m_taskGroup->hide();
    m_historyGroup->show();
    setTaskCommandsVisible(false);
}

void TFPrincipal::TareasClick()
{
    // Emptying the model also disarms the history commands: restoring, deleting and viewing a copy
    // all return when it has no rows.
    m_historyModel->setRows({});
    m_historyGroup->hide();
    m_taskGroup->show();
    setTaskCommandsVisible(true);
}

QString TFPrincipal::programDirectory() const
{
    // The path the process recorded, not QCoreApplication's: the two agree in the real program, and a
    // test gives its window a program folder of its own.
    return QFileInfo(m_core.state().programPath).absolutePath();
}

void TFPrincipal::startDetached(const QString& program, const QStringList& arguments)
{
    // Checked beforehand to tell a missing or non-executable program from one that exists but
    // fails to start. Once started it is detached and goes on running after this window closes.
    if (!QFileInfo(program).isExecutable()) {
        messageBoxes().error(this, tr("No se encuentra el programa de restauración %1").arg(program));
        return;
    }
    if (!QProcess::startDetached(program, arguments))
        messageBoxes().error(this, tr("No se pudo iniciar el programa de restauración %1").arg(program));
}

void TFPrincipal::RestaurarCopiaClick()
{
    if (m_historyModel->rowCount() == 0)
        return;
    const QVariantMap row = TaskListing(m_core.catalogue()).run(selectedIdHistorial());
    // A copy on an FTP server has to be downloaded before the restore program can open it. For
    // other destinations the launch is built from the row directly.
    if (TaskStore::destinationOf(row.value(QStringLiteral("Destino"))) == Task::Destination::Ftp) {
        restaurarDesdeFtp(row);
        return;
    }
    const TaskCommands::Launch launch =
        TaskCommands::restaurarCopia(programDirectory(), m_core.state().workingDirectory, row);
    startDetached(launch.program, launch.arguments);
}

void TFPrincipal::restaurarDesdeFtp(const QVariantMap& row)
{
    if (!messageBoxes().question(this, tr("La \"Copia de Seguridad\" que desea Restaurar, se encuentra en un "
                                          "servidor FTP.\n¿ Desea descargarlo ahora ?")))
        return;
    // Asked before the transfer begins, so cancelling here costs nothing and leaves no file
    // behind.
    const QString folder = chooseRestoreFolder();
    if (folder.isEmpty())
        return;
    const QString fileName = row.value(QStringLiteral("Filename")).toString();
    if (!m_core.downloadFtpCopyOf(row, folder)) {
        messageBoxes().error(this, tr("No se pudo bajar el Archivo desde el servidor FTP"));
        return;
    }
    // The restore program gets the downloaded file as its single argument: folder "/tmp/r" and
    // Filename "a.zip" give "/tmp/r/a.zip". This relies on the download keeping the row's
    // Filename.
    startDetached(TaskCommands::restoreProgramPath(programDirectory(), m_core.state().workingDirectory),
                  {QDir(folder).filePath(fileName)});
}

void TFPrincipal::EliminarCopiaClick()
{
    if (blockedByRun() || m_historyModel->rowCount() == 0)
        return;
    // The list is reloaded only after a deletion that succeeded, and the selection then goes to
    // the first row.
    if (m_core.copyDeletion().deleteCopy(selectedIdHistorial()))
        refreshHistory();
}

void TFPrincipal::ConfiguracionClick()
{
    if (blockedByShutdown() || blockedByRun())
        return;
    // corvellanctl may have changed the settings since they were read: the dialog shows them as stored.
    QString readError;
    // A failed read is reported but does not stop the command: the dialog then opens with the
    // settings held in memory.
    if (!m_core.reloadSettings(&readError))
        m_core.errorHandler().AppException(QStringLiteral("ESettingsError"), readError);
    TFConfiguracion dialog(m_core, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The tray menu shows one of the settings, so its check mark is brought into line before
    // saving, whether or not the save succeeds.
    setSettingsCheckMarks();
    QString error;
    if (!m_core.saveSettings(&error))
        messageBoxes().error(this, error);
}

void TFPrincipal::setSettingsCheckMarks()
{
    // setChecked() does not emit triggered(), so this does not call EjecutarAlInicioClick(), which
    // would invert the setting again.
    action(QStringLiteral("actionEjecutarAlInicio"))->setChecked(m_core.configuracion().EjecutarAlInicio);
}

void TFPrincipal::MinimizarEnSystemTrayClick()
{
    // Qt flips a checkable action before it emits triggered(), so this is already the new state.
    const bool on = action(QStringLiteral("actionMinimizarEnSystemTray"))->isChecked();
    // Turning the icon off also changes what closing does: closeEvent() then minimises the window
    // instead of hiding it.
    m_tray->setVisible(on && QSystemTrayIcon::isSystemTrayAvailable());
}

void TFPrincipal::ReiniciarAplicacionClick()
{
    if (blockedByShutdown() || blockedByRun())
        return;
    m_core.powerOffOrRestart().ReiniciarPrograma();
}

// Puts the window away without closing it, so closeEvent() is not involved; the size it would have
// stored is saved here instead.
void TFPrincipal::hideForRestart()
{
    saveWindowSize();
    m_tray->hide();
    hide();
}

void TFPrincipal::SalirDelPrograma()
{
    // Has to come before close(), which runs closeEvent() at once; there closeProgram() decides
    // whether the program ends or the window just goes out of sight.
    m_core.requestProgramEnd();
    close();
}

void TFPrincipal::AyudaClick()
{
    // Languages other than Spanish get the English help, so a German desktop opens
    // "help/corvellan_en.html".
    const QString language =
        QLocale().language() == QLocale::Spanish ? QStringLiteral("es") : QStringLiteral("en");
    const QString help = QDir(m_helpFolder).filePath(QStringLiteral("help/corvellan_%1.html").arg(language));
    // A missing file and a viewer that cannot be started give the same message; the path in it
    // helps to tell them apart.
    if (!QFileInfo::exists(help) || !QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        messageBoxes().error(this, tr("No se encuentra el archivo de ayuda %1").arg(help));
}

void TFPrincipal::ActualizarCorvellanClick()
{
    if (blockedByShutdown())
        return;
    notAvailableYet(tr("Actualizar Corvellan"));
}

void TFPrincipal::AcercaDeClick()
{
    Registry& hklm = m_core.platform().hklm;
    // Read at each opening from the machine's settings, with the built-in default when no value is
    // stored.
    const QString email = hklm.readText(MachineSettings::ProgramKey, MachineSettings::ContactoEmail,
                                        MachineSettings::ContactoEmailDefault);
    const QString web = hklm.readText(MachineSettings::ProgramKey, MachineSettings::SitioWeb,
                                      MachineSettings::SitioWebDefault);
    TFAcercaDe about(email, web, this);
    about.exec();
}

void TFPrincipal::AbrirCorvellanClick()
{
    // Brings the window back from the tray or from the task bar. Showing it is not enough when
    // other windows cover it, so it is also raised and given the focus.
    showNormal();
    raise();
    activateWindow();
}

void TFPrincipal::EjecutarAlInicioClick()
{
    // The setting is the reference, not the check mark: it is inverted first and the mark is then
    // set from it, which keeps the two equal even if they had drifted apart.
    m_core.configuracion().EjecutarAlInicio = !m_core.configuracion().EjecutarAlInicio;
    action(QStringLiteral("actionEjecutarAlInicio"))->setChecked(m_core.configuracion().EjecutarAlInicio);
}

void TFPrincipal::fillFileList()
{
    const FileList& files = m_core.fileLister().ListadoArchivosABackapear();
    // The rows must exist before they are filled, because setItem() does nothing for a row outside
    // the table. The table owns the items and deletes those it replaces.
    m_fileList->setRowCount(static_cast<int>(files.size()));
    int row = 0;
    for (const FileListEntry& entry : files) {
        const QStringList cells = {entry.path, entry.modified, GridCells::withThousands(entry.size),
                                   entry.exists ? tr("Si") : tr("No"), entry.backup ? tr("Si") : tr("No")};
        for (int column = 0; column < cells.size(); ++column)
            m_fileList->setItem(row, column, new QTableWidgetItem(cells.at(column)));
        ++row;
    }
}

void TFPrincipal::toggleFileList()
{
    // The list is a debugging aid and opens from level 5 upward.
    if (m_core.state().nivelDebug <= 4)
        return;
    // The phase is recognised by the text in the pane, so this literal has to match what
    // setStatusPaneText() is given for it.
    if (m_pane2->text() == QLatin1String("Procesando listado de archivos...")) {
        // The run's thread is filling the list right now: it is shown once the run has ended.
        m_fileList->hide();
        return;
    }
    if (m_core.runState().CopiaEnProgreso) {
        m_fileList->hide();
        return;
    }
    if (m_fileList->isVisible()) {
        m_fileList->hide();
        // Closing the list returns to the view that was there: the task group comes back unless
        // the history is showing.
        m_taskGroup->setVisible(!historyShown());
    } else {
        // Reached only with no run in progress, so the lister's list is not being changed while it
        // is copied into the table.
        fillFileList();
        m_taskGroup->hide();
        m_fileList->show();
    }
}

// ----- Window events -----

bool TFPrincipal::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the double click. Double clicks on the other panes, and on the
    // progress bar outside a run, go on to the base class.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_pane1) {
            m_core.scheduledRuns().ActualizarEstadoProximo();
            return true;
        }
        if (watched == m_progressStatus && m_core.runState().CopiaEnProgreso) {
            // The preference is recorded even if no progress window exists at the moment, hence
            // the separate null test.
            m_core.setMostrarProgreso(true);
            if (m_progressWindow)
                m_progressWindow->show();
            return true;
        }
        if (watched == m_pane2) {
            toggleFileList();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFPrincipal::closeEvent(QCloseEvent* event)
{
    // Saved before the core is asked, so the size is kept both when the program ends and when the
    // window is only put away.
    saveWindowSize();
    if (m_core.closeProgram()) {
        m_tray->hide();
        event->accept();
        // Ends the event loop explicitly, so the exit does not depend on this being the last open
        // window.
        QCoreApplication::quit();
        return;
    }
    // Refusing the event keeps the window and the program alive; AbrirCorvellanClick() can show
    // the same window again.
    event->ignore();
    // Without a notification area to come back from, the window is only minimised.
    if (m_tray->isVisible())
        hide();
    else
        showMinimized();
}

} // namespace corvellan
