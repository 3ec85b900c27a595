#pragma once

#include "process/StartupView.h"

namespace corvellan {

/// Everything the engine shows to a user goes through this port: the desktop program implements it
/// with windows, the service program and the tests headless.
class UiPort : public StartupView
{
public:
    /// Closes the main window for good (CerrarPrograma is already set): the program ends.
    virtual void closeMainWindow() = 0;
};

} // namespace corvellan
