#include "zip/SafeEntryPath.h"

#include <cstdio>
#include <vector>

namespace corvellan::zip {

namespace {

SafeEntryPath refused(std::string why)
{
    SafeEntryPath result;
    result.note = std::move(why);
    return result;
}

bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

bool startsWithDrive(std::string_view name)
{
    if (name.size() < 2 || name[1] != ':')
        return false;
    const char letter = name[0];
    return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

std::string controlNote(unsigned char c)
{
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", c);
    return std::string("refused: the name holds the control character ") + code;
}

void addNote(std::string& notes, const char* note)
{
    notes += notes.empty() ? "cleaned: " : "; ";
    notes += note;
}

/// Whether a component between any two separators, "/" or "\\", is "..".
bool climbsOnAnyReader(std::string_view name)
{
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

SafeEntryPath SafeEntryPath::fromEntryName(std::string_view name, Backslash backslash)
{
    if (name.empty())
        return refused("refused: the name is empty");
    for (const char c : name) {
        if (isControl(static_cast<unsigned char>(c)))
            return refused(controlNote(static_cast<unsigned char>(c)));
    }
    if (startsWithDrive(name))
        return refused("refused: the name starts with a drive letter");
    if (name.front() == '/' || name.front() == '\\')
        return refused("refused: the name is an absolute path");

    // A Unix writer's backslash is a character of the name; a name that would climb on a reader taking
    // it for a separator is refused all the same, as the files may yet be copied to such a system.
    if (backslash == Backslash::Character && climbsOnAnyReader(name))
        return refused("refused: the name climbs with \"..\"");
    const char* separators = backslash == Backslash::Separator ? "/\\" : "/";
    const bool hasBackslash = backslash == Backslash::Separator && name.find('\\') != std::string_view::npos;
    if (name.back() == '/' || (hasBackslash && name.back() == '\\'))
        name.remove_suffix(1);
    bool droppedComponent = false;
    std::vector<std::string_view> components;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of(separators, start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view component = name.substr(start, end - start);
        if (component == "..")
            return refused("refused: the name climbs with \"..\"");
        if (component.size() > MaxComponentBytes)
            return refused("refused: a part of the name is longer than 255 bytes");
        if (component.empty() || component == ".")
            droppedComponent = true;
        else
            components.push_back(component);
        start = end + 1;
    }
    if (components.empty())
        return refused("refused: the name is the extraction folder itself");

    SafeEntryPath result;
    for (const std::string_view component : components) {
        if (!result.relativePath.empty())
            result.relativePath += '/';
        result.relativePath += component;
    }
    if (result.relativePath.size() > MaxPathBytes)
        return refused("refused: the name is longer than 4095 bytes");
    if (hasBackslash)
        addNote(result.note, "backslashes read as folder separators");
    if (droppedComponent)
        addNote(result.note, "\".\" and empty parts left out");
    result.ok = true;
    return result;
}

} // namespace corvellan::zip
