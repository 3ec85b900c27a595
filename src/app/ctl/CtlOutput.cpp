/*
 * Writes the program's results and messages as UTF-8, and turns times and rows into the text or
 * JSON values that commands print.
 */
#include "app/ctl/CtlOutput.h"

#include <QJsonDocument>

#include <algorithm>
#include <cstdio>

namespace corvellan::CtlOutput {

void out(const QString& text)
{
    // Flushed at once, so that results keep their place among messages on standard error when both
    // go to one terminal.
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void error(const QString& text)
{
    std::fprintf(stderr, "corvellanctl: %s\n", text.toUtf8().constData());
}

void json(const QJsonObject& object)
{
    out(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)));
}

QString timeText(const QDateTime& time)
{
    // Case matters in the format: MM is the month, mm the minutes.
    return time.isValid() ? time.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QStringLiteral("-");
}

QJsonValue timeJson(const QDateTime& time)
{
    if (!time.isValid())
        return QJsonValue::Null;
    return time.toString(Qt::ISODate);
}

// A column is as wide as its longest cell or title, plus two spaces: "ID" over "1234" gives 4 + 2
// = 6. Rows should have no more cells than the header, which sets the number of widths.
QString table(const QStringList& header, const QList<QStringList>& rows)
{
    QList<qsizetype> widths;
    for (const QString& title : header)
        widths << title.size();
    for (const QStringList& row : rows)
        for (qsizetype i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    auto line = [&widths](const QStringList& cells) -> QString {
        QString text;
        // The last cell is not padded, so lines carry no trailing spaces.
        for (qsizetype i = 0; i < cells.size(); ++i)
            text += i + 1 == cells.size() ? cells[i] : cells[i].leftJustified(widths[i] + 2);
        return text + QLatin1Char('\n');
    };
    QString text = line(header);
    for (const QStringList& row : rows)
        text += line(row);
    return text;
}

} // namespace corvellan::CtlOutput
