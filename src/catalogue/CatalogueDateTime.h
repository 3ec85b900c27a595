#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace corvellan {

/// DATETIME columns hold either day numbers since 1899-12-30 with the time as fraction (written by the
/// Windows program's typed field access) or "yyyy-mm-dd hh:nn:ss" text (written by statements).
/// Both forms are read; we write the text form.
namespace CatalogueDateTime {

/// The date-time a stored field holds; invalid for NULL, empty or unreadable values.
QDateTime fromStored(const QVariant& stored);
/// The text form for a statement parameter, "yyyy-mm-dd hh:nn:ss" (milliseconds kept when present).
QString toStored(const QDateTime& value);
/// The same forms holding an instant in UTC rather than a local wall-clock time: a local time names two
/// instants in the hour the clocks go back, and another instant once the machine moves to another zone.
QDateTime fromStoredUtc(const QVariant& stored);
QString toStoredUtc(const QDateTime& value);
/// The day-number form, for code that must write what older catalogues hold.
double toDayNumber(const QDateTime& value);
QDateTime fromDayNumber(double days);

} // namespace CatalogueDateTime
} // namespace corvellan
