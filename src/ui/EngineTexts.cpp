#include "ui/EngineTexts.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>

#include <algorithm>
#include <optional>

namespace corvellan::EngineTexts {

namespace {

// The fragments of the texts the engine shows in status panes, the progress window, message boxes and
// the notification icon's hint. Longer fragments win over the shorter ones they contain.
const char* const Fragments[] = {
    // Start-up
    QT_TRANSLATE_NOOP("EngineTexts", "Cargando..."),
    QT_TRANSLATE_NOOP("EngineTexts", "Conectando..."),
    QT_TRANSLATE_NOOP("EngineTexts", "Conectado"),
    QT_TRANSLATE_NOOP("EngineTexts", "Verificando Integridad..."),
    QT_TRANSLATE_NOOP("EngineTexts", "Integridad Verificada"),
    QT_TRANSLATE_NOOP("EngineTexts", "Configurando..."),
    QT_TRANSLATE_NOOP("EngineTexts", "Configuración Ok!"),
    QT_TRANSLATE_NOOP("EngineTexts", "Revisando Tareas..."),
    QT_TRANSLATE_NOOP("EngineTexts", "Tareas Ok!"),
    QT_TRANSLATE_NOOP("EngineTexts", "No se encuentra la Base de Datos de Corvellan"),
    QT_TRANSLATE_NOOP("EngineTexts", "No Se Pudo Crear la Base de Datos de Corvellan"),
    QT_TRANSLATE_NOOP("EngineTexts", "No se puede Conectar a la Base de Datos"),
    QT_TRANSLATE_NOOP("EngineTexts", "No Se Pudo Verificar Estructura de la Base de Datos."),
    QT_TRANSLATE_NOOP("EngineTexts", "No se puede validar la \"Base de Datos\". Revise los Permisos."),
    QT_TRANSLATE_NOOP("EngineTexts",
                      "Si el problema persiste, consulte con el \"Administrador del Sistema\"."),
    // Runs
    QT_TRANSLATE_NOOP("EngineTexts", "No se han agregado Tareas."),
    QT_TRANSLATE_NOOP("EngineTexts", "Haga click en \"Nueva\" para agregar una."),
    QT_TRANSLATE_NOOP("EngineTexts", "Existe una Copia de Seguridad en Progreso."),
    QT_TRANSLATE_NOOP("EngineTexts", "La aplicación se encuentra en proceso de Apagado o Reinicio."),
    QT_TRANSLATE_NOOP("EngineTexts", "Haciendo copia de seguridad "),
    QT_TRANSLATE_NOOP("EngineTexts", "Progreso Total de la Copia de Seguridad."),
    QT_TRANSLATE_NOOP("EngineTexts", "Creando archivo DB "),
    QT_TRANSLATE_NOOP("EngineTexts", "Creando archivo SQL..."),
    QT_TRANSLATE_NOOP("EngineTexts", "No se ha podido crear el Archivo de Backup SQL de la Base de Datos"),
    // The connection sheet's test
    QT_TRANSLATE_NOOP("EngineTexts", "Las Contraseñas No Coiciden"),
    QT_TRANSLATE_NOOP("EngineTexts", "No se pudo establecer la conexión con la Base de Datos."),
    QT_TRANSLATE_NOOP("EngineTexts", "Revise los datos de conexión "),
    QT_TRANSLATE_NOOP("EngineTexts", "Revise que tenga instalado el Cliente "),
    QT_TRANSLATE_NOOP("EngineTexts", "Conexión con la Base de Datos, OK...!!!"),
    QT_TRANSLATE_NOOP("EngineTexts", "Conexión con la Base de Datos "),
    QT_TRANSLATE_NOOP("EngineTexts", ", OK...!!!"),
    QT_TRANSLATE_NOOP("EngineTexts", ", espere..."),
    QT_TRANSLATE_NOOP("EngineTexts", "Inicio Listado de Archivos..."),
    QT_TRANSLATE_NOOP("EngineTexts", "Procesando listado de archivos..."),
    QT_TRANSLATE_NOOP("EngineTexts", "Obteniendo Subdirectorios..."),
    QT_TRANSLATE_NOOP("EngineTexts", "Espere..."),
    QT_TRANSLATE_NOOP("EngineTexts", "Error al procesar listado de Archivos:"),
    QT_TRANSLATE_NOOP("EngineTexts", "Preparando para comprimir..."),
    QT_TRANSLATE_NOOP("EngineTexts", "Comprimiendo Archivos..."),
    QT_TRANSLATE_NOOP("EngineTexts", "Error al crear el archivo ZIP:"),
    QT_TRANSLATE_NOOP("EngineTexts", "Error al comprimir el archivo:"),
    QT_TRANSLATE_NOOP("EngineTexts", "Error al agregar los archivos"),
    QT_TRANSLATE_NOOP("EngineTexts", "No existe el archivo: "),
    QT_TRANSLATE_NOOP("EngineTexts", "Transfiriendo Archivo..."),
    QT_TRANSLATE_NOOP("EngineTexts", "Verificando la copia..."),
    QT_TRANSLATE_NOOP("EngineTexts", "La copia entregada no pasó la verificación: "),
    QT_TRANSLATE_NOOP("EngineTexts", "No se ha podido copiar el archivo "),
    QT_TRANSLATE_NOOP("EngineTexts", "No se ha podido tranferir el archivo "),
    QT_TRANSLATE_NOOP("EngineTexts", " a la siguiente ruta: "),
    QT_TRANSLATE_NOOP("EngineTexts", " a la siguiente ruta "),
    QT_TRANSLATE_NOOP("EngineTexts", " al sitio FTP "),
    QT_TRANSLATE_NOOP("EngineTexts", " al sitio FTP"),
    QT_TRANSLATE_NOOP("EngineTexts", "No se ha podido crear el Archivo "),
    QT_TRANSLATE_NOOP("EngineTexts", "No se pudo actualizar el catálogo"),
    QT_TRANSLATE_NOOP("EngineTexts", "Descargando archivo..."),
    QT_TRANSLATE_NOOP("EngineTexts", "Archivo Descargado"),
    QT_TRANSLATE_NOOP("EngineTexts", "Eliminando Copias anteriores..."),
    QT_TRANSLATE_NOOP("EngineTexts", "Enviando Notificación..."),
    QT_TRANSLATE_NOOP("EngineTexts", "No se pudo enviar la notificación por Email"),
    QT_TRANSLATE_NOOP("EngineTexts", "Registrando Backup..."),
    QT_TRANSLATE_NOOP("EngineTexts", "Finalizado."),
    QT_TRANSLATE_NOOP("EngineTexts", "Copia terminada"),
    QT_TRANSLATE_NOOP("EngineTexts", "Copia de Seguridad Cancelada"),
    QT_TRANSLATE_NOOP("EngineTexts", "Ningun archivo para hacer la copia de Seguridad."),
    QT_TRANSLATE_NOOP("EngineTexts", "No se ha podido crear el Archivo "),
    QT_TRANSLATE_NOOP("EngineTexts", "No se pudo actualizar el catálogo"),
    QT_TRANSLATE_NOOP("EngineTexts", " al sitio FTP"),
    QT_TRANSLATE_NOOP("EngineTexts", "Backup Cancelado"),
    QT_TRANSLATE_NOOP("EngineTexts", "No se pudo hacer el Backup: "),
    QT_TRANSLATE_NOOP("EngineTexts", "No se pudo mandar la notificación por email del Backup: "),
    // The FTP client's own reasons, in the connection test and the restore's download
    QT_TRANSLATE_NOOP("EngineTexts", "El certificado del servidor FTP no es válido: "),
    QT_TRANSLATE_NOOP("EngineTexts", "El servidor FTP no acepta TLS: "),
    QT_TRANSLATE_NOOP("EngineTexts", "No se pudo establecer TLS con el servidor FTP: "),
    QT_TRANSLATE_NOOP("EngineTexts", "No se indicó el servidor FTP"),
    // Deleting tasks and copies
    QT_TRANSLATE_NOOP("EngineTexts", "¿ Está seguro de querer eliminar la tarea de copia de seguridad: "),
    QT_TRANSLATE_NOOP("EngineTexts", "También se eliminarán las Copias de Seguridad hechas por esta tarea."),
    QT_TRANSLATE_NOOP("EngineTexts", "¿ Desea Continuar ?"),
    QT_TRANSLATE_NOOP("EngineTexts", "¿ Esta seguro de querer Eliminar la \"Copia de Seguridad\" ?"),
    QT_TRANSLATE_NOOP("EngineTexts", "Nombre de la Copia: "),
    QT_TRANSLATE_NOOP("EngineTexts", "Número de la Copia: "),
    QT_TRANSLATE_NOOP("EngineTexts", "No se pudo eliminar \"Copia de Seguridad\" de la DB Backup:"),
    // Schedule
    QT_TRANSLATE_NOOP("EngineTexts", "Ningun Backup programado"),
    QT_TRANSLATE_NOOP("EngineTexts", "Programador Activado"),
    QT_TRANSLATE_NOOP("EngineTexts", "Programador Desactivado"),
    QT_TRANSLATE_NOOP("EngineTexts", " (Ninguna Tarea Agendada)"),
    QT_TRANSLATE_NOOP("EngineTexts", " (1 Tarea Agendada)"),
    QT_TRANSLATE_NOOP("EngineTexts", " Tareas Agendadas)"),
    QT_TRANSLATE_NOOP("EngineTexts", "Esperando para Apagar el Ordenador..."),
    QT_TRANSLATE_NOOP("EngineTexts", "Esperando para Reiniciar la Applicación..."),
};

using Pairs = QList<QPair<QString, QString>>;

std::optional<Pairs>& cache()
{
    static std::optional<Pairs> pairs;
    return pairs;
}

const Pairs& pairs()
{
    std::optional<Pairs>& cached = cache();
    if (!cached) {
        Pairs found;
        for (const char* fragment : Fragments) {
            const QString source = QString::fromUtf8(fragment);
            const QString target = QCoreApplication::translate("EngineTexts", fragment);
            if (target != source)
                found.append({source, target});
        }
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        cached = found;
    }
    return *cached;
}

} // namespace

QString translated(const QString& text)
{
    const Pairs& known = pairs();
    if (known.isEmpty() || text.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const auto match = std::find_if(known.cbegin(), known.cend(), [&](const auto& pair) {
            return QStringView(text).mid(at).startsWith(pair.first);
        });
        if (match == known.cend()) {
            result.append(text.at(at));
            ++at;
        } else {
            result.append(match->second);
            at += match->first.size();
        }
    }
    return result;
}

void reset()
{
    cache().reset();
}

} // namespace corvellan::EngineTexts
