#include "zip/PendingFile.h"

#include "zip/ExtractAttributes.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace corvellan::zip {

namespace {

constexpr std::uint32_t DefaultFileMode = 0644;

} // namespace

PendingFile::PendingFile(int folderFd, int fileFd, std::string temporaryName, std::string finalName,
                         ExtractItem item, bool replace)
    : m_folderFd(folderFd), m_fileFd(fileFd), m_temporaryName(std::move(temporaryName)),
      m_finalName(std::move(finalName)), m_item(std::move(item)), m_replace(replace)
{
}

PendingFile::~PendingFile()
{
    abort();
    close(m_folderFd);
}

bool PendingFile::write(const char* data, std::size_t size, std::string* error)
{
    return writeOut(data, size, nullptr, error);
}

bool PendingFile::writeAt(std::uint64_t offset, const char* data, std::size_t size, std::string* error)
{
    return writeOut(data, size, &offset, error);
}

bool PendingFile::writeOut(const char* data, std::size_t size, std::uint64_t* offset, std::string* error)
{
    if (m_done)
        return extract::setError(error, "the file " + m_item.relativePath + " is already finished");
    while (size > 0) {
        const ssize_t written = offset ? ::pwrite(m_fileFd, data, size, static_cast<off_t>(*offset))
                                       : ::write(m_fileFd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return extract::setError(error, extract::systemError("cannot write " + m_item.relativePath));
        data += written;
        size -= static_cast<std::size_t>(written);
        if (offset)
            *offset += static_cast<std::uint64_t>(written);
    }
    return true;
}

bool PendingFile::restart(std::string* error)
{
    if (m_done)
        return extract::setError(error, "the file " + m_item.relativePath + " is already finished");
    if (::ftruncate(m_fileFd, 0) != 0 || ::lseek(m_fileFd, 0, SEEK_SET) != 0)
        return extract::setError(error, extract::systemError("cannot write " + m_item.relativePath));
    return true;
}

bool PendingFile::commit(std::string* error)
{
    if (m_done)
        return extract::setError(error, "the file " + m_item.relativePath + " is already finished");
    if (!extract::applyToOpen(m_fileFd, m_item, DefaultFileMode, error)) {
        abort();
        return false;
    }
    closeFile();
    if (!extract::moveIntoPlace(m_folderFd, m_temporaryName, m_finalName, m_replace, error)) {
        abort();
        return false;
    }
    m_done = true;
    return true;
}

void PendingFile::abort()
{
    if (m_done)
        return;
    closeFile();
    unlinkat(m_folderFd, m_temporaryName.c_str(), 0);
    m_done = true;
}

void PendingFile::closeFile()
{
    if (m_fileFd >= 0)
        close(m_fileFd);
    m_fileFd = -1;
}

} // namespace corvellan::zip
