#include "ui/FileDialogs.h"

#include "ui/FileColumnsModel.h"

#include <QFileDialog>

namespace corvellan::FileDialogs {

namespace {

QString chosen(QFileDialog& dialog)
{
    showInLanguage(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

void showInLanguage(QFileDialog& dialog)
{
    // The dialog owns the proxy; a native dialog has no lists of its own and ignores it.
    dialog.setProxyModel(new FileColumnsModel(&dialog));
}

QString existingFolder(QWidget* parent, const QString& caption, const QString& folder)
{
    QFileDialog dialog(parent, caption, folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return chosen(dialog);
}

QString openFile(QWidget* parent, const QString& caption, const QString& filter)
{
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosen(dialog);
}

} // namespace corvellan::FileDialogs
