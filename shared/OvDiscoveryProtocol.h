#pragma once

#include <QByteArray>
#include <QString>

// The datagrams between the discovery daemon and its clients. Every request and every answer is
// one datagram built with TArch, except the answer to a registration, which is plain text.
namespace OvDiscoveryProtocol {

inline constexpr quint16 DiscoveryPort = 5089;

inline constexpr char GetData[] = "GET_DATA";
inline constexpr char RegDb[] = "REG_DB";
inline constexpr char RegDbOk[] = "REG_DB_OK"; // sent without a length
inline constexpr char None[] = "NONE";

// The largest payload of one UDP datagram over IPv4; a record that does not fit cannot be sent.
inline constexpr int MaxDatagramSize = 65507;

QByteArray getDataRequest();
QByteArray regDbRequest(const QString &name, const QString &host, const QString &path);
QByteArray noneAnswer();

} // namespace OvDiscoveryProtocol
