#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace corvellan {

class CorvellanCore;

/// The settings dialog: start-up, power-off, messages, updates, the notification account and the log
/// options. It edits the core's settings record only when accepted; the opener then saves the record.
class TFConfiguracion : public QDialog
{
    Q_OBJECT

public:
    /// Fills every control from the settings record, the task list and the two update values, and opens
    /// on the "General" page.
    explicit TFConfiguracion(CorvellanCore& core, QWidget* parent = nullptr);

    /// Chooses the log folder for "Examinar..."; a folder dialog unless a test replaces it.
    std::function<QString()> chooseFolder;

    QTabWidget* pages() const { return m_pages; }

    // The handlers.
    void BtnAceptarClick();
    void BtnEnviarEmailPruebaClick();
    void BtnExaminarClick();
    void CBNotificarClick();
    void CBAutenticacionClick();
    void CBSSLClick();
    void CBApagarClick();
    void CBGrabarLogsClick();

    static constexpr int MaxEmails = 255;
    static constexpr int MaxServidor = 100;
    static constexpr int MaxRemitente = 255;
    static constexpr int MaxUsuario = 100;
    static constexpr int MaxPassword = 80;
    static constexpr int MaxDirectorio = 255;
    static constexpr int MaxIdBackup = 8;

private:
    QWidget* buildGeneralPage();
    QWidget* buildCorreoPage();
    QWidget* buildRegistroPage();
    QCheckBox* checkBox(const QString& name, const QString& text);
    QLineEdit* lineEdit(const QString& name, int maxLength);
    QLabel* label(const QString& name, const QString& text);

    void cargar();
    void fillTaskList(const QString& selectedIdBackup);
    void guardar();
    bool onPage(QWidget* page) const;

    void applyNotificationRule();
    void applyAuthenticationRule();
    void applyLogRule();
    void applyPowerOffRule();

    CorvellanCore& m_core;
    QTabWidget* m_pages = nullptr;
    QWidget* m_pageGeneral = nullptr;
    QWidget* m_pageCorreo = nullptr;
    QWidget* m_pageRegistro = nullptr;

    QCheckBox* m_ejecutarAlInicio = nullptr;
    QCheckBox* m_iniciarComoServicio = nullptr;
    QCheckBox* m_ejecutarMinimizado = nullptr;
    QCheckBox* m_apagar = nullptr;
    QComboBox* m_tareas = nullptr;
    QCheckBox* m_apagarSoloAutomatico = nullptr;
    QCheckBox* m_mostrarMensajes = nullptr;
    QCheckBox* m_activarActualizador = nullptr;
    QCheckBox* m_wizardUpdate = nullptr;

    QCheckBox* m_notificar = nullptr;
    QLineEdit* m_emails = nullptr;
    QLabel* m_lblServidor = nullptr;
    QLineEdit* m_servidor = nullptr;
    /// The SMTP server as the settings will hold it.
    QString servidorIngresado() const;
    QLabel* m_lblPuerto = nullptr;
    QSpinBox* m_puerto = nullptr;
    QLabel* m_lblPrioridad = nullptr;
    QComboBox* m_prioridad = nullptr;
    QLabel* m_lblRemitente = nullptr;
    QLineEdit* m_remitente = nullptr;
    QCheckBox* m_ssl = nullptr;
    QCheckBox* m_autenticacion = nullptr;
    QGroupBox* m_grpAutenticacion = nullptr;
    QLineEdit* m_usuario = nullptr;
    QLineEdit* m_password1 = nullptr;
    QLineEdit* m_password2 = nullptr;
    QPushButton* m_enviarPrueba = nullptr;
    QLabel* m_enviando = nullptr;

    QCheckBox* m_grabarLogs = nullptr;
    QLineEdit* m_directorioLogs = nullptr;
    QPushButton* m_examinar = nullptr;
    QCheckBox* m_anexarAlEmail = nullptr;
    QCheckBox* m_guardarHistorico = nullptr;
    QCheckBox* m_monitorear = nullptr;
    QCheckBox* m_verificarCopias = nullptr;
    QComboBox* m_idiomaRegistros = nullptr;
    /// The stored SMTP server is the built-in placeholder: the field shows it as a hint in the
    /// window's language and stays empty, and an empty field keeps the stored value.
    bool m_servidorPorDefecto = false;
};

} // namespace corvellan
