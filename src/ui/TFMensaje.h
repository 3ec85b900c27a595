#pragma once

#include <QWidget>

namespace corvellan {

/// The waiting window "Actualizando Agenda, Espere...": borderless, always on top, centred. The
/// desktop program creates it hidden at start-up and the power-off/close timer hides it again.
class TFMensaje : public QWidget
{
    Q_OBJECT

public:
    explicit TFMensaje(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace corvellan
