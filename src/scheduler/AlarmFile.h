#pragma once

#include "scheduler/AlarmEntry.h"

#include <QList>
#include <QString>

namespace corvellan {

class IniFile;

/// The alarm file "CorvellanScheduler.ini": the alarm list as the catalogue gives it, read back by the
/// reload. Keys are "Item" + position + field name in one section.
namespace AlarmFile {

inline const QString FileName = QStringLiteral("CorvellanScheduler.ini");
inline const QString Section = QStringLiteral("CorvellanTareasAgendadas");

/// Date-time text in the system's short date and long time formats. The year is always written with
/// four digits, so a two-digit short format cannot move a date into another century on the way back.
QString dateTimeText(const QDateTime& value);
/// The reverse of dateTimeText; invalid when the text is not in that form.
QDateTime parseDateTimeText(const QString& text);

/// The entries of a loaded file, Ident left at 0. False, with the reason, for a date-time or number
/// that cannot be read.
bool readEntries(const IniFile& file, QList<AlarmEntry>* entries, QString* error);

} // namespace AlarmFile
} // namespace corvellan
