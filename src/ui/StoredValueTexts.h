#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

namespace corvellan {

/// How the windows show the Spanish values the catalogue stores (schedule kinds and days, the time's
/// a.m./p.m., a folder's file options): the scheduler and the service read those values, so they are
/// stored as they are whatever the language and only their display is translated.
namespace StoredValueTexts {

/// The display text of a stored schedule value ("Diaria", "Todos los días", "Miércoles", "15º", "p.m.");
/// any other text as it is.
QString shown(const QString& stored);
/// Fills `combo` with `storedValues` as `shown` gives them, each entry holding its stored value as data.
void fill(QComboBox* combo, const QStringList& storedValues);
/// The stored value of the combo's current entry; empty when nothing is chosen.
QString storedValue(const QComboBox* combo);
/// Chooses the entry of a stored value; none when no entry holds it.
void select(QComboBox* combo, const QString& stored);

/// The task list's schedule detail built from the task's fields in the window's language; `storedDetail`
/// as it is for a task saved unscheduled (empty) or of a kind the editor does not offer.
QString scheduleDetail(const QString& programacion, const QString& cadaDia, const QString& hora,
                       const QString& minuto, const QString& ampm, const QString& storedDetail);
/// A folder item's "Información" built from its options; `storedInfo` as it is for a file item or an
/// option the picker does not offer.
QString folderInfo(const QString& archivoOCarpeta, const QString& optionCode, const QString& masks,
                   const QString& storedInfo);

} // namespace StoredValueTexts
} // namespace corvellan
