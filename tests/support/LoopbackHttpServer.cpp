/*
 * Answers HTTP requests on a loopback port the system picks, with scripted replies. Each request
 * is recorded, answered from the queue or else with the default reply, and its connection closed;
 * this needs a running event loop.
 */
#include "support/LoopbackHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent), server_(new QTcpServer(this)) {
    if (!server_->listen(QHostAddress::LocalHost)) qFatal("loopback server cannot listen");
    connect(server_, &QTcpServer::newConnection, this, &LoopbackHttpServer::Accept);
    SetDefaultReply(HtmlReply("<html><body>ok</body></html>"));
}

quint16 LoopbackHttpServer::Port() const { return server_->serverPort(); }

QString LoopbackHttpServer::HostAndPort() const {
    return QStringLiteral("127.0.0.1:%1").arg(Port());
}

QByteArray LoopbackHttpServer::HtmlReply(const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

void LoopbackHttpServer::Accept() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A request may arrive in pieces; the shared buffer keeps them between calls until the
        // blank line that ends the headers.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (!buffer->contains("\r\n\r\n")) return;
            requests_.append(*buffer);
            buffer->clear();
            socket->write(queued_.isEmpty() ? defaultReply_ : queued_.dequeue());
            // Closes only after the pending reply bytes are written.
            socket->disconnectFromHost();
            emit requestReceived();
        });
    }
}
