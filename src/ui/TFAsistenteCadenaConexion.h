#pragma once

#include <QDialog>
#include <QList>
#include <QPair>

class QCheckBox;
class QLineEdit;

namespace corvellan {

/// The connection-string editor behind the sheet's "..." button: the known items of an SQLOLEDB string
/// as fields; items it does not know are kept as they were.
class TFAsistenteCadenaConexion : public QDialog
{
    Q_OBJECT

public:
    /// `plainConnectionString`: its password in plain text.
    explicit TFAsistenteCadenaConexion(const QString& plainConnectionString, QWidget* parent = nullptr);

    /// The edited string, password in plain text.
    QString connectionString() const;

private:
    QList<QPair<QString, QString>> m_others;
    QLineEdit* m_provider = nullptr;
    QLineEdit* m_dataSource = nullptr;
    QLineEdit* m_initialCatalog = nullptr;
    QCheckBox* m_integrated = nullptr;
    QLineEdit* m_userId = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_persist = nullptr;
};

} // namespace corvellan
