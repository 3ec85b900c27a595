#pragma once

#include <QString>

#include <optional>

namespace corvellan {

class SqliteDatabase;

namespace Identifiers {

/// ProximoId: MAX(column) + 1 of the table, 1 for an empty table (or a result of 0). Call it inside the
/// WriteTransaction that also inserts the row, or another process may take the same number.
/// Table and column are the program's own names; nothing when they are not plain identifiers or the
/// query fails.
[[nodiscard]] std::optional<int> ProximoId(SqliteDatabase& db, const QString& table, const QString& column,
                                           QString* error = nullptr);

/// IdAleatorio: decimal text of a random number of `digits` digits, from 10^(digits-1) to 10^digits - 2,
/// that is no Id_backup of any task. Empty on a query error.
QString IdAleatorio(SqliteDatabase& db, int digits, QString* error = nullptr);

/// True for names made of letters, digits and underscores, not starting with a digit.
bool isPlainIdentifier(const QString& name);

} // namespace Identifiers
} // namespace corvellan
