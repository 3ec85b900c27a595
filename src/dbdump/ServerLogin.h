#pragma once

#include <QString>

namespace corvellan {

/// How to reach a MySQL or PostgreSQL database over TCP.
struct ServerLogin
{
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString database;
};

} // namespace corvellan
