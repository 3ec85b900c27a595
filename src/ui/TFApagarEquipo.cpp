#include "ui/TFApagarEquipo.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace corvellan {

TFApagarEquipo::TFApagarEquipo(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FApagarEquipo"));
    setWindowTitle(tr("Apagar el Equipo"));

    auto* group = new QGroupBox(tr(" Corvellan Apagado Automático "), this);
    group->setObjectName(QStringLiteral("GrpApagado"));
    auto* text = new QLabel(
        tr("El programa Corvellan, apagará en forma automática el equipo, si no desea apagarlo, presione el "
           "botón \"No Apagar\".") +
            QLatin1Char('\n') +
            tr("De lo contrario cierre todos los programas y espere a que se apague en forma automática, "
               "presione \"Apagar\" si no desea esperar la cuenta regresiva."),
        group);
    text->setObjectName(QStringLiteral("LblTexto"));
    text->setWordWrap(true);

    m_seconds = new QLabel(group);
    m_seconds->setObjectName(QStringLiteral("LblSegundos"));
    QFont big = m_seconds->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    m_seconds->setFont(big);
    auto* countdownLine = new QHBoxLayout;
    countdownLine->addStretch();
    countdownLine->addWidget(new QLabel(tr("Apagar en"), group));
    countdownLine->addWidget(m_seconds);
    countdownLine->addWidget(new QLabel(tr("segundos"), group));
    countdownLine->addStretch();

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(text);
    groupLayout->addLayout(countdownLine);

    auto* apagar = new QPushButton(tr("Apagar Ahora"), this);
    apagar->setObjectName(QStringLiteral("BtnApagarAhora"));
    auto* noApagar = new QPushButton(tr("No Apagar"), this);
    noApagar->setObjectName(QStringLiteral("BtnNoApagar"));
    noApagar->setDefault(true);
    connect(apagar, &QPushButton::clicked, this, &QDialog::accept);
    connect(noApagar, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apagar);
    buttons->addWidget(noApagar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedWidth(460);

    m_countdown = new QTimer(this);
    m_countdown->setInterval(1000);
    connect(m_countdown, &QTimer::timeout, this, &TFApagarEquipo::TimerCuentaRegresivaTimer);
    showRemaining();
}

void TFApagarEquipo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* where = screen())
        move(where->availableGeometry().center() - rect().center());
    m_remaining = CountdownSeconds;
    showRemaining();
    m_countdown->start();
}

void TFApagarEquipo::TimerCuentaRegresivaTimer()
{
    if (m_remaining > 0)
        --m_remaining;
    showRemaining();
    if (m_remaining == 0) {
        m_countdown->stop();
        accept();
    }
}

void TFApagarEquipo::showRemaining()
{
    m_seconds->setText(QStringLiteral("%1").arg(m_remaining, 2, 10, QLatin1Char('0')));
}

} // namespace corvellan
