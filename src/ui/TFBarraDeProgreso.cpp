#include "ui/TFBarraDeProgreso.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace corvellan {

namespace {

// The window keeps the original's fixed pixel layout: callers reshape it by moving and resizing its
// elements (the FTP shape below), which only works against known positions.
constexpr int kWidth = 400;
constexpr int kHeight = 196;
constexpr QRect kGroup(8, 6, 384, 148);
constexpr int kInnerLeft = 12;
constexpr int kInnerWidth = 360;
constexpr int kLineHeight = 17;
constexpr int kBarHeight = 18;
constexpr int kMessageTops[4] = {20, 58, 82, 120};
constexpr int kBar1Top = 38;
constexpr int kBar2Top = 100;
constexpr QRect kButton(162, 162, 75, 25);

// The FTP shape's numbers are those of the original window, whose height counted its caption and
// frame (about 30 pixels of a fixed dialog frame); ours count the client area only.
constexpr int kFtpButtonTop = 100;
constexpr int kFtpGroupHeight = 81;
constexpr int kFtpWindowHeight = 164;
constexpr int kOriginalFrameHeight = 30;

} // namespace

TFBarraDeProgreso::TFBarraDeProgreso(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setWindowTitle(tr("Estado de la \"Copia de Seguridad\""));
    setModal(false);

    m_rzGroupBox1 = new QGroupBox(tr(" Parcial "), this);
    m_rzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    m_rzGroupBox1->setGeometry(kGroup);

    for (int i = 0; i < 4; ++i) {
        m_mensaje[i] = new QLabel(m_rzGroupBox1);
        m_mensaje[i]->setObjectName(QStringLiteral("Mensaje%1").arg(i + 1));
        m_mensaje[i]->setGeometry(kInnerLeft, kMessageTops[i], kInnerWidth, kLineHeight);
        m_mensaje[i]->setTextFormat(Qt::PlainText);
    }

    const auto makeBar = [this](const char* name, int top) {
        auto* bar = new QProgressBar(m_rzGroupBox1);
        bar->setObjectName(QLatin1String(name));
        bar->setGeometry(kInnerLeft, top, kInnerWidth, kBarHeight);
        bar->setRange(0, 100);
        bar->setValue(0);
        return bar;
    };
    m_rzProgressBar1 = makeBar("RzProgressBar1", kBar1Top);
    m_rzProgressBar2 = makeBar("RzProgressBar2", kBar2Top);

    m_btnCancelar = new QPushButton(tr("Cancelar"), this);
    m_btnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    m_btnCancelar->setGeometry(kButton);
    m_btnCancelar->setAutoDefault(false);
    connect(m_btnCancelar, &QPushButton::clicked, this, &TFBarraDeProgreso::BtnCancelarClick);

    // Kept as a hidden field beside the button, where callers of the original looked for it.
    m_cancelarProceso = new QLineEdit(QStringLiteral("0"), this);
    m_cancelarProceso->setObjectName(QStringLiteral("CancelarProceso"));
    m_cancelarProceso->setGeometry(kButton.right() + 8, kButton.top(), 40, kButton.height());
    m_cancelarProceso->hide();

    setFixedSize(kWidth, kHeight);
}

void TFBarraDeProgreso::setGroupCaption(const QString& caption)
{
    m_rzGroupBox1->setTitle(caption);
}

QLabel* TFBarraDeProgreso::messageLabel(int line) const
{
    return line >= 1 && line <= 4 ? m_mensaje[line - 1] : nullptr;
}

void TFBarraDeProgreso::setMessage(int line, const QString& text)
{
    if (QLabel* label = messageLabel(line)) {
        m_paths[line - 1].clear();
        label->setToolTip(QString());
        label->setText(text);
    }
}

void TFBarraDeProgreso::setPathMessage(int line, const QString& path)
{
    if (QLabel* label = messageLabel(line)) {
        m_paths[line - 1] = path;
        label->setToolTip(path);
        label->setText(label->fontMetrics().elidedText(path, Qt::ElideMiddle, label->width()));
    }
}

QString TFBarraDeProgreso::message(int line) const
{
    const QLabel* label = messageLabel(line);
    if (!label)
        return QString();
    return m_paths[line - 1].isEmpty() ? label->text() : m_paths[line - 1];
}

QProgressBar* TFBarraDeProgreso::partialBar()
{
    return m_rzProgressBar1;
}

QProgressBar* TFBarraDeProgreso::overallBar()
{
    return m_rzProgressBar2;
}

QPushButton* TFBarraDeProgreso::cancelButton()
{
    return m_btnCancelar;
}

QGroupBox* TFBarraDeProgreso::groupBox()
{
    return m_rzGroupBox1;
}

QString TFBarraDeProgreso::cancelarProceso() const
{
    return m_cancelarProceso->text();
}

void TFBarraDeProgreso::reshapeForFtp(bool connectionTest)
{
    m_btnCancelar->move(m_btnCancelar->x(), kFtpButtonTop);
    if (connectionTest)
        m_btnCancelar->setText(tr("Cerrar"));
    m_cancelarProceso->move(m_cancelarProceso->x(), kFtpButtonTop);
    m_rzGroupBox1->resize(m_rzGroupBox1->width(), kFtpGroupHeight);
    m_rzProgressBar2->hide();
    setFixedSize(width(), kFtpWindowHeight - kOriginalFrameHeight);
}

void TFBarraDeProgreso::showResult(const QString& line, bool succeeded)
{
    m_showsResult = true;
    QLabel* result = m_mensaje[0];
    // A failure's reason names a file and a path: it gets the two lines the partial bar leaves free.
    result->setGeometry(kInnerLeft, kMessageTops[0], kInnerWidth, kBar1Top + kBarHeight - kMessageTops[0]);
    result->setWordWrap(true);
    setMessage(1, line);
    result->setToolTip(line);
    m_rzProgressBar1->hide();
    if (succeeded)
        m_rzProgressBar2->setValue(m_rzProgressBar2->maximum());
    m_btnCancelar->setText(tr("Cerrar"));
    m_btnCancelar->setEnabled(true);
    setAttribute(Qt::WA_DeleteOnClose);
}

void TFBarraDeProgreso::showEvent(QShowEvent* event)
{
    // Centred on the screen even when a parent is given, and only the first time: a window shown
    // again during the run stays where the user left it.
    if (!m_placed) {
        m_placed = true;
        if (const QScreen* where = screen())
            move(where->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TFBarraDeProgreso::BtnCancelarClick()
{
    if (m_showsResult) {
        close();
        return;
    }
    m_cancelarProceso->setText(QStringLiteral("1"));
    m_btnCancelar->setEnabled(false);
    hide();
    Q_EMIT cancelPressed();
}

} // namespace corvellan
