#pragma once

#include "ui/DialogButtons.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace corvellan {

/// Asks for the key of an encrypted copy, hidden as it is typed. The caller checks it against the copy
/// and asks again, with the reason, when it does not open it.
class TFClaveCopia : public QDialog
{
    Q_OBJECT

public:
    explicit TFClaveCopia(const QString& message, QWidget* parent = nullptr);

    QString key() const;
    QString message() const;
    QLineEdit* keyEdit() const { return m_key; }
    QPushButton* aceptarButton() const { return m_buttons.aceptar(); }

private:
    QLabel* m_message;
    QLineEdit* m_key;
    DialogButtons m_buttons;
};

} // namespace corvellan
