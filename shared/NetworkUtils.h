#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Host names of this machine and of the local network.
namespace NetworkUtils {

// The local computer's host name.
QString localHostName();

// The local host name resolved to its first IPv4 address, as "a.b.c.d", preferring addresses
// that other machines can reach over loopback ones; empty when it cannot be resolved.
QString localIPv4Address();

// The servers of the local network: the host names that answer a DNS-SD browse, where avahi's
// browse tool is installed; none otherwise. Waits at most timeoutMs, and stops early when
// cancelled() turns true.
QStringList networkNeighbourhood(int timeoutMs = 3000, const std::function<bool()> &cancelled = {});

// The host names in the parsable output of "avahi-browse --resolve --parsable", each once, in
// the order they appear.
QStringList parseAvahiBrowseOutput(const QByteArray &output);

} // namespace NetworkUtils
