#include "platform/linux/LinuxHostInfo.h"

#include <QFile>

#include <unistd.h>

namespace corvellan {

namespace {
// Windows computer names (NetBIOS names) stop at 15 characters, and the rest of the program, as well as
// the values it stores, expects no more.
constexpr qsizetype maxComputerNameLength = 15;
} // namespace

QString LinuxHostInfo::computerName() const
{
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
        return {};
    return QFile::decodeName(name).left(maxComputerNameLength);
}

} // namespace corvellan
