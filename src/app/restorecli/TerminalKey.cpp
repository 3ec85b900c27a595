#include "app/restorecli/TerminalKey.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

#include <termios.h>
#include <unistd.h>

namespace corvellan::TerminalKey {

bool readKeyFile(const QString& path, std::string* key, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error =
            QStringLiteral("cannot read the key file ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    // A key is a line: far below this, and a huge file is no key file.
    QByteArray line = file.readLine(64 * 1024);
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty()) {
        *error = QStringLiteral("the key file ") + path + QStringLiteral(" holds no key on its first line");
        return false;
    }
    *key = line.toStdString();
    return true;
}

bool canAsk()
{
    return ::isatty(STDIN_FILENO) == 1;
}

std::optional<std::string> ask(const QString& prompt)
{
    termios saved{};
    const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    // Only once echo is off and what was typed ahead is flushed: a key typed as soon as the prompt shows
    // must neither be thrown away nor appear on the screen.
    std::fputs(prompt.toUtf8().constData(), stderr);
    std::fflush(stderr);
    std::string key;
    bool complete = false;
    for (;;) {
        char c = 0;
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        // EINTR is a signal the program was given to stop on: no retry.
        if (got <= 0)
            break;
        if (c == '\n') {
            complete = true;
            break;
        }
        key.push_back(c);
    }
    if (terminal)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    if (!complete) {
        std::fputc('\n', stderr);
        return std::nullopt;
    }
    if (!key.empty() && key.back() == '\r')
        key.pop_back();
    return key;
}

} // namespace corvellan::TerminalKey
