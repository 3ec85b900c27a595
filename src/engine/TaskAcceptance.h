#pragma once

#include "catalogue/Task.h"
#include "engine/TaskEditorRules.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace corvellan {

/// The task editor's acceptance: the checks and questions of "Aceptar", in its order and with its
/// messages, and what it does to the values of a task that passes them. The editor's window and
/// corvellanctl's import both go through it, so that the two accept the same tasks. The messages are
/// translated as the windows' texts are; a program without a translation shows them in Spanish.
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

/// The editor's field the cursor goes to.
enum class Field
{
    None,
    Nombre,
    Filename,
    ServidorFtp,
    UsuarioFtp,
    PassFtp1,
    PassFtp2,
    PuertoFtp,
    CarpetaDestino,
    Llave1,
    TamanoPersonalizado,
};

struct Refusal
{
    /// Empty when the user answered No to a question: there is nothing more to say.
    QString message;
    Page page;
    Field field = Field::None;
};

/// What the editor holds when "Aceptar" is pressed, as typed: `Nombre` with its blanks, `Filename`
/// without the ".zip" the acceptance adds.
struct Draft
{
    Task task;
    QList<TaskEditorRules::ItemRow> items;
    int databaseCount = 0;
    /// The two password fields of the FTP destination and the two key fields.
    QString ftpPassword;
    QString ftpPasswordAgain;
    QString llave;
    QString llaveAgain;
    /// The editor's port field, used by its "Probar"; a task file names its port in the server text.
    int ftpPort = 21;
};

/// Puts a question to the user; true for Yes.
using Ask = std::function<bool(const QString& question)>;

/// The first check that fails, or the first question answered No, or nothing when the task may be saved.
/// The questions (a blank FTP password, a destination inside a copied folder) go through `ask`.
std::optional<Refusal> firstRefusal(const Draft& draft, const Ask& ask);

/// The values of an accepted task: ".zip" appended to `Filename` where missing, the schedule text
/// (cleared when unscheduled) and `Nombre` without trailing blanks.
Task accepted(Task task);

} // namespace TaskAcceptance
} // namespace corvellan
