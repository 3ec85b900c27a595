#pragma once

#include <QString>

namespace corvellan::test {

/// A local datagram socket bound to a path, as systemd's notify socket or the syslog socket /dev/log
/// are; reads what a program sends there.
class DatagramListener
{
public:
    explicit DatagramListener(const QString& path);
    ~DatagramListener();
    DatagramListener(const DatagramListener&) = delete;
    DatagramListener& operator=(const DatagramListener&) = delete;

    bool isListening() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    /// The next datagram as UTF-8 text, or an empty text when none came within the time.
    QString next(int timeoutMs = 60000) const;

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace corvellan::test
