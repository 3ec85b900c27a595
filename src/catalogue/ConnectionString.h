#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace corvellan {

/// The items of a connection string in their order, split at ";" and then at the first "=" of each.
/// An item without "=" has a null value, so that joining gives it back without one; an item ending
/// in "=" has an empty, non-null value. Empty items (as from a trailing ";") are kept.
QList<QPair<QString, QString>> splitConnectionString(const QString& connectionString);

/// True for the item that holds the password (its name without regard to case).
bool isPasswordItem(const QPair<QString, QString>& item);

/// Joins the items with ";" and then, as the stored form always has, drops every double quote and
/// turns every "," into ";".
QString joinConnectionString(const QList<QPair<QString, QString>>& items);

/// The connection string with the value of every Password item scrambled (mode "Encriptar") or
/// unscrambled (mode "Desencriptar") under the database key text; any other mode leaves the items as
/// they are. Either way the result is joined again, so the joining rules apply. Nothing, with the
/// reason in error, when a password cannot be unscrambled.
std::optional<QString> ConvertirPasswordConexion(const QString& connectionString, const QString& mode,
                                                 const QString& databaseKeyText, QString* error = nullptr);

/// The connection string with every Password value shown as "*****", for trace lines.
QString maskConnectionPassword(const QString& connectionString);

} // namespace corvellan
