#pragma once

#include "remote/FtpClient.h"

#include <functional>

namespace corvellan {

/// The task editor's connection test: a plain log-on to a site that transfers and stores nothing. It
/// reports the connection's steps: 1 resolving the name, 2 connecting, 3 connected, 4 disconnecting,
/// 5 disconnected.
class FtpConnectionTest : private FtpClient::Events
{
public:
    enum Step
    {
        Resolving = 1,
        Connecting,
        Connected,
        Disconnecting,
        Disconnected,
    };

    FtpConnectionTest(const FtpAccount& account, std::function<void(Step)> onStep);

    /// Connects and logs on; true when the site accepted the account.
    bool connect();
    bool isConnected() const { return m_client.isConnected(); }
    void disconnect();
    /// The failure of TLS that stopped connect(), in words for the user; empty for any other outcome.
    QString tlsFailure() const { return m_client.lastFailureIsTls() ? m_client.lastError() : QString(); }

private:
    void connecting() override;
    void reply(int code, const QString& text) override;

    FtpClient m_client;
    std::function<void(Step)> m_onStep;
    bool m_greeted = false;
};

} // namespace corvellan
