#pragma once

#include "catalogue/Task.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace corvellan {

class CorvellanCore;

/// The task editor's "Seguridad" page: whether the archive is encrypted, and its key typed twice.
class TaskEncryptionPage : public QWidget
{
    Q_OBJECT

public:
    explicit TaskEncryptionPage(CorvellanCore& core, QWidget* parent = nullptr);

    /// A stored task shows its key readable in both fields.
    void load(const Task& task, bool isNew);
    void store(Task& task) const;
    /// The key as typed; it is saved apart, scrambled.
    QString llave() const;
    /// The second key field, which must match the first.
    QString llaveAgain() const;

private:
    void loadStoredKey(const Task& task);
    void applyEncryptionRule();

    CorvellanCore& m_core;
    QCheckBox* m_encriptar = nullptr;
    QLabel* m_llave1Label = nullptr;
    QLineEdit* m_llave1 = nullptr;
    QLabel* m_llave2Label = nullptr;
    QLineEdit* m_llave2 = nullptr;
};

} // namespace corvellan
