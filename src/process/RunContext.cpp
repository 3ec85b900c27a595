#include "process/RunContext.h"

namespace corvellan {

void RunContext::reportError(const QString& text)
{
    reportError(text, text);
}

void RunContext::reportError(const QString& shown, const QString& logged)
{
    if (MostrarMensajesDeError())
        ui().showError(shown);
    AgregarAlLog(logged);
}

} // namespace corvellan
