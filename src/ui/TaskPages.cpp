#include "ui/TaskPages.h"

#include "engine/CorvellanCore.h"

#include <QComboBox>
#include <QLineEdit>

namespace corvellan::TaskPages {

QLineEdit* lineEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QLineEdit* passwordEdit(const char* name, QWidget* parent)
{
    QLineEdit* edit = lineEdit(name, parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QComboBox* comboBox(const char* name, const QStringList& items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    return combo;
}

void reportDatabaseError(CorvellanCore& core, const QString& error)
{
    core.errorHandler().AppException(QStringLiteral("EDatabaseError"), error);
}

} // namespace corvellan::TaskPages
