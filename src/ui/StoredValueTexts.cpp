#include "ui/StoredValueTexts.h"

#include "engine/TaskEditorRules.h"

#include <QComboBox>
#include <QCoreApplication>

namespace corvellan::StoredValueTexts {

namespace {

constexpr const char* Context = "StoredValueTexts";

// Every schedule value the editor offers, so that each has its own entry in the catalogue.
constexpr const char* ScheduleValues[] = {
    QT_TRANSLATE_NOOP("StoredValueTexts", "Horaria"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "Diaria"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "Semanal"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "Mensual"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "Todos los días"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "Solo días de semana"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "Solo fines de semana"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "Domingo"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "Lunes"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "Martes"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "Miércoles"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "Jueves"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "Viernes"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "Sábado"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "1º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "2º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "3º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "4º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "5º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "6º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "7º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "8º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "9º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "10º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "11º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "12º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "13º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "14º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "15º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "16º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "17º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "18º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "19º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "20º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "21º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "22º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "23º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "24º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "25º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "26º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "27º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "28º"),
    QT_TRANSLATE_NOOP("StoredValueTexts", "a.m."),
    QT_TRANSLATE_NOOP("StoredValueTexts", "p.m."),
};

QString inLanguage(const char* text)
{
    return QCoreApplication::translate(Context, text);
}

} // namespace

QString shown(const QString& stored)
{
    for (const char* value : ScheduleValues)
        if (stored == QString::fromUtf8(value))
            return inLanguage(value);
    return stored;
}

void fill(QComboBox* combo, const QStringList& storedValues)
{
    for (const QString& stored : storedValues)
        combo->addItem(shown(stored), stored);
}

QString storedValue(const QComboBox* combo)
{
    return combo->currentData().toString();
}

void select(QComboBox* combo, const QString& stored)
{
    combo->setCurrentIndex(combo->findData(stored));
}

QString scheduleDetail(const QString& programacion, const QString& cadaDia, const QString& hora,
                       const QString& minuto, const QString& ampm, const QString& storedDetail)
{
    namespace Rules = TaskEditorRules;
    if (storedDetail.isEmpty() || !Rules::programaciones().contains(programacion))
        return storedDetail;
    if (programacion == Rules::Horaria)
        return inLanguage(QT_TRANSLATE_NOOP("StoredValueTexts", "A los %1 minutos de cada hora")).arg(minuto);
    const QString at = hora + QLatin1Char(':') + minuto + QLatin1Char(' ') + shown(ampm);
    if (programacion == Rules::Semanal)
        return inLanguage(QT_TRANSLATE_NOOP("StoredValueTexts", "Los días %1 a las %2"))
            .arg(shown(cadaDia), at);
    if (programacion == Rules::Mensual)
        return inLanguage(QT_TRANSLATE_NOOP("StoredValueTexts", "Todos los %1 de cada mes, a las %2"))
            .arg(shown(cadaDia), at);
    if (cadaDia == QStringLiteral("Solo días de semana"))
        return inLanguage(QT_TRANSLATE_NOOP("StoredValueTexts", "Los días habiles a las %1")).arg(at);
    if (cadaDia == QStringLiteral("Solo fines de semana"))
        return inLanguage(QT_TRANSLATE_NOOP("StoredValueTexts", "Los fines de semana a las %1")).arg(at);
    return inLanguage(QT_TRANSLATE_NOOP("StoredValueTexts", "Todos los días a las %1")).arg(at);
}

QString folderInfo(const QString& archivoOCarpeta, const QString& optionCode, const QString& masks,
                   const QString& storedInfo)
{
    if (archivoOCarpeta != QLatin1String("Carpeta"))
        return storedInfo;
    if (optionCode == QLatin1String("Include"))
        return inLanguage(QT_TRANSLATE_NOOP("StoredValueTexts", "Incluir (%1)")).arg(masks);
    if (optionCode == QLatin1String("Exclude"))
        return inLanguage(QT_TRANSLATE_NOOP("StoredValueTexts", "Excluir (%1)")).arg(masks);
    if (optionCode == QLatin1String("AllFiles"))
        return inLanguage(QT_TRANSLATE_NOOP("StoredValueTexts", "Todos los Archivos (*.*)"));
    return storedInfo;
}

} // namespace corvellan::StoredValueTexts
