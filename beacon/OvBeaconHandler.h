#pragma once

#include <QByteArray>

#include <optional>

class TArch;
class TSrvProperties;

// Turns one request datagram into its answer: GET_DATA gets the server properties, REG_DB
// registers a database and gets "REG_DB_OK", any other command gets "NONE". A request that
// cannot be read, or a registration that cannot be stored, gets no answer and changes nothing.
class TOvBeaconHandler
{
public:
    explicit TOvBeaconHandler(TSrvProperties &properties) : m_properties(properties) {}

    std::optional<QByteArray> handle(const QByteArray &request);

private:
    std::optional<QByteArray> registerHotKey(TArch &arch);

    TSrvProperties &m_properties;
};
