#pragma once

#include <QByteArray>

#include <optional>

namespace corvellan {

/// What only tests set, through the environment, so that they can reach a site with a certificate of
/// their own making and see a silent server fail in seconds. No installation sets these variables.
namespace FtpTestHooks {

/// CORVELLAN_TEST_FTP_CA_FILE: a file of CA certificates trusted in place of the system's store; empty
/// when unset.
QByteArray caFile();
/// CORVELLAN_TEST_FTP_WAIT_SECONDS: replaces the waits for a connection, for a reply and for a transfer
/// that moves no byte; nothing when unset or not a positive number.
std::optional<long> waitSeconds();

} // namespace FtpTestHooks
} // namespace corvellan
