#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace corvellan {

/// How the main window's grids show a cell: dates, large numbers and icons.
namespace GridCells {

/// The role that names the icon a cell shows ("running", "clock", "tick", "warning", "cross", "stopped",
/// "key").
constexpr int IconNameRole = Qt::UserRole + 1;

/// "dd/MM/yyyy HH:mm:ss"; empty for a date never set.
QString shownDateTime(const QDateTime& time);
/// A whole number with the thousands separator of the window's language; anything else as it is.
QString withThousands(const QVariant& value);
/// An icon cell's data for `role`: the icon (none when `iconName` is empty), its name under IconNameRole,
/// and the stored value the icon stands for under Qt::UserRole.
QVariant iconCell(const QString& iconName, const QString& value, int role);

} // namespace GridCells
} // namespace corvellan
