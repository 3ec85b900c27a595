#include "ui/TFrmGM_Error.h"

#include "notify/SupportMail.h"
#include "ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

namespace corvellan {

namespace {

// The page's coordinates were made for a printer of about 600 dots per inch: at that resolution a
// 10-point line is some 80 units high, so the 80-unit step neither overlaps nor gapes.
constexpr int kPdfResolution = 600;
constexpr int kLeft = 50;
constexpr int kTitleTop = 20;
constexpr int kFirstLineTop = 200;
constexpr int kLineStep = 80;

class PdfErrorReportPrinter : public ErrorReportPrinter
{
public:
    QPagedPaintDevice* beginJob(QWidget* parent) override
    {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty())
            folder = QDir::homePath();
        if (!QDir().mkpath(folder)) {
            messageBoxes().error(
                parent, TFrmGM_Error::tr("No se pudo crear la carpeta \"%1\" para imprimir el error.")
                            .arg(QDir::toNativeSeparators(folder)));
            return nullptr;
        }
        m_path = QDir(folder).filePath(
            QStringLiteral("Error Corvellan %1.pdf")
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"))));
        m_writer = std::make_unique<QPdfWriter>(m_path);
        m_writer->setResolution(kPdfResolution);
        m_writer->setPageSize(QPageSize(QPageSize::A4));
        // A printer's coordinates start at its printable area, a few millimetres in from the edge;
        // without margins the PDF would put the text right against the paper's edge.
        m_writer->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        m_writer->setTitle(QStringLiteral("Error Corvellan"));
        m_writer->setCreator(QStringLiteral("Corvellan"));
        return m_writer.get();
    }

    void endJob(QWidget* parent, bool painted) override
    {
        m_writer.reset();
        const QString shown = QDir::toNativeSeparators(m_path);
        if (painted) {
            messageBoxes().information(
                parent, TFrmGM_Error::tr("El error se imprimió en el archivo \"%1\".").arg(shown));
        } else {
            QFile::remove(m_path);
            messageBoxes().error(
                parent, TFrmGM_Error::tr("No se pudo imprimir el error en el archivo \"%1\".").arg(shown));
        }
    }

private:
    std::unique_ptr<QPdfWriter> m_writer;
    QString m_path;
};

// The original placed text by its top edge; QPainter places it by its baseline.
void drawTextAt(QPainter& painter, int x, int top, const QString& text)
{
    painter.drawText(QPoint(x, top + painter.fontMetrics().ascent()), text);
}

} // namespace

TFrmGM_Error::TFrmGM_Error(const QString& errorClass, const QStringList& lines, QWidget* parent)
    : QDialog(parent), m_errorClass(errorClass), m_printer(std::make_unique<PdfErrorReportPrinter>())
{
    setWindowTitle(tr("Error"));

    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("PanelSuperior"));
    band->setAutoFillBackground(true);
    QPalette bandPalette = band->palette();
    bandPalette.setColor(QPalette::Window, Qt::white);
    band->setPalette(bandPalette);

