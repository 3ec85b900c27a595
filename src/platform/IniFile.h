#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvellan {

/// An INI file as Windows programs write them: "[section]" lines and "key=value" lines.
/// Sections and keys compare without case; order is kept when the file is written back.
class IniFile
{
public:
    /// Reads the file. A missing file gives an empty INI and true; false (with the reason) only when the
    /// file exists but cannot be read. Text is UTF-8, or Windows-1252 when it is not valid UTF-8.
    bool load(const QString& path, QString* error = nullptr);
    /// Parses INI text already in memory.
    void parse(const QString& text);

    std::optional<QString> value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    /// True when the key existed.
    bool removeValue(const QString& section, const QString& key);
    void removeSection(const QString& section);
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    /// Writes UTF-8 with LF through a temporary file and a rename, so a failed write leaves the old file.
    /// `ownerOnly` makes the file 0600, whatever it was before.
    bool save(const QString& path, QString* error = nullptr, bool ownerOnly = false) const;
    QString toText() const;

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };
    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;

    QList<Section> m_sections;
};

/// Decodes bytes as UTF-8 when they are valid UTF-8, else as Windows-1252 (files written on Windows).
QString decodeUtf8OrWindows1252(const QByteArray& bytes);

} // namespace corvellan
