#pragma once

#include <QString>

// Who is signed in: kept by the session and read by every module that needs the user.
struct TOvSession
{
    qint64 currentUserId = -1;
    QString userName;
    bool isAdmin = false;
    qint64 defaultGroupId = -1;
};
