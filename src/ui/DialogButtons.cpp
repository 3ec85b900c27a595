#include "ui/DialogButtons.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace corvellan {

DialogButtons::DialogButtons(QDialog* dialog, Order order, const std::function<void()>& onAceptar)
    : DialogButtons(dialog, true, order, onAceptar)
{
}

DialogButtons DialogButtons::aceptarOnly(QDialog* dialog)
{
    return DialogButtons(dialog, false, Order::AceptarFirst, {});
}

DialogButtons::DialogButtons(QDialog* dialog, bool withCancelar, Order order,
                             const std::function<void()>& onAceptar)
    : m_aceptar(new QPushButton(QCoreApplication::translate("DialogButtons", "Aceptar"), dialog)),
      m_row(new QHBoxLayout)
{
    m_aceptar->setObjectName(QStringLiteral("BtnAceptar"));
    m_aceptar->setDefault(true);
    if (onAceptar)
        QObject::connect(m_aceptar, &QPushButton::clicked, dialog, onAceptar);
    else
        QObject::connect(m_aceptar, &QPushButton::clicked, dialog, &QDialog::accept);
    m_row->addStretch();
    if (!withCancelar) {
        m_row->addWidget(m_aceptar);
        return;
    }
    m_cancelar = new QPushButton(QCoreApplication::translate("DialogButtons", "Cancelar"), dialog);
    m_cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    // QDialog::reject is virtual, so a dialog's own reject() (a new task cleaning up after itself) runs.
    QObject::connect(m_cancelar, &QPushButton::clicked, dialog, &QDialog::reject);
    const bool aceptarFirst = order == Order::AceptarFirst;
    m_row->addWidget(aceptarFirst ? m_aceptar : m_cancelar);
    m_row->addWidget(aceptarFirst ? m_cancelar : m_aceptar);
}

} // namespace corvellan
