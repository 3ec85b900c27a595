#include "engine/TaskAcceptance.h"

#include "copies/CopyFolder.h"
#include "engine/TaskEditorRules.h"

namespace corvellan::TaskAcceptance {

namespace {

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

std::optional<Refusal> generalRefusal(const Task& task)
{
    if (task.nombre.isEmpty())
        return Refusal{QStringLiteral("Debe ingresar un nombre para la Copia de Seguridad"), Page::General};
    // The name and the file name become a folder and a file of every copy's path.
    if (!CopyFolder::reasonNotPlainName(QStringLiteral("Nombre"), withoutTrailingBlanks(task.nombre))
             .isEmpty())
        return Refusal{
            QStringLiteral("El nombre de la Copia de Seguridad se usa como nombre de carpeta en el "
                           "destino: no puede quedar en blanco, ser \".\" o \"..\", ni contener \"/\"."),
            Page::General};
    if (task.filename.isEmpty())
        return Refusal{QStringLiteral("Debe ingresar un nombre para el archivo de Copia de Seguridad"),
                       Page::General};
    if (!CopyFolder::reasonNotPlainName(QStringLiteral("Filename"), task.filename).isEmpty() ||
        !CopyFolder::reasonNotArchiveName(TaskEditorRules::filenameConZip(task.filename)).isEmpty())
        return Refusal{QStringLiteral("El nombre del archivo de la Copia de Seguridad debe ser un nombre de "
                                      "archivo simple: no puede quedar en blanco, ser \".\" o \"..\", ni "
                                      "contener \"/\"."),
                       Page::General};
    return std::nullopt;
}

std::optional<Refusal> destinationRefusal(const Draft& draft)
{
    const Task& task = draft.task;
    if (task.destino == Task::Destination::Ftp) {
        if (task.servidorFtp.isEmpty())
            return Refusal{QStringLiteral("Debe ingresar el Servifor FTP"), Page::Destino};
        if (task.usuario.isEmpty())
            return Refusal{QStringLiteral("Debe ingresar el Usuario FTP"), Page::Destino};
        if (draft.ftpPassword != draft.ftpPasswordAgain)
            return Refusal{QStringLiteral("Las contraseñas del servidor Ftp No coinciden"), Page::Destino};
    } else if (task.destino == Task::Destination::Folder && task.ruta.isEmpty()) {
        return Refusal{QStringLiteral("Debe ingresar la carpeta de destino"), Page::Destino};
    }
    return std::nullopt;
}

} // namespace

std::optional<Refusal> firstRefusal(const Draft& draft)
{
    const Task& task = draft.task;
    if (std::optional<Refusal> refusal = generalRefusal(task))
        return refusal;
    if (task.tipoBackup == Task::Kind::Databases) {
        if (draft.databaseCount == 0)
            return Refusal{QStringLiteral("No se han agregado Base de Datos a Resguardar"),
                           Page::BaseDeDatos};
    } else if (draft.itemCount == 0) {
        return Refusal{
            QStringLiteral("No ha seleccionado ni Archivos ni Carpetas para hacer la Copia de Seguridad"),
            Page::Archivos};
    }
    if (std::optional<Refusal> refusal = destinationRefusal(draft))
        return refusal;
    if (task.encriptar && draft.llave != draft.llaveAgain)
        return Refusal{QStringLiteral("Las llaves de encriptación No coinciden"), Page::Seguridad};
    // Only a whole number of megabytes above zero can be typed as the custom size.
    const bool listed =
        TaskEditorRules::volumeIndexFor(task.splitTamano) < TaskEditorRules::volumeSizes().size() - 1;
    if (task.split && !listed && (task.splitTamano <= 0 || task.splitTamano % 1000000 != 0))
        return Refusal{
            QStringLiteral("El tamaño personalizado debe ser un número entero de megabytes mayor que cero."),
            Page::Tamano};
    return std::nullopt;
}

QString blankFtpPasswordQuestion()
{
    return QStringLiteral("La contraseña FTP está en blanco. ¿ Desea Continuar ?");
}

QString destinationInsideQuestion(const QString& holder)
{
    return QStringLiteral("La carpeta de destino está dentro de la carpeta \"%1\", que se copia: las copias "
                          "guardadas allí no se incluirán en las copias siguientes. ¿ Desea Continuar ?")
        .arg(holder);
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
