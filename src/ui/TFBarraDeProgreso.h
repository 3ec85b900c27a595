#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace corvellan {

/// The progress window of a run (and, reshaped, of an FTP connection test or download). Its caller
/// writes the messages and bars, shows it without making it modal and lets pending events run so the
/// window repaints and "Cancelar" can be pressed. The window never touches the run itself: the caller
/// connects cancelPressed to the engine's cancel command.
class TFBarraDeProgreso : public QDialog
{
    Q_OBJECT

public:
    explicit TFBarraDeProgreso(QWidget* parent = nullptr);

    /// The caption of the frame around messages and bars (" Parcial " at first).
    void setGroupCaption(const QString& caption);
    /// The message line `line`, 1..4 (Mensaje1..Mensaje4); other lines are ignored.
    void setMessage(int line, const QString& text);
    /// Message line `line` showing a path: too long for the line, it loses its middle rather than its
    /// file name, and the whole path is the line's tooltip. message() gives the whole path.
    void setPathMessage(int line, const QString& path);
    /// The text of message line `line`, 1..4; empty for other lines.
    QString message(int line) const;

    /// RzProgressBar1: progress of the current step, 0..100 at first.
    QProgressBar* partialBar();
    /// RzProgressBar2: overall progress, 0..100 at first.
    QProgressBar* overallBar();
    /// BtnCancelar.
    QPushButton* cancelButton();
    /// RzGroupBox1, for callers that move or resize it.
    QGroupBox* groupBox();
    /// The hidden field CancelarProceso: "1" once "Cancelar" was pressed, "0" before.
    QString cancelarProceso() const;

    /// The shape used by the FTP connection test and FTP downloads: a shorter window without the
    /// overall bar. The connection test captions the button "Cerrar".
    void reshapeForFtp(bool connectionTest);

    /// The run is over: the first message shows `line` over the partial bar's place, the overall bar is
    /// full after a success, and the button, captioned "Cerrar", closes the window for good.
    void showResult(const QString& line, bool succeeded);
    /// showResult() was called: the button closes instead of cancelling.
    bool showsResult() const { return m_showsResult; }

Q_SIGNALS:
    /// "Cancelar" was pressed; by then the field reads "1", the button is disabled and the window hidden.
    void cancelPressed();

protected:
    void showEvent(QShowEvent* event) override;

private Q_SLOTS:
    void BtnCancelarClick();

private:
    QLabel* messageLabel(int line) const;

    QGroupBox* m_rzGroupBox1 = nullptr;
    QLabel* m_mensaje[4] = {};
    QProgressBar* m_rzProgressBar1 = nullptr;
    QProgressBar* m_rzProgressBar2 = nullptr;
    QPushButton* m_btnCancelar = nullptr;
    QLineEdit* m_cancelarProceso = nullptr;
    bool m_placed = false;
    bool m_showsResult = false;
    /// The whole paths of lines shown elided, by line.
    QString m_paths[4];
};

} // namespace corvellan