    auto* picture = new QLabel(band);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(QSize(40, 40)));
    auto* intro = new QLabel(tr("Se ha producido un error en el sistema del tipo"), band);
    auto* className = new QLabel(errorClass, band);
    className->setObjectName(QStringLiteral("LblClase"));
    className->setTextFormat(Qt::PlainText);
    className->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont classFont = className->font();
    classFont.setBold(true);
    classFont.setPointSizeF(classFont.pointSizeF() * 1.2);
    className->setFont(classFont);

    auto* bandText = new QVBoxLayout;
    bandText->addWidget(intro);
    bandText->addWidget(className);
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(14, 12, 14, 12);
    bandLayout->setSpacing(14);
    bandLayout->addWidget(picture, 0, Qt::AlignTop);
    bandLayout->addLayout(bandText, 1);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setReadOnly(true);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette memoPalette = m_memo->palette();
    memoPalette.setColor(QPalette::Base, QColor(0xff, 0xff, 0xe1));
    memoPalette.setColor(QPalette::Text, Qt::black);
    m_memo->setPalette(memoPalette);
    m_memo->setPlainText(lines.join(QLatin1Char('\n')));

    m_panelEnviando = new QFrame(this);
    m_panelEnviando->setObjectName(QStringLiteral("PanelEnviando"));
    m_panelEnviando->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* sending = new QLabel(tr("Enviando Mensaje..."), m_panelEnviando);
    m_progressBar = new QProgressBar(m_panelEnviando);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    auto* panelLayout = new QHBoxLayout(m_panelEnviando);
    panelLayout->addWidget(sending);
    panelLayout->addWidget(m_progressBar, 1);
    m_panelEnviando->hide();

    m_btnEnviar = new QPushButton(tr("&Enviar error al soporte técnico por eMail"), this);
    m_btnEnviar->setObjectName(QStringLiteral("BtnEnviar"));
    m_btnEnviar->setAutoDefault(false);
    connect(m_btnEnviar, &QPushButton::clicked, this, &TFrmGM_Error::BtnEnviarClick);
    m_btnImprimir = new QPushButton(tr("Imprimir"), this);
    m_btnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    m_btnImprimir->setAutoDefault(false);
    connect(m_btnImprimir, &QPushButton::clicked, this, &TFrmGM_Error::BtnImprimirClick);
    m_btnCerrar = new QPushButton(tr("&Cerrar"), this);
    m_btnCerrar->setObjectName(QStringLiteral("BtnCerrar"));
    m_btnCerrar->setDefault(true);
    connect(m_btnCerrar, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnEnviar);
    buttons->addStretch(1);
    buttons->addWidget(m_btnImprimir);
    buttons->addWidget(m_btnCerrar);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 12);
    body->addWidget(m_memo, 1);
    body->addWidget(m_panelEnviando);
    body->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(band);
    layout->addWidget(rule);
    layout->addLayout(body, 1);

    resize(580, 400);
    m_btnCerrar->setFocus();
}

TFrmGM_Error::~TFrmGM_Error() = default;

QString TFrmGM_Error::errorClass() const
{
    return m_errorClass;
}

QStringList TFrmGM_Error::lines() const
{
    return m_memo->toPlainText().split(QLatin1Char('\n'));
}

void TFrmGM_Error::setPrinter(std::unique_ptr<ErrorReportPrinter> printer)
{
    m_printer = printer ? std::move(printer) : std::make_unique<PdfErrorReportPrinter>();
}

bool TFrmGM_Error::paintReport(QPagedPaintDevice* device) const
{
    QPainter painter;
    if (!device || !painter.begin(device))
        return false;
    QFont font = this->font();
    font.setPointSize(16);
    painter.setFont(font);
    drawTextAt(painter, kLeft, kTitleTop, tr("Mensaje de Error "));

    font.setPointSize(10);
    painter.setFont(font);
    const int lineHeight = painter.fontMetrics().height();
    int top = kFirstLineTop;
    for (const QString& line : lines()) {
        if (top + lineHeight > device->height()) {
            device->newPage();
            top = kFirstLineTop;
        }
        drawTextAt(painter, kLeft, top, line);
        top += kLineStep;
    }
    return painter.end();
}

void TFrmGM_Error::showEvent(QShowEvent* event)
{
    if (!m_placed) {
        m_placed = true;
        if (const QScreen* where = screen())
            move(where->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TFrmGM_Error::BtnImprimirClick()
{
    QPagedPaintDevice* device = m_printer->beginJob(this);
    if (!device)
        return;
    const bool painted = paintReport(device);
    m_printer->endJob(this, painted);
}

void TFrmGM_Error::setSupportMail(std::unique_ptr<SupportMail> mail)
{
    m_supportMail = std::move(mail);
}

void TFrmGM_Error::BtnEnviarClick()
{
    if (!m_supportMail || !m_supportMail->configured()) {
        messageBoxes().information(this, tr("No hay un servidor de correo de soporte técnico configurado: el "
                                            "error no se puede enviar por eMail."));
        return;
    }
    m_progressBar->setValue(0);
    m_panelEnviando->setVisible(true);
    QCoreApplication::processEvents();
    const bool sent = m_supportMail->send(lines().join(QLatin1Char('\n')), QDateTime::currentDateTime(),
                                          [this](int percent) {
                                              m_progressBar->setValue(percent);
                                              QCoreApplication::processEvents();
                                          });
    if (sent)
        messageBoxes().information(this, tr("El mensaje se envío correctamente"));
    else
        messageBoxes().error(
            this,
            tr("No se pudo enviar la Noticiación, verifique la conexión a internet y vuelva a intentarlo"));
    m_panelEnviando->setVisible(false);
}

} // namespace corvellan
