#pragma once

#include <QString>

namespace corvellan {

/// The language of what a run writes for people to read later: the run log, the FTP and mail logs and
/// the notification mail. It is a setting of the installation (LOG_Idioma), apart from the language of
/// the desktop's windows, and the service without any window writes in it too. The Spanish texts are
/// the program's own; English comes from the program's translation catalogue, read here without
/// installing it for the whole program.
namespace LogTexts {

/// The catalogue context of every log text.
inline constexpr char Context[] = "LogTexts";

/// Chooses the language: "en" is English when its catalogue is found; any other value is Spanish. False
/// when English was asked for but its catalogue is missing: the logs stay in Spanish.
bool choose(const QString& language);
/// Where the catalogue is looked for: the program's "translations" folder unless set (tests).
void setCatalogueFolder(const QString& folder);
/// "en" or "es", as chosen.
QString language();
/// `source` (a Spanish text marked with QT_TRANSLATE_NOOP in the context above) in the chosen language.
QString text(const char* source);

} // namespace LogTexts

/// LogTexts::text, short for the many places that write a log line.
inline QString logText(const char* source)
{
    return LogTexts::text(source);
}

} // namespace corvellan
