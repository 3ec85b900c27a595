#include "ui/ShutdownGuard.h"

#include "engine/CorvellanCore.h"
#include "ui/MessageBoxes.h"

#include <QCoreApplication>

namespace corvellan::ShutdownGuard {

bool refuses(const CorvellanCore& core, QWidget* parent)
{
    if (!core.ApagandoOReiniciando)
        return false;
    messageBoxes().information(parent, QCoreApplication::translate(
                                           "ShutdownGuard", "La aplicación se encuentra en proceso de Apagado o Reinicio."));
    return true;
}

} // namespace corvellan::ShutdownGuard
