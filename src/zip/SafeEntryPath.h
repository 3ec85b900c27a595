#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvellan::zip {

/// An archive entry's name made into a path relative to the extraction folder, or refused.
///
/// The name is taken as bytes (UTF-8, CP437 already converted, or raw bytes alike). Rules, chosen so that
/// no name can reach outside the folder on any reader and no two cleanings can surprise the user:
/// - refused: an empty name, an absolute name ("/x", and "\\x" or "\\\\server\\share" after the
///   backslash rule), a drive letter ("C:\\x", "C:/x", "C:x"), any ".." component (also "a/../b": a
///   name that needs resolving is not a name an honest writer makes), a control character (0x00-0x1F,
///   0x7F: replacing one could make two entries one file), a component over 255 bytes or a whole name
///   over 4095 bytes, a name that is nothing but "." and separators;
/// - cleaned and said so: a backslash is read as a folder separator (Windows tools write them, and the
///   format allows only "/", so a backslash in such a name is almost always one; an archive made on Unix
///   keeps it as a character of the name, as the file system had it), "." components and empty
///   components ("a//b") are dropped;
/// - a trailing separator marks a folder entry and is dropped without a note.
struct SafeEntryPath
{
    static constexpr std::size_t MaxComponentBytes = 255;
    static constexpr std::size_t MaxPathBytes = 4095;

    bool ok = false;
    /// Components joined by "/", no leading or trailing "/"; empty when refused.
    std::string relativePath;
    /// Why the name was refused, or what was cleaned (empty when the name was taken as it is).
    std::string note;

    /// How a backslash in a name is read: as a folder separator (the default, for names from DOS and
    /// Windows writers), or as a character of the name, which it is for an archive made on Unix.
    enum class Backslash
    {
        Separator,
        Character,
    };

    static SafeEntryPath fromEntryName(std::string_view name, Backslash backslash = Backslash::Separator);
};

} // namespace corvellan::zip
