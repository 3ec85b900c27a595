#pragma once

#include <QString>

namespace corvellan {

/// The help pages of corvellanctl, made from the command table.
namespace CtlHelp {

/// The overview: usage, the commands, the options, the exit codes.
QString overview();
/// The page of one command; empty when there is no such command.
QString page(const QString& command);
/// The manual page corvellanctl(1), in roff: the same texts as the help pages.
QString manPage();

} // namespace CtlHelp
} // namespace corvellan
