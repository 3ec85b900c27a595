#pragma once

#include <QString>

namespace corvellan::EngineTexts {

/// An engine text as the user's language shows it. The engine composes its messages in Spanish from
/// fixed fragments and data (task names, paths, numbers); every known fragment is replaced by its
/// translation and the data is left as it is. Without a translation installed the text is unchanged.
QString translated(const QString& text);

/// Forgets the translations looked up so far; called after the language changed.
void reset();

} // namespace corvellan::EngineTexts
