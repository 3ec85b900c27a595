#pragma once

#include <QString>

namespace corvellan {

class Registry;

/// The language of the desktop program's windows and messages. Spanish is the language the program is
/// written in; English comes from translation files beside the program.
namespace Translations {

/// The setting "Idioma" ("es" or "en") of the user's settings, else the system's language: Spanish for
/// a Spanish system, English for any other.
QString chosenLanguage(const Registry& hkcu);
/// Installs the translation of `language` for the program and for Qt's own dialogs; Spanish needs
/// only Qt's. False when the program's translation file is missing (the texts stay in Spanish).
/// `folder` holds the program's .qm files (the program's "translations" folder when empty).
bool install(const QString& language, const QString& folder = {});

inline const QString IdiomaSetting = QStringLiteral("Idioma");

} // namespace Translations
} // namespace corvellan
