#include "process/RunContext.h"

namespace corvellan {

void RunContext::reportError(const QString& text)
{
    if (MostrarMensajesDeError())
        ui().showError(text);
    AgregarAlLog(text);
}

} // namespace corvellan
