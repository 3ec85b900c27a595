#include "ui/GridCells.h"

#include "ui/Icons.h"

#include <QLocale>

namespace corvellan::GridCells {

namespace {

QIcon iconNamed(const QString& name)
{
    if (name == QLatin1String("running"))
        return Icons::running();
    if (name == QLatin1String("clock"))
        return Icons::clock();
    if (name == QLatin1String("tick"))
        return Icons::tick();
    if (name == QLatin1String("warning"))
        return Icons::warning();
    if (name == QLatin1String("cross"))
        return Icons::cross();
    if (name == QLatin1String("stopped"))
        return Icons::stopped();
    return Icons::key();
}

} // namespace

QString shownDateTime(const QDateTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QString withThousands(const QVariant& value)
{
    bool ok = false;
    const qlonglong number = value.toString().toLongLong(&ok);
    if (!ok)
        return value.toString();
    // Grouped by hand: Qt leaves Spanish numbers half grouped ("1000.000").
    const QLocale locale;
    QString digits = QString::number(number);
    const qsizetype first = number < 0 ? 1 : 0;
    for (qsizetype at = digits.size() - 3; at > first; at -= 3)
        digits.insert(at, locale.groupSeparator());
    return number < 0 ? locale.negativeSign() + digits.mid(1) : digits;
}

QVariant iconCell(const QString& iconName, const QString& value, int role)
{
    switch (role) {
    case Qt::DecorationRole:
        return iconName.isEmpty() ? QVariant() : QVariant(iconNamed(iconName));
    case Qt::UserRole:
        return value;
    case IconNameRole:
        return iconName;
    default:
        return {};
    }
}

} // namespace corvellan::GridCells
