#include "remote/FtpConnectionTest.h"

namespace corvellan {

FtpConnectionTest::FtpConnectionTest(const FtpAccount& account, std::function<void(Step)> onStep)
    : m_client(account, this), m_onStep(std::move(onStep))
{
}

bool FtpConnectionTest::connect()
{
    m_greeted = false;
    m_onStep(Resolving);
    return m_client.logOn();
}

void FtpConnectionTest::disconnect()
{
    m_onStep(Disconnecting);
    m_client.logOff();
    m_onStep(Disconnected);
}

void FtpConnectionTest::connecting()
{
    m_onStep(Connecting);
}

void FtpConnectionTest::reply(int code, const QString&)
{
    // The server's greeting is the sign that the connection stands.
    if (!m_greeted && code == 220) {
        m_greeted = true;
        m_onStep(Connected);
    }
}

} // namespace corvellan
