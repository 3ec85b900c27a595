#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace corvellan {

/// How corvellanctl prints: results on standard output, messages on standard error, texts as UTF-8.
namespace CtlOutput {

void out(const QString& text);
/// A message line on standard error, after "corvellanctl: ".
void error(const QString& text);
void json(const QJsonObject& object);

/// A time as the windows show it, "dd/mm/yyyy hh:nn:ss"; "-" when there is none.
QString timeText(const QDateTime& time);
/// A time in JSON: ISO 8601 local time, or null.
QJsonValue timeJson(const QDateTime& time);

/// Rows as columns aligned under a header line.
QString table(const QStringList& header, const QList<QStringList>& rows);

} // namespace CtlOutput
} // namespace corvellan
