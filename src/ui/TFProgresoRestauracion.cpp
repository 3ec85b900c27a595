/*
 * Runs one job on a worker thread behind a modal dialog. run() starts the worker and then stays in
 * exec(), whose event loop takes in the progress reports and the finish that closes the dialog.
 * Cancelling only passes a request to the worker, so the window stays open until the work has
 * really ended.
 */
#include "ui/TFProgresoRestauracion.h"

#include "ui/WorkProgressText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvellan {

namespace {

constexpr int BarSteps = 1000;

} // namespace

TFProgresoRestauracion::TFProgresoRestauracion(const QString& title, QWidget* parent)
    : QDialog(parent), m_entry(new QLabel(this)), m_bytes(new QLabel(this)), m_bar(new QProgressBar(this)),
      m_cancelar(new QPushButton(tr("Cancelar"), this))
{
    setWindowTitle(title);
    setModal(true);
    m_entry->setObjectName(QStringLiteral("LabelEntrada"));
    m_bytes->setObjectName(QStringLiteral("LabelBytes"));
    m_bar->setObjectName(QStringLiteral("BarraProgreso"));
    m_cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    m_entry->setTextFormat(Qt::PlainText);
    m_entry->setMinimumWidth(420);
    m_bar->setRange(0, BarSteps);
    m_bar->setValue(0);
    connect(m_cancelar, &QPushButton::clicked, this, &TFProgresoRestauracion::BtnCancelarClick);
    connect(&m_worker, &RestoreWorker::progressed, this, &TFProgresoRestauracion::showProgress);
    // accept() closes the dialog after a cancelled job too, so the dialog's result code does not
    // tell the two ends apart; cancelled() does.
    connect(&m_worker, &RestoreWorker::finished, this, [this] {
        m_running = false;
        accept();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_entry);
    layout->addWidget(m_bar);
    layout->addWidget(m_bytes);
    layout->addLayout(buttons);
}

void TFProgresoRestauracion::run(RestoreWorker::Work work)
{
    m_rate.restart();
    // Set before the worker starts: from here on reject() turns closing the window into a cancel
    // request.
    m_running = true;
    m_worker.start(std::move(work));
    exec();
}

QString TFProgresoRestauracion::entryText() const
{
    // The label's own text may be elided, so the full name is read back from the tooltip.
    return m_entry->toolTip();
}

void TFProgresoRestauracion::reject()
{
    if (m_running)
        BtnCancelarClick();
    else
        QDialog::reject();
}

void TFProgresoRestauracion::BtnCancelarClick()
{
    m_worker.cancel();
    m_cancelar->setEnabled(false);
    m_bytes->setText(tr("Cancelando..."));
}

void TFProgresoRestauracion::showProgress(const RestoreProgress& progress)
{
    // A report arriving after the cancel would overwrite "Cancelando...".
    if (m_worker.cancelRequested())
        return;
    const auto done = static_cast<qint64>(progress.bytesDone);
    const auto total = static_cast<qint64>(progress.bytesTotal);
    m_rate.sample(done);
    WorkProgress work;
    work.phaseDone = done;
    work.phaseTotal = total;
    work.bytesPerSecond = m_rate.bytesPerSecond();
    work.secondsLeft = m_rate.secondsLeft(total - done);
    m_entry->setText(m_entry->fontMetrics().elidedText(progress.entry, Qt::ElideMiddle, m_entry->width()));
    m_entry->setToolTip(progress.entry);
    // 1500 of 6000 bytes give 1500 * 1000 / 6000 = 250 steps, a quarter of the bar. A total of
    // zero shows an empty bar instead of dividing by zero.
    m_bar->setValue(total > 0 ? static_cast<int>(done * BarSteps / total) : 0);
    m_bar->setFormat(WorkProgressText::overallFormat(work));
    m_bytes->setText(tr("%1 de %2 entradas - %3")
                         .arg(progress.entriesDone)
                         .arg(progress.entriesTotal)
                         .arg(WorkProgressText::phaseLine(work)));
}

} // namespace corvellan
