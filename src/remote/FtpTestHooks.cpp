/*
 * Reads both test settings from the environment at each call; a wait of "0" or "abc" counts as
 * unset.
 */
#include "remote/FtpTestHooks.h"

namespace corvellan::FtpTestHooks {

QByteArray caFile()
{
    return qgetenv("CORVELLAN_TEST_FTP_CA_FILE");
}

std::optional<long> waitSeconds()
{
    bool ok = false;
    const long seconds = qEnvironmentVariableIntValue("CORVELLAN_TEST_FTP_WAIT_SECONDS", &ok);
    if (!ok || seconds <= 0)
        return std::nullopt;
    return seconds;
}

} // namespace corvellan::FtpTestHooks
