#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QWidget;

namespace corvellan {

class CorvellanCore;

/// What the task editor's pages share: the way their fields are made and named, and where a catalogue
/// failure goes.
namespace TaskPages {

QLineEdit* lineEdit(const char* name, QWidget* parent);
QLineEdit* passwordEdit(const char* name, QWidget* parent);
QComboBox* comboBox(const char* name, const QStringList& items, QWidget* parent);

/// A failed read or write of the task's rows: the program's error handler shows and traces it.
void reportDatabaseError(CorvellanCore& core, const QString& error);

} // namespace TaskPages
} // namespace corvellan
