#include "ui/TFVerLog.h"

#include "ui/FileDialogs.h"
#include "ui/MessageBoxes.h"

#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>

namespace corvellan {

namespace {

// The placement rule counts in an outer window size, frame and menu bar included. Adding this
// allowance to our client area below the menu bar turns the rule into 10-pixel margins, with the
// buttons' right edge under the text area's and a 7-pixel gap between text area and buttons.
constexpr int kOuterAllowanceWidth = 4;
constexpr int kOuterAllowanceHeight = 50;
constexpr int kMemoLeft = 10;
constexpr int kMemoTop = 8;
constexpr QSize kButtonSize(75, 25);

} // namespace

TFVerLog::TFVerLog(QWidget* parent) : QDialog(parent), m_chooseFileName(&TFVerLog::chooseWithDialog)
{
    setWindowTitle(tr("Ver Detalle de la Copia"));

    m_menuBar = new QMenuBar(this);
    QMenu* archivo = m_menuBar->addMenu(tr("Archivo"));
    QAction* guardarComo = archivo->addAction(tr("Guardar como..."));
    guardarComo->setObjectName(QStringLiteral("GuardarComo"));
    connect(guardarComo, &QAction::triggered, this, &TFVerLog::GuardarClick);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    m_btnGuardar = new QPushButton(tr("Guardar"), this);
    m_btnGuardar->setObjectName(QStringLiteral("BtnGuardar"));
    m_btnGuardar->resize(kButtonSize);
    m_btnGuardar->setAutoDefault(false);
    connect(m_btnGuardar, &QPushButton::clicked, this, &TFVerLog::GuardarClick);

    m_btnCerrar = new QPushButton(tr("Cerrar"), this);
    m_btnCerrar->setObjectName(QStringLiteral("BtnCerrar"));
    m_btnCerrar->resize(kButtonSize);
    m_btnCerrar->setDefault(true);
    connect(m_btnCerrar, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumSize(320, 200);
    resize(680, 460);
}

void TFVerLog::setText(const QString& text)
{
    m_text = text;
    m_memo->setPlainText(text);
}

QString TFVerLog::text() const
{
    return m_text;
}

void TFVerLog::setFileNameChooser(FileNameChooser chooser)
{
    m_chooseFileName = chooser ? std::move(chooser) : FileNameChooser(&TFVerLog::chooseWithDialog);
}

QString TFVerLog::chooseWithDialog(QWidget* parent)
{
    QFileDialog dialog(parent, tr("Log Corvellan - Guardar como..."));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // Qt reads patterns separated by blanks; the name before the brackets keeps the original wording.
    dialog.setNameFilter(QStringLiteral("*.txt;*.log (*.txt *.log)"));
    FileDialogs::showInLanguage(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void TFVerLog::GuardarClick()
{
    const QString path = m_chooseFileName(this);
    if (!path.isEmpty())
        saveTo(path);
}

bool TFVerLog::saveTo(const QString& path)
{
    QSaveFile file(path);
    const QByteArray bytes = m_text.toUtf8();
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    messageBoxes().error(this, tr("No se pudo guardar el archivo \"%1\": %2")
                                   .arg(QDir::toNativeSeparators(path), file.errorString()));
    return false;
}

void TFVerLog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int menuHeight = m_menuBar->sizeHint().height();
    m_menuBar->setGeometry(0, 0, width(), menuHeight);
    const int w = width() + kOuterAllowanceWidth;
    const int h = height() - menuHeight + kOuterAllowanceHeight;
    m_memo->setGeometry(kMemoLeft, menuHeight + kMemoTop, w - 24, h - 100);
    m_btnCerrar->move(w - 89, menuHeight + h - 85);
    m_btnGuardar->move(w - 171, menuHeight + h - 85);
}

} // namespace corvellan
