#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QFrame;
class QLabel;
class QPagedPaintDevice;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace corvellan {

class SupportMail;

/// Where the error report window's "Imprimir" sends its page. The program does not link a print
/// module; the default writes a PDF (see TFrmGM_Error), and tests put their own device here.
class ErrorReportPrinter
{
public:
    virtual ~ErrorReportPrinter() = default;
    /// Starts a job: the device to paint the report on, owned by the printer until endJob, or nullptr
    /// when no job can start (the printer has told the user why).
    virtual QPagedPaintDevice* beginJob(QWidget* parent) = 0;
    /// Ends the job begun by beginJob; `painted` is false when the page could not be painted.
    virtual void endJob(QWidget* parent, bool painted) = 0;
};

/// The error report window that the application's error handler shows for an error nobody caught:
/// the error's class name and the report's lines, with commands to print or mail them.
class TFrmGM_Error : public QDialog
{
    Q_OBJECT

public:
    /// Shows `lines` ("Class: ...", "Fecha = ...", ...) for an error of class `errorClass`.
    TFrmGM_Error(const QString& errorClass, const QStringList& lines, QWidget* parent = nullptr);
    ~TFrmGM_Error() override;

    QString errorClass() const;
    /// The lines of the text area, as printed.
    QStringList lines() const;

    /// Replaces where "Imprimir" prints. The default writes "Error Corvellan <time>.pdf" into the
    /// user's documents folder and names the file in an information box.
    void setPrinter(std::unique_ptr<ErrorReportPrinter> printer);
    /// Where "&Enviar error al soporte técnico por eMail" sends the report; without one (or with one
    /// not configured) the command says that no support mail is set up.
    void setSupportMail(std::unique_ptr<SupportMail> mail);

    /// Paints the printed page on `device` in its own units: "Mensaje de Error " at 16 points at
    /// (50, 20), then each line at 10 points at x 50, from y 200 in steps of 80, going on to a new page
    /// when one is full. False when painting cannot start on the device.
    bool paintReport(QPagedPaintDevice* device) const;

protected:
    void showEvent(QShowEvent* event) override;

private Q_SLOTS:
    void BtnImprimirClick();
    void BtnEnviarClick();

private:
    QString m_errorClass;
    std::unique_ptr<ErrorReportPrinter> m_printer;
    std::unique_ptr<SupportMail> m_supportMail;
    QPlainTextEdit* m_memo = nullptr;
    QPushButton* m_btnEnviar = nullptr;
    QPushButton* m_btnCerrar = nullptr;
    QPushButton* m_btnImprimir = nullptr;
    QFrame* m_panelEnviando = nullptr;
    QProgressBar* m_progressBar = nullptr;
    bool m_placed = false;
};

} // namespace corvellan
