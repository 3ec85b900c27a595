// Placeholder until the writer lands; every operation fails.
#include "zip/ZipWriter.h"

namespace corvellan::zip {

class ZipWriter::Impl
{
};

ZipWriter::ZipWriter() = default;
ZipWriter::~ZipWriter() = default;

bool ZipWriter::create(const std::filesystem::path&, const WriterOptions&, std::string* error)
{
    if (error)
        *error = "not implemented";
    return false;
}

bool ZipWriter::addFiles(const std::vector<SourceFile>&, std::string* error)
{
    if (error)
        *error = "not implemented";
    return false;
}

std::uint64_t ZipWriter::entryCount() const
{
    return 0;
}

bool ZipWriter::close(std::string*)
{
    return false;
}

void ZipWriter::abort() {}

bool ZipWriter::wasCancelled() const
{
    return false;
}

std::filesystem::path volumePath(const std::filesystem::path& archive, int)
{
    return archive;
}

std::string entryNameFor(const std::filesystem::path& file, bool)
{
    return file.filename().string();
}

} // namespace corvellan::zip
