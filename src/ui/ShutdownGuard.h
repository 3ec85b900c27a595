#pragma once

class QWidget;

namespace corvellan {

class CorvellanCore;

/// The windows' guard while the power-off or restart timer is armed: the program may end any moment, so
/// commands that start something new are refused with one information box.
namespace ShutdownGuard {

/// True (after showing "La aplicación se encuentra en proceso de Apagado o Reinicio.") while the timer
/// is armed; false, showing nothing, otherwise.
bool refuses(const CorvellanCore& core, QWidget* parent);

} // namespace ShutdownGuard
} // namespace corvellan
