#pragma once

#include "process/UiPort.h"

#include <QString>

namespace corvellan {

class WorkProgressMeter;

/// What a step of a backup run needs of the run around it: the run log, the cancel flag, the progress
/// window and the user's choice of seeing error boxes.
class RunContext
{
public:
    virtual ~RunContext() = default;

    /// AgregarAlLog: one line of the run log.
    virtual void AgregarAlLog(const QString& line) = 0;
    /// CopiaCancelada: the user asked to stop the run.
    virtual bool CopiaCancelada() const = 0;
    /// Ends the run as cancelled (a step that cannot go on without losing the copy's integrity).
    virtual void setCopiaCancelada(bool cancelled) = 0;
    /// MostrarProgreso: the progress window is shown.
    virtual bool MostrarProgreso() const = 0;
    /// MostrarMensajesDeError: error boxes appear on unattended work.
    virtual bool MostrarMensajesDeError() const = 0;
    /// The service program's variants of a step.
    virtual bool isService() const = 0;
    virtual UiPort& ui() = 0;
    /// Where steps report the bytes they move; it hands the run's progress to ui().
    virtual WorkProgressMeter& workProgress() = 0;

    /// An error box (when the user wants them) and the same text in the run log.
    void reportError(const QString& text);
    /// The same with the run log's line in the log's language: `shown` is the Spanish text of the box
    /// (translated by the windows' own language), `logged` the line for the run log.
    void reportError(const QString& shown, const QString& logged);
};

} // namespace corvellan
