#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace corvellan {

/// The tables of the catalogue and their columns in stored order. Column order matters: a task is
/// duplicated by copying its columns by position.
namespace CatalogueSchema {

struct Column
{
    QString name;
    QString declaredType;
    /// Added to older catalogues by the schema upgrade; absent from the template.
    bool addedByUpgrade = false;
};

struct Table
{
    QString name;
    QList<Column> columns;
    /// Created by the schema upgrade; absent from the template.
    bool createdByUpgrade = false;
};

const QList<Table>& tables();
const Table* table(const QString& name);

/// "CREATE TABLE name (col TYPE, ...)", with or without the columns the upgrade adds.
QString createStatement(const Table& table, bool withUpgradeColumns);

/// Writes a new, empty template catalogue at path: the tables and columns the upgrade starts from.
bool writeTemplate(const QString& path, QString* error = nullptr);

inline const QString CatalogueFileName = QStringLiteral("Corvellan.db3");
inline const QString TemplateFileName = QStringLiteral("Corvellan_base.dll");
inline const QString CatalogueCopyFileName = QStringLiteral("Corvellan.bak");

} // namespace CatalogueSchema
} // namespace corvellan
