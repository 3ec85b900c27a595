#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QMenuBar;
class QPlainTextEdit;
class QPushButton;

namespace corvellan {

/// The log viewer: shows the text of one run log, read-only, and saves it under a name the user
/// chooses. The caller loads the text and shows the viewer modally.
class TFVerLog : public QDialog
{
    Q_OBJECT

public:
    /// Asks for the file to save to; an empty name means the user cancelled.
    using FileNameChooser = std::function<QString(QWidget* parent)>;

    explicit TFVerLog(QWidget* parent = nullptr);

    /// The text shown and saved; it is saved exactly as given, whatever the text area makes of it.
    void setText(const QString& text);
    QString text() const;

    /// Replaces the save dialog (tests save without a modal dialog).
    void setFileNameChooser(FileNameChooser chooser);

    /// Writes the text to `path` in UTF-8; a failure is shown in an error box. True when written.
    bool saveTo(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private Q_SLOTS:
    /// "Guardar" and "Archivo" → "Guardar como...".
    void GuardarClick();

private:
    static QString chooseWithDialog(QWidget* parent);

    QString m_text;
    FileNameChooser m_chooseFileName;
    QMenuBar* m_menuBar = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QPushButton* m_btnGuardar = nullptr;
    QPushButton* m_btnCerrar = nullptr;
};

} // namespace corvellan
