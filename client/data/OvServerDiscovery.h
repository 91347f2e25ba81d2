#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// What the search shows and polls while it runs: the busy message and the ESC key. The wizard
// passes its own; every call may be a no-op.
class TOvDiscoveryFeedback
{
public:
    virtual ~TOvDiscoveryFeedback() = default;
    // Shows the busy message, or changes its text when it is shown.
    virtual void showBusy(const QString &text) = 0;
    virtual void closeBusy() = 0;
    // Lets pending window messages run.
    virtual void processEvents() = 0;
    // True while the user holds ESC down.
    virtual bool cancelRequested() = 0;
};

// One information server's answer to GET_DATA.
struct TOvServerReply
{
    QString serverHost; // the sender's address
    QByteArray data;    // the serialised server properties

    bool isFound() const { return !data.isEmpty(); }
};

// The client's side of the discovery protocol: asks hosts for their registered databases and
// registers a new database with an information server.
class TOvServerDiscovery
{
public:
    static constexpr int AskTimeoutMs = 1000;
    static constexpr int RegisterTimeoutMs = 500;

    explicit TOvServerDiscovery(TOvDiscoveryFeedback *feedback = nullptr);

    // The port asked on; the protocol's port unless changed (tests).
    void setPort(quint16 port) { m_port = port; }
    quint16 port() const { return m_port; }

    // Sends GET_DATA to the host and waits for one answer from it. No answer in time, an error,
    // or an answer that is no valid record give a reply that is not found.
    TOvServerReply askHost(const QString &host);

    // Sends REG_DB to the information server; true only when it confirms with "REG_DB_OK"
    // (without regard to case) in time. Raises TOvError when the request cannot be sent.
    bool registerDatabase(const QString &serverHost, const QString &name, const QString &host,
                          const QString &path);

    // The hosts a search asks, in order: the local host name in upper case, the servers of the
    // local network, "localhost"; each name once.
    static QStringList candidateHosts(const QString &localHostName, const QStringList &neighbourhood);
    // The same, with this machine's name and the servers found on the network now.
    QStringList candidateHosts();

    // Asks each candidate in turn, showing which one, until ESC is held down. The replies found,
    // by candidate name.
    QMap<QString, TOvServerReply> search(const QStringList &candidates);

    // The whole search of the network: the busy message, the candidates and their replies.
    QMap<QString, TOvServerReply> searchNetwork();

private:
    TOvServerReply ask(const QString &host);

    TOvDiscoveryFeedback *m_feedback;
    quint16 m_port;
};
