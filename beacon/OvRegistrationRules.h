#pragma once

#include <QString>

class TSrvProperties;

// What a registration from the network must be to enter the list every client is given. Only
// the database wizard registers, right after it created the database on this server: the name is
// one its name field accepts, the host the name of this information server, and the path that of
// a Firebird database file on this machine that is not registered yet. Anything else is refused,
// so nobody on the network can fill the list with junk.
class TOvRegistrationRules
{
public:
    // The wizard's name field accepts letters, digits, blanks, apostrophes and hyphens; with
    // ".gdb" the name must make a file name (255 bytes).
    static constexpr int MaxNameLength = 251;
    // A DNS name has at most 253 characters; an address with a port fewer.
    static constexpr int MaxHostLength = 255;
    static constexpr int MaxPathLength = 1024;

    // Why the registration is refused, or an empty text when it may be added. `known` tells
    // whether the same database is registered already under that name and host (then it needs
    // no second entry).
    static QString refusal(const TSrvProperties &properties, const QString &name, const QString &host,
                           const QString &path, bool *known);

    static bool isWizardName(const QString &name);
    // A regular file that starts with the header page of a Firebird database (read without
    // attaching it, and without waiting for anything that is not a regular file).
    static bool isFirebirdDatabaseFile(const QString &path);
};
