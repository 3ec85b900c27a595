#pragma once

#include "catalogue/Task.h"

#include <QString>

#include <optional>

namespace corvellan {

/// The task editor's acceptance without its window: the checks "Aceptar" makes, in its order and with
/// its messages, and what it does to the values of a task that passes them. For programs that take a
/// whole task at once (corvellanctl's import); the editor's pages keep their own checks, which put the
/// cursor in the field at fault.
namespace TaskAcceptance {

/// The editor's page a refusal sends the user to.
enum class Page
{
    General,
    Archivos,
    BaseDeDatos,
    Destino,
    Seguridad,
    Tamano,
};

struct Refusal
{
    QString message;
    Page page;
};

/// What the editor holds when "Aceptar" is pressed.
struct Draft
{
    Task task;
    int itemCount = 0;
    int databaseCount = 0;
    /// The two password fields of the FTP destination and the two key fields.
    QString ftpPassword;
    QString ftpPasswordAgain;
    QString llave;
    QString llaveAgain;
};

/// The first check that fails, or nothing. The editor's two questions (a blank FTP password, a
/// destination inside a copied folder) are not checks: the caller asks them after this passes.
std::optional<Refusal> firstRefusal(const Draft& draft);

/// The question of a blank FTP password; Yes goes on with the acceptance.
QString blankFtpPasswordQuestion();
/// The question of a destination folder inside `holder`, a copied folder.
QString destinationInsideQuestion(const QString& holder);

/// The values of an accepted task: ".zip" appended to `Filename` where missing, the schedule text
/// (cleared when unscheduled) and `Nombre` without trailing blanks.
Task accepted(Task task);

} // namespace TaskAcceptance
} // namespace corvellan
