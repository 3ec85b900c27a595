#include "ui/ShutdownGuard.h"

#include "engine/CorvellanCore.h"
#include "ui/EngineTexts.h"
#include "ui/MessageBoxes.h"

namespace corvellan::ShutdownGuard {

bool refuses(const CorvellanCore& core, QWidget* parent)
{
    if (!core.runState().ApagandoOReiniciando)
        return false;
    // The engine refuses with the same box (a task's deletion), so the text is translated as the engine's.
    messageBoxes().information(parent, EngineTexts::translated(QStringLiteral(
                                           "La aplicación se encuentra en proceso de Apagado o Reinicio.")));
    return true;
}

} // namespace corvellan::ShutdownGuard
