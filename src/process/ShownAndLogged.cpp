#include "process/ShownAndLogged.h"

#include "process/LogTexts.h"

namespace corvellan {

ShownAndLogged::ShownAndLogged(const char* source)
    : m_shown(QString::fromUtf8(source)), m_logged(logText(source))
{
}

ShownAndLogged::ShownAndLogged(QString shown, QString logged)
    : m_shown(std::move(shown)), m_logged(std::move(logged))
{
}

ShownAndLogged ShownAndLogged::data(const QString& text)
{
    return {text, text};
}

ShownAndLogged ShownAndLogged::arg(const QString& data) const
{
    return {m_shown.arg(data), m_logged.arg(data)};
}

ShownAndLogged ShownAndLogged::arg(const QString& data, const ShownAndLogged& text) const
{
    return {m_shown.arg(data, text.m_shown), m_logged.arg(data, text.m_logged)};
}

ShownAndLogged ShownAndLogged::operator+(const ShownAndLogged& text) const
{
    return {m_shown + text.m_shown, m_logged + text.m_logged};
}

ShownAndLogged ShownAndLogged::operator+(const QString& data) const
{
    return {m_shown + data, m_logged + data};
}

ShownAndLogged operator+(const QString& data, const ShownAndLogged& text)
{
    return {data + text.m_shown, data + text.m_logged};
}

} // namespace corvellan
