#pragma once

#include <functional>

#include <QVariantMap>

#include <QMainWindow>
#include <QPointer>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QSystemTrayIcon;
class QTableView;
class QTableWidget;
class QTimer;

namespace corvellan {

class CorvellanCore;
class HistoryTableModel;
class TaskTableModel;
class TFBarraDeProgreso;

/// The desktop program's main window: the task list, the run history, the commands on them, the status
/// bar and the notification-area icon. The engine is the core object; this window only shows it.
class TFPrincipal : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFPrincipal(CorvellanCore& core, QWidget* parent = nullptr);
    ~TFPrincipal() override;

    /// After start-up has opened the catalogue and loaded the settings: the check marks and the tasks.
    void startUpDone();

    /// Wide enough to show every history column; the size the window opens at until the user resizes it
    /// (the screen permitting).
    QSize sizeHint() const override;

    // What the UI port shows.
    void setStatusPaneText(int pane, const QString& text, const QString& hint);
    QString statusPaneText(int pane) const;
    void setProgressStatus(qint64 done, qint64 total);
    void setProgressStatusPercent(int percent);
    void setSchedulerState(int glyph, const QString& hint);
    void setTrayState(int image, const QString& hint);
    void runStarted();
    void runFinished();
    /// Before the self-restart: the notification icon and the window go away.
    void hideForRestart();
    /// The progress window of the run in progress; nothing between runs.
    void setProgressWindow(TFBarraDeProgreso* window) { m_progressWindow = window; }

    /// Re-reads the task list and selects `idBackup` (the first task when it is gone or empty).
    void refreshTasks(const QString& idBackup = {});
    void refreshHistory();
    QString selectedIdBackup() const;
    QString selectedIdHistorial() const;
    bool historyShown() const;

    QTableView* taskGrid() const { return m_taskGrid; }
    QTableView* historyGrid() const { return m_historyGrid; }
    TaskTableModel* taskModel() const { return m_taskModel; }
    HistoryTableModel* historyModel() const { return m_historyModel; }
    QMenu* taskContextMenu() const { return m_taskMenu; }
    /// An action by its object name ("actionIniciar", ...), for the tests and the tray menu.
    QAction* action(const QString& name) const;

    /// The folder chooser of the FTP restore; empty when the user cancels. Tests replace it.
    std::function<QString()> chooseRestoreFolder;

    // The commands.
    void Nueva1Click();
    void Modificar1Click();
    void Eliminar1Click();
    void DetalleUltimaCopiaClick();
    void DuplicarClick();
    void CopiarLineaDeComandosClick();
    void ActualizarClick();
    void IniciarClick();
    void DetenerClick();
    void HistoricoClick();
    void TareasClick();
    void RestaurarCopiaClick();
    void EliminarCopiaClick();
    void DetalleDeLaCopiaClick();
    /// Opens the settings dialog on its "General" page; on "Aceptar" the settings are saved.
    void ConfiguracionClick();
    void MinimizarEnSystemTrayClick();
    void ReiniciarAplicacionClick();
    void SalirDelPrograma();
    void AyudaClick();
    void ActualizarCorvellanClick();
    void AcercaDeClick();
    void AbrirCorvellanClick();
    void EjecutarAlInicioClick();
    /// Double click on the message pane with a high trace level: the run's file list.
    void toggleFileList();

    /// The folder of the help files; the program's own folder unless a test points elsewhere.
    void setHelpFolder(const QString& folder) { m_helpFolder = folder; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The check marks that follow settings ("Ejecutar al inicio").
    void setSettingsCheckMarks();
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildViews();
    void buildStatusBar();
    void buildTray();
    void buildShortcuts();
    QSize sizeShowingEveryColumn() const;
    /// The size (and maximised state) the window had when it last closed, centred on the screen.
    void restoreWindowSize();
    void saveWindowSize() const;
    QAction* addAction(const QString& name, const QString& text, void (TFPrincipal::*handler)());
    void updateTaskMenu();
    /// The guard of the commands that must wait for a pending power-off or restart.
    bool blockedByShutdown();
    /// True (after telling why) while a run is in progress: commands that change or delete tasks, copies
    /// or the settings would pull them from under the run.
    bool blockedByRun();
    /// The commands blockedByRun() refuses, greyed out for the length of a run.
    void enableCommandsBesideRun(bool enabled);
    void notAvailableYet(const QString& what);
    /// The restore of a copy kept on an FTP site: downloaded into a folder the user picks first.
    void restaurarDesdeFtp(const QVariantMap& row);
    void showLog(const QString& fileName);
    QString findLog(const QString& fileName) const;
    void startDetached(const QString& program, const QStringList& arguments);
    /// The running program's folder, where the restore program is installed beside it.
    QString programDirectory() const;
    void fillFileList();
    int taskCount() const;
    void setTaskCommandsVisible(bool visible);

    CorvellanCore& m_core;
    TaskTableModel* m_taskModel = nullptr;
    HistoryTableModel* m_historyModel = nullptr;
    QGroupBox* m_taskGroup = nullptr;
    QGroupBox* m_historyGroup = nullptr;
    QTableView* m_taskGrid = nullptr;
    QTableView* m_historyGrid = nullptr;
    QTableWidget* m_fileList = nullptr;
    QMenu* m_taskMenu = nullptr;
    QMenu* m_historyMenu = nullptr;
    QMenu* m_trayMenu = nullptr;
    QList<QAction*> m_toolbarDividers;
    QLabel* m_pane1 = nullptr;
    QProgressBar* m_progressStatus = nullptr;
    QLabel* m_pane2 = nullptr;
    QLabel* m_alarmPane = nullptr;
    QLabel* m_clockPane = nullptr;
    QTimer* m_clockTimer = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    QPointer<TFBarraDeProgreso> m_progressWindow;
    QString m_helpFolder;
    QSize m_sizeShowingEveryColumn;
    /// Between the start and the end the run announces; the task it runs shows the running icon.
    bool m_runShown = false;
};

} // namespace corvellan
