#pragma once

#include <QByteArray>
#include <QString>

// The datagrams between the discovery daemon and its clients. Every request and every answer is
// one datagram built with TArch, except the answer to a registration, which is plain text.
namespace OvDiscoveryProtocol {

inline constexpr quint16 kPort = 5089;

inline constexpr char kGetData[] = "GET_DATA";
inline constexpr char kRegDb[] = "REG_DB";
inline constexpr char kRegDbOk[] = "REG_DB_OK"; // sent without a length
inline constexpr char kNone[] = "NONE";

// The largest payload of one UDP datagram over IPv4; a record that does not fit cannot be sent.
inline constexpr int kMaxDatagramSize = 65507;

QByteArray GetDataRequest();
QByteArray RegDbRequest(const QString &name, const QString &host, const QString &path);
QByteArray NoneAnswer();

} // namespace OvDiscoveryProtocol
