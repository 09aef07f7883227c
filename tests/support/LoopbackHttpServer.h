// A scripted HTTP server on 127.0.0.1 for tests: each connection's request is
// recorded byte for byte and answered with the next queued raw reply (or the
// default one), then the connection is closed.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QString>

class QTcpServer;

class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    explicit LoopbackHttpServer(QObject* parent = nullptr);

    quint16 Port() const;
    QString HostAndPort() const;  // "127.0.0.1:port"

    void SetDefaultReply(QByteArray raw) { defaultReply_ = std::move(raw); }
    void QueueReply(QByteArray raw) { queued_.enqueue(std::move(raw)); }
    const QList<QByteArray>& Requests() const { return requests_; }

    // A complete 200 reply carrying an HTML body.
    static QByteArray HtmlReply(const QByteArray& body);

signals:
    void requestReceived();

private:
    void Accept();

    QTcpServer* server_;
    QByteArray defaultReply_;
    QQueue<QByteArray> queued_;
    QList<QByteArray> requests_;
};
