#pragma once

#include "beacon/OvLogLimiter.h"

#include <QByteArray>

#include <optional>

class TArch;
class TSrvProperties;

// Turns one request datagram into its answer: GET_DATA gets the server properties, REG_DB
// registers a database and gets "REG_DB_OK", any other command gets "NONE". A request that
// cannot be read, a registration the rules refuse (TOvRegistrationRules) or one that cannot be
// stored gets no answer and changes nothing. What registrations do is logged with the names
// escaped and shortened, and at a limited rate: anyone on the network can send them.
class TOvBeaconHandler
{
public:
    // Log lines of one kind per minute, at most.
    static constexpr int LogBurst = 10;
    static constexpr qint64 LogWindowMs = 60 * 1000;
    // Characters of a name in a log line, at most.
    static constexpr int LoggedNameLength = 80;

    explicit TOvBeaconHandler(TSrvProperties &properties) : m_properties(properties) {}

    std::optional<QByteArray> handle(const QByteArray &request);

    // Replaces the clock of the log's rate limits (tests).
    void setLogClock(const TOvLogLimiter::TClock &clock);

private:
    std::optional<QByteArray> registerHotKey(TArch &arch);
    // Writes a warning or an information through its limiter.
    void writeLog(TOvLogLimiter &limiter, bool warning, const QString &text);

    TSrvProperties &m_properties;
    TOvLogLimiter m_refusals{LogBurst, LogWindowMs};
    TOvLogLimiter m_failures{LogBurst, LogWindowMs};
    TOvLogLimiter m_registrations{LogBurst, LogWindowMs};
};
