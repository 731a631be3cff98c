#pragma once

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

// A web server on 127.0.0.1 that answers every request with the headers of a long page and then
// one byte of its body each interval: always busy, never done.
class TricklingServer : public QTcpServer {
public:
    explicit TricklingServer(int intervalMs)
        : m_intervalMs(intervalMs) {
        QVERIFY(listen(QHostAddress::LocalHost, 0));
        connect(this, &QTcpServer::newConnection, this, &TricklingServer::acceptAll);
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }

private:
    void acceptAll() {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { start(socket); });
        }
    }

    void start(QTcpSocket *socket) {
        if (!socket->peek(socket->bytesAvailable()).contains("\r\n\r\n") ||
            socket->property("trickling").toBool())
            return;
        socket->readAll();
        socket->setProperty("trickling", true);
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n<html>");
        auto *timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
        timer->start(m_intervalMs);
    }

    int m_intervalMs;
};
