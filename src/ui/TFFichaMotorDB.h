#pragma once

#include "dbdump/SheetFields.h"

#include <QDialog>
#include <QVariantMap>

#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class QWidget;

namespace corvellan {

/// The connection sheet of one database of a database task: engine, server, database, account and, for
/// MS SQL, the connection string; it can test the connection. It edits a motordb row whose PassDB is in
/// plain text (the editor scrambles it after "Aceptar").
class TFFichaMotorDB : public QDialog
{
    Q_OBJECT

public:
    /// `databaseKeyText` scrambles the password item of the connection string; the service program
    /// (`service`) lists no PostgreSQL.
    TFFichaMotorDB(const QVariantMap& row, QString databaseKeyText, bool service = false,
                   QWidget* parent = nullptr);

    /// The row as the controls hold it.
    QVariantMap row() const;

    /// The connection-string editor of "...": edits a plain string; the unchanged string on cancel.
    std::function<QString(const QString& plainConnectionString)> editConnectionString;

    void RzMotorDBChange();
    void RGTipoConexionClick();
    void cbAuthWindowsClick();
    void BtnAceptarClick();
    void BtnAsistenteClick();
    void RzBitBtn1Click();

private:
    QWidget* buildTipoConexionPanel();
    QWidget* buildDatosPanel();
    QWidget* buildCadenaPanel();
    QWidget* buildAuthPanel();
    QWidget* buildUsuarioPanel();
    /// Which panels show, and in which order, for the engine.
    void arrangePanels();
    void loadRow(const QVariantMap& row);
    int tipoConexion() const;
    void setTipoConexion(int tipo);
    SheetFields fields() const;
    void showFields(const SheetFields& fields);

    QString m_databaseKeyText;
    bool m_service;
    QVariantMap m_row;

    QVBoxLayout* m_panels = nullptr;
    QWidget* m_panelTipo = nullptr;
    QWidget* m_panelDatos = nullptr;
    QWidget* m_panelCadena = nullptr;
    QWidget* m_panelAuth = nullptr;
    QWidget* m_panelUsuario = nullptr;
    QComboBox* m_motor = nullptr;
    QButtonGroup* m_tipo = nullptr;
    QLabel* m_lblServidor = nullptr;
    QLineEdit* m_servidor = nullptr;
    QSpinBox* m_puerto = nullptr;
    QLineEdit* m_nombre = nullptr;
    QLineEdit* m_cadena = nullptr;
    QCheckBox* m_authWindows = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_pass1 = nullptr;
    QLineEdit* m_pass2 = nullptr;
};

} // namespace corvellan
