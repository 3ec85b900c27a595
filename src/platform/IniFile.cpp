#include "platform/IniFile.h"
#include "platform/FileReplacement.h"

#include <QFile>
#include <QStringDecoder>

namespace corvellan {

namespace {

// Windows-1252 from 0x80 to 0x9F. The five slots cp1252 leaves undefined keep their own code point, as
// Windows itself decodes them, so no byte of an old file is ever lost.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && byte <= 0x9F)
            text.append(QChar(windows1252High[byte - 0x80]));
        else
            text.append(QChar(byte));
    }
    return text;
}

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

} // namespace

QString decodeUtf8OrWindows1252(const QByteArray& bytes)
{
    QByteArray content = bytes;
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    // Stateless, so a sequence cut off at the end counts as invalid instead of being held back.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(content);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}

bool IniFile::load(const QString& path, QString* error)
{
    m_sections.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setError(error, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return false;
    }
    parse(decodeUtf8OrWindows1252(bytes));
    return true;
}

void IniFile::parse(const QString& text)
{
    m_sections.clear();
    QString current;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2).trimmed();
            // A header repeated further down adds to the section already seen. "[]" names the unnamed
            // section, which setValue() places at the top when it gets a key.
            if (!current.isEmpty() && !findSection(current))
                m_sections.append(Section{current, {}});
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (key.isEmpty())
            continue;
        // Windows reads the first of repeated keys, so later ones must not replace it.
        if (value(current, key))
            continue;
        setValue(current, key, line.mid(equals + 1).trimmed());
    }
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const Section* found = findSection(section);
    if (!found)
        return std::nullopt;
    for (const Entry& entry : found->entries) {
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0)
            return entry.value;
    }
    return std::nullopt;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    Section* found = findSection(section);
    if (!found) {
        // The unnamed section has no header line, so it can only live at the top of the file.
        if (section.isEmpty()) {
            m_sections.prepend(Section{section, {}});
            found = &m_sections.first();
        } else {
            m_sections.append(Section{section, {}});
            found = &m_sections.last();
        }
    }
    for (Entry& entry : found->entries) {
        if (entry.key.compare(key, Qt::CaseInsensitive) == 0) {
            entry.value = value;
            return;
        }
    }
    found->entries.append(Entry{key, value});
}

bool IniFile::removeValue(const QString& section, const QString& key)
{
    Section* found = findSection(section);
    if (!found)
        return false;
    for (qsizetype i = 0; i < found->entries.size(); ++i) {
        if (found->entries[i].key.compare(key, Qt::CaseInsensitive) == 0) {
            found->entries.removeAt(i);
            return true;
        }
    }
    return false;
}

void IniFile::removeSection(const QString& section)
{
    m_sections.removeIf(
        [&](const Section& candidate) { return candidate.name.compare(section, Qt::CaseInsensitive) == 0; });
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section& section : m_sections)
        names.append(section.name);
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    if (const Section* found = findSection(section)) {
        for (const Entry& entry : found->entries)
            names.append(entry.key);
    }
    return names;
}

bool IniFile::save(const QString& path, QString* error, bool ownerOnly) const
{
    return replaceFile(path, toText().toUtf8(), error, ownerOnly);
}

QString IniFile::toText() const
{
    QString text;
    for (const Section& section : m_sections) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        if (!section.name.isEmpty())
            text += QLatin1Char('[') + section.name + QLatin1String("]\n");
        for (const Entry& entry : section.entries)
            text += entry.key + QLatin1Char('=') + entry.value + QLatin1Char('\n');
    }
    return text;
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    for (Section& section : m_sections) {
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    }
    return nullptr;
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    for (const Section& section : m_sections) {
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    }
    return nullptr;
}

} // namespace corvellan
