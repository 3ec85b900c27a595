#include "remote/FtpListing.h"

#include <QRegularExpression>

namespace corvellan::FtpListing {

namespace {

/// The first `count` blank-separated fields of `line` and the rest after them, blanks inside kept.
std::optional<std::pair<QStringList, QString>> splitFields(const QString& line, int count)
{
    QStringList fields;
    qsizetype at = 0;
    while (fields.size() < count) {
        while (at < line.size() && line.at(at).isSpace())
            ++at;
        const qsizetype start = at;
        while (at < line.size() && !line.at(at).isSpace())
            ++at;
        if (start == at)
            return std::nullopt;
        fields << line.mid(start, at - start);
    }
    if (at < line.size())
        ++at; // the single blank before the name
    return std::make_pair(fields, line.mid(at));
}

std::optional<qint64> number(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && value >= 0 ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

QStringList lines(const QByteArray& listing)
{
    QStringList result;
    for (const QString& line : QString::fromUtf8(listing).split(QLatin1Char('\n'))) {
        QString trimmed = line;
        if (trimmed.endsWith(QLatin1Char('\r')))
            trimmed.chop(1);
        if (!trimmed.trimmed().isEmpty())
            result << trimmed;
    }
    return result;
}

std::optional<qint64> sizeOf(const QByteArray& listing, const QString& name)
{
    static const QRegularExpression dosDate(QStringLiteral("^\\d{2}-\\d{2}-\\d{2,4}$"));
    std::optional<qint64> size;
    for (const QString& line : lines(listing)) {
        if (line.startsWith(QLatin1Char('d')))
            continue;
        const bool dos =
            dosDate.match(line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty)).hasMatch();
        const auto parts = splitFields(line, dos ? 3 : 8);
        if (!parts || parts->second != name)
            continue;
        if (dos && parts->first.at(2) == QLatin1String("<DIR>"))
            continue;
        if (const std::optional<qint64> value = number(parts->first.at(dos ? 2 : 4)))
            size = value;
    }
    return size;
}

} // namespace corvellan::FtpListing
