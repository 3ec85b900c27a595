#include "engine/TaskAcceptance.h"

#include "copies/CopyFolder.h"

#include <QCoreApplication>

namespace corvellan::TaskAcceptance {

namespace {

constexpr const char* Context = "TaskAcceptance";

QString translated(const char* text)
{
    return QCoreApplication::translate(Context, text);
}

Refusal refusal(const char* message, Page page, Field field = Field::None)
{
    return Refusal{translated(message), page, field};
}

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

std::optional<Refusal> generalRefusal(const Task& task)
{
    if (task.nombre.isEmpty())
        return refusal(
            QT_TRANSLATE_NOOP("TaskAcceptance", "Debe ingresar un nombre para la Copia de Seguridad"),
            Page::General, Field::Nombre);
    // The name and the file name become a folder and a file of every copy's path.
    if (!CopyFolder::reasonNotPlainName(QStringLiteral("Nombre"), withoutTrailingBlanks(task.nombre))
             .isEmpty())
        return refusal(
            QT_TRANSLATE_NOOP("TaskAcceptance",
                              "El nombre de la Copia de Seguridad se usa como nombre de carpeta en "
                              "el destino: no puede quedar en blanco, ser \".\" o \"..\", ni "
                              "contener \"/\"."),
            Page::General, Field::Nombre);
    if (task.filename.isEmpty())
        return refusal(QT_TRANSLATE_NOOP("TaskAcceptance",
                                         "Debe ingresar un nombre para el archivo de Copia de Seguridad"),
                       Page::General, Field::Filename);
    if (!CopyFolder::reasonNotPlainName(QStringLiteral("Filename"), task.filename).isEmpty() ||
        !CopyFolder::reasonNotArchiveName(TaskEditorRules::filenameConZip(task.filename)).isEmpty())
        return refusal(
            QT_TRANSLATE_NOOP("TaskAcceptance",
                              "El nombre del archivo de la Copia de Seguridad debe ser un nombre de "
                              "archivo simple: no puede quedar en blanco, ser \".\" o \"..\", ni "
                              "contener \"/\"."),
            Page::General, Field::Filename);
    return std::nullopt;
}

std::optional<Refusal> contentsRefusal(const Draft& draft)
{
    if (draft.task.tipoBackup == Task::Kind::Databases) {
        if (draft.databaseCount == 0)
            return refusal(
                QT_TRANSLATE_NOOP("TaskAcceptance", "No se han agregado Base de Datos a Resguardar"),
                Page::BaseDeDatos);
    } else if (draft.items.isEmpty()) {
        return refusal(QT_TRANSLATE_NOOP("TaskAcceptance", "No ha seleccionado ni Archivos ni Carpetas para "
                                                           "hacer la Copia de Seguridad"),
                       Page::Archivos);
    }
    return std::nullopt;
}

std::optional<Refusal> ftpRefusal(const Draft& draft)
{
    const Task& task = draft.task;
    if (task.servidorFtp.isEmpty())
        return refusal(QT_TRANSLATE_NOOP("TaskAcceptance", "Debe ingresar el Servifor FTP"), Page::Destino,
                       Field::ServidorFtp);
    if (task.usuario.isEmpty())
        return refusal(QT_TRANSLATE_NOOP("TaskAcceptance", "Debe ingresar el Usuario FTP"), Page::Destino,
                       Field::UsuarioFtp);
    if (draft.ftpPassword != draft.ftpPasswordAgain)
        return refusal(QT_TRANSLATE_NOOP("TaskAcceptance", "Las contraseñas del servidor Ftp No coinciden"),
                       Page::Destino, Field::PassFtp2);
    // The editor's validator lets through what could still become a port while typing, such as 0 or 70000.
    if (draft.ftpPort < 1 || draft.ftpPort > 65535)
        return refusal(QT_TRANSLATE_NOOP("TaskAcceptance",
                                         "El puerto del servidor FTP debe ser un número entre 1 y 65535."),
                       Page::Destino, Field::PuertoFtp);
    return std::nullopt;
}

/// The destination's checks and then its questions.
std::optional<Refusal> destinationRefusal(const Draft& draft, const Ask& ask)
{
    const Task& task = draft.task;
    if (task.destino == Task::Destination::Ftp) {
        if (std::optional<Refusal> refused = ftpRefusal(draft))
            return refused;
        if (draft.ftpPassword.isEmpty() &&
            !ask(translated(QT_TRANSLATE_NOOP("TaskAcceptance",
                                              "La contraseña FTP está en blanco. ¿ Desea Continuar ?"))))
            return Refusal{QString(), Page::Destino, Field::PassFtp1};
    } else if (task.destino == Task::Destination::Folder) {
        if (task.ruta.isEmpty())
            return refusal(QT_TRANSLATE_NOOP("TaskAcceptance", "Debe ingresar la carpeta de destino"),
                           Page::Destino, Field::CarpetaDestino);
        const QString holder = TaskEditorRules::folderHoldingDestination(draft.items, task.ruta);
        if (!holder.isEmpty() &&
            !ask(
                translated(QT_TRANSLATE_NOOP("TaskAcceptance",
                                             "La carpeta de destino está dentro de la carpeta \"%1\", que se "
                                             "copia: las copias guardadas allí no se incluirán en las copias "
                                             "siguientes. ¿ Desea Continuar ?"))
                    .arg(holder)))
            return Refusal{QString(), Page::Destino, Field::CarpetaDestino};
    }
    return std::nullopt;
}

std::optional<Refusal> sizeRefusal(const Task& task)
{
    // Only a whole number of megabytes above zero can be typed as the custom size.
    const bool listed =
        TaskEditorRules::volumeIndexFor(task.splitTamano) < TaskEditorRules::volumeSizes().size() - 1;
    if (task.split && !listed && (task.splitTamano <= 0 || task.splitTamano % 1000000 != 0))
        return refusal(QT_TRANSLATE_NOOP("TaskAcceptance",
                                         "El tamaño personalizado debe ser un número entero "
                                         "de megabytes mayor que cero."),
                       Page::Tamano, Field::TamanoPersonalizado);
    return std::nullopt;
}

} // namespace

std::optional<Refusal> firstRefusal(const Draft& draft, const Ask& ask)
{
    if (std::optional<Refusal> refused = generalRefusal(draft.task))
        return refused;
    if (std::optional<Refusal> refused = contentsRefusal(draft))
        return refused;
    if (std::optional<Refusal> refused = destinationRefusal(draft, ask))
        return refused;
    if (draft.task.encriptar && draft.llave != draft.llaveAgain)
        return refusal(QT_TRANSLATE_NOOP("TaskAcceptance", "Las llaves de encriptación No coinciden"),
                       Page::Seguridad, Field::Llave1);
    return sizeRefusal(draft.task);
}

Task accepted(Task task)
{
    task.filename = TaskEditorRules::filenameConZip(task.filename);
    task.programacionDetalle =
        task.activado ? TaskEditorRules::programacionDetalle(task.programacion, task.cadaDia, task.aLasHora,
                                                             task.aLasMin, task.aLasAmPm)
                      : QString();
    task.nombre = withoutTrailingBlanks(task.nombre);
    return task;
}

} // namespace corvellan::TaskAcceptance
