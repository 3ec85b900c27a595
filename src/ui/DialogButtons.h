#pragma once

#include <functional>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace corvellan {

/// The "Aceptar"/"Cancelar" pair at the foot of the program's dialogs, right-aligned in a row the dialog
/// puts into its own layout. The object names "BtnAceptar" and "BtnCancelar" are the ones the help and the
/// window tests look for. "Aceptar" is the default button; "Cancelar" rejects the dialog.
class DialogButtons
{
public:
    /// The pickers show "Cancelar" before "Aceptar", as their layout always has; the other dialogs the
    /// reverse.
    enum class Order
    {
        AceptarFirst,
        CancelarFirst
    };

    /// Both buttons; "Aceptar" runs `onAceptar`, or accepts the dialog when none is given (most dialogs
    /// check their fields first, and close themselves when the checks pass).
    explicit DialogButtons(QDialog* dialog, Order order = Order::AceptarFirst,
                           const std::function<void()>& onAceptar = {});

    /// "Aceptar" alone, for windows that only inform; it accepts the dialog.
    static DialogButtons aceptarOnly(QDialog* dialog);

    QPushButton* aceptar() const { return m_aceptar; }
    /// Nothing in a window built by aceptarOnly().
    QPushButton* cancelar() const { return m_cancelar; }
    QHBoxLayout* row() const { return m_row; }

private:
    DialogButtons(QDialog* dialog, bool withCancelar, Order order, const std::function<void()>& onAceptar);

    QPushButton* m_aceptar = nullptr;
    QPushButton* m_cancelar = nullptr;
    QHBoxLayout* m_row = nullptr;
};

} // namespace corvellan
