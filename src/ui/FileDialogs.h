#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace corvellan::FileDialogs {

/// Qt's file dialog with its lists' sizes, types and dates in the window's language.
void showInLanguage(QFileDialog& dialog);
/// A folder chosen by the user, or empty when cancelled.
QString existingFolder(QWidget* parent, const QString& caption, const QString& folder = {});
/// An existing file chosen by the user, or empty when cancelled.
QString openFile(QWidget* parent, const QString& caption, const QString& filter);

} // namespace corvellan::FileDialogs
