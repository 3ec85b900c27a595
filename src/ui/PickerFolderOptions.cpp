#include "ui/PickerFolderOptions.h"

namespace corvellan {

namespace {

const QString AllFilesCode = QStringLiteral("AllFiles");
const QString IncludeCode = QStringLiteral("Include");
const QString ExcludeCode = QStringLiteral("Exclude");

} // namespace

QString PickerFolderOptions::code() const
{
    switch (option) {
    case Option::Include:
        return IncludeCode;
    case Option::Exclude:
        return ExcludeCode;
    case Option::AllFiles:
        break;
    }
    return AllFilesCode;
}

PickerFolderOptions::Option PickerFolderOptions::optionFromCode(const QString& code)
{
    if (code == IncludeCode)
        return Option::Include;
    if (code == ExcludeCode)
        return Option::Exclude;
    return Option::AllFiles;
}

} // namespace corvellan
