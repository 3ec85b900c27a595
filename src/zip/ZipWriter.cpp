#include "zip/ZipWriter.h"

#include "zip/ArchiveBuilder.h"
#include "zip/EntryRecord.h"

#include <cstdio>
#include <system_error>

namespace corvellan::zip {

class ZipWriter::Impl
{
public:
    ArchiveBuilder builder;
};

ZipWriter::ZipWriter() : m_impl(std::make_unique<Impl>()) {}

ZipWriter::~ZipWriter() = default;

bool ZipWriter::create(const std::filesystem::path& archive, const WriterOptions& options, std::string* error)
{
    return m_impl->builder.create(archive, options, error);
}

bool ZipWriter::addFiles(const std::vector<SourceFile>& files, std::string* error)
{
    const ArchiveBuilder::Callbacks callbacks{onOverallProgress, isCancelled, onFileStored, onFileFailure};
    return m_impl->builder.addFiles(files, callbacks, error);
}

std::uint64_t ZipWriter::entryCount() const
{
    return m_impl->builder.entryCount();
}

std::uint64_t ZipWriter::storedBytes() const
{
    return m_impl->builder.storedBytes();
}

std::uint64_t ZipWriter::archiveBytes() const
{
    return m_impl->builder.archiveBytes();
}

bool ZipWriter::close(std::string* error)
{
    return m_impl->builder.close(error);
}

void ZipWriter::abort()
{
    m_impl->builder.abort();
}

bool ZipWriter::wasCancelled() const
{
    return m_impl->builder.wasCancelled();
}

std::filesystem::path volumePath(const std::filesystem::path& archive, int number)
{
    if (number < 1)
        return {};
    const std::string extension = archive.extension().string();
    char letter = 'z';
    if (extension.size() >= 2) {
        const char first = extension[1];
        if ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))
            letter = first;
    }
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", number);
    const std::string suffix = letter + std::string(digits);
    std::filesystem::path result = archive;
    if (extension.empty())
        result += "." + suffix;
    else
        result.replace_extension(suffix);
    return result;
}

std::string entryNameFor(const std::filesystem::path& file, bool nameOnly)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec || file.empty())
        return {};
    std::string name = absolute.lexically_normal().generic_string();
    const std::size_t first = name.find_first_not_of('/');
    if (first == std::string::npos)
        return {};
    name.erase(0, first);
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    if (nameOnly) {
        const std::size_t slash = name.rfind('/');
        if (slash != std::string::npos)
            name.erase(0, slash + 1);
    }
    if (name == "." || !EntryRecord::isSafeName(name))
        return {};
    return name;
}

} // namespace corvellan::zip
