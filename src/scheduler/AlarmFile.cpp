#include "scheduler/AlarmFile.h"

#include "platform/IniFile.h"

#include <QLocale>
#include <QRegularExpression>

namespace corvellan::AlarmFile {

namespace {

QString dateFormat()
{
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return format;
}

/// The long time format without its time-zone part: the file holds local wall-clock times.
QString timeFormat()
{
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*\\(?t+\\)?")));
    return format.trimmed();
}

QString dateTimeFormat()
{
    return dateFormat() + QLatin1Char(' ') + timeFormat();
}

QString key(qsizetype index, const char* field)
{
    return QStringLiteral("Item") + QString::number(index) + QLatin1String(field);
}

bool readNumber(const IniFile& file, qsizetype index, const char* field, qint64 fallback, qint64* number,
                QString* error)
{
    const std::optional<QString> text = file.value(Section, key(index, field));
    if (!text) {
        *number = fallback;
        return true;
    }
    bool ok = false;
    *number = text->toLongLong(&ok);
    if (!ok && error)
        *error = QStringLiteral("'%1' is not a valid integer value (%2)").arg(*text, key(index, field));
    return ok;
}

bool readDateTime(const IniFile& file, qsizetype index, const char* field, QDateTime* value, QString* error)
{
    const std::optional<QString> text = file.value(Section, key(index, field));
    if (!text) {
        *value = {};
        return true;
    }
    *value = parseDateTimeText(*text);
    if (!value->isValid() && error)
        *error = QStringLiteral("'%1' is not a valid date and time (%2)").arg(*text, key(index, field));
    return value->isValid();
}

} // namespace

QString dateTimeText(const QDateTime& value)
{
    return QLocale::system().toString(value, dateTimeFormat());
}

QDateTime parseDateTimeText(const QString& text)
{
    QDateTime value = QLocale::system().toDateTime(text.trimmed(), dateTimeFormat());
    value.setTimeSpec(Qt::LocalTime);
    return value;
}

bool readEntries(const IniFile& file, QList<AlarmEntry>* entries, QString* error)
{
    entries->clear();
    qint64 count = 0;
    const std::optional<QString> itemsNum = file.value(Section, QStringLiteral("ItemsNum"));
    if (itemsNum) {
        bool ok = false;
        count = itemsNum->toLongLong(&ok);
        if (!ok) {
            if (error)
                *error = QStringLiteral("'%1' is not a valid integer value (ItemsNum)").arg(*itemsNum);
            return false;
        }
    }
    for (qsizetype i = 0; i < count; ++i) {
        AlarmEntry entry;
        entry.caption = file.value(Section, key(i, "Caption")).value_or(QString());
        qint64 intervalMode = 0;
        qint64 mode = 0;
        if (!readNumber(file, i, "RepeatTimes", -1, &entry.repeatTimes, error) ||
            !readNumber(file, i, "Mode", 0, &mode, error) ||
            !readDateTime(file, i, "DateTime", &entry.alarmTime, error) ||
            !readNumber(file, i, "IntervalMode", 0, &intervalMode, error) ||
            !readNumber(file, i, "Interval", 0, &entry.interval, error) ||
            !readDateTime(file, i, "ExecutedLast", &entry.executedLast, error))
            return false;
        entry.mode = static_cast<int>(mode);
        entry.intervalMode = static_cast<int>(intervalMode);
        entries->append(entry);
    }
    return true;
}

} // namespace corvellan::AlarmFile
