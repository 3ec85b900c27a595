#include "engine/NativePath.h"

namespace corvellan {

namespace {

constexpr char16_t EscapeBase = 0xEF00; // byte b becomes EscapeBase + b, for b in 0x80..0xFF
constexpr char16_t FirstEscape = EscapeBase + 0x80;
constexpr char16_t LastEscape = EscapeBase + 0xFF;

bool isEscape(char32_t c)
{
    return c >= FirstEscape && c <= LastEscape;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

/// The length of the well-formed UTF-8 sequence at `at` and its code point, or 0 when the bytes there
/// are not one (overlong forms, surrogates and values past U+10FFFF included).
int sequenceAt(const QByteArray& bytes, qsizetype at, char32_t* codePoint)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(byte(at + i)))
            return 0;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *codePoint = value;
    return length;
}

bool isPlainAscii(const QByteArray& bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

QString decodePath(const QByteArray& bytes)
{
    // Nearly every name is ASCII; the listing decodes one per file.
    if (isPlainAscii(bytes))
        return QString::fromLatin1(bytes);
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const unsigned char byte = static_cast<unsigned char>(bytes.at(at));
        if (byte < 0x80) {
            text.append(QChar(byte));
            ++at;
            continue;
        }
        char32_t codePoint = 0;
        const int length = sequenceAt(bytes, at, &codePoint);
        if (length > 0 && !isEscape(codePoint)) {
            text.append(QString::fromUcs4(&codePoint, 1));
            at += length;
        } else {
            text.append(QChar(char16_t(EscapeBase + byte)));
            ++at;
        }
    }
    return text;
}

QByteArray encodePath(const QString& path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path.at(i).unicode();
        if (!isEscape(unit))
            continue;
        bytes += QStringView(path).mid(runStart, i - runStart).toUtf8();
        bytes += char(unit - EscapeBase);
        runStart = i + 1;
    }
    bytes += QStringView(path).mid(runStart).toUtf8();
    return bytes;
}

QString displayPath(const QString& path)
{
    QString shown;
    shown.reserve(path.size());
    for (const QChar c : path) {
        if (isEscape(c.unicode()))
            shown +=
                QStringLiteral("\\x") +
                QString::number(c.unicode() - EscapeBase, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

} // namespace corvellan
