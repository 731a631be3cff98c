#pragma once

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <cctype>
#include <functional>

using namespace Qt::StringLiterals;

// A web server on 127.0.0.1 that answers each request with the raw bytes scripted for its path
// (or the ones scripted for every path), then closes the connection or keeps it open, silent.
class ScriptedServer : public QTcpServer {
public:
    enum class Then { Close, Stall };

    ScriptedServer() {
        QVERIFY(listen(QHostAddress::LocalHost, 0));
        connect(this, &QTcpServer::newConnection, this, &ScriptedServer::acceptAll);
    }

    void answer(const QByteArray &path, const QByteArray &bytes, Then then = Then::Close) {
        m_answers.insert(path, {bytes, then});
    }
    void answerAll(const QByteArray &bytes, Then then) { m_fallback = {bytes, then}; }
    // Answers every request (headers and body) by what `respond` makes of it, then closes.
    void answerBy(std::function<QByteArray(const QByteArray &request)> respond) {
        m_responder = std::move(respond);
    }
    // Answers the path with what the function makes of the request (headers included).
    // An empty function takes that back.
    void answerPathBy(const QByteArray &path,
                      std::function<QByteArray(const QByteArray &)> answer) {
        if (answer)
            m_answerers.insert(path, std::move(answer));
        else
            m_answerers.remove(path);
    }

    // Every request read so far, headers included, in arrival order.
    const QList<QByteArray> &requests() const { return m_requests; }

    QString url(const QString &path = u"/"_s, const QString &scheme = u"http"_s) const {
        return u"%1://127.0.0.1:%2%3"_s.arg(scheme).arg(serverPort()).arg(path);
    }

private:
    struct Answer {
        QByteArray bytes;
        Then then = Then::Close;
    };

    void acceptAll() {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { respond(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void respond(QTcpSocket *socket) {
        const QByteArray request = socket->peek(socket->bytesAvailable());
        // Bytes that do not start like HTTP (a TLS hello) get the answer at once.
        const bool textual = std::isalpha(static_cast<unsigned char>(request[0]));
        if (textual && !(request.contains("\r\n\r\n") && bodyArrived(request)))
            return;
        m_requests.append(socket->readAll());
        if (m_responder) {
            socket->write(m_responder(m_requests.constLast()));
            socket->disconnectFromHost();
            return;
        }
        const QByteArray path = textual ? request.split(' ').value(1) : QByteArray();
        Answer answer = m_answers.value(path, m_fallback);
        if (const auto by = m_answerers.constFind(path); by != m_answerers.cend())
            answer = {(*by)(m_requests.last()), Then::Close};
        socket->write(answer.bytes);
        if (answer.then == Then::Close)
            socket->disconnectFromHost();
    }

    // Whether as many body bytes follow the headers as their Content-Length declares.
    static bool bodyArrived(const QByteArray &request) {
        const qsizetype end = request.indexOf("\r\n\r\n") + 4;
        const QByteArray head = request.left(end).toLower();
        const qsizetype at = head.indexOf("\r\ncontent-length:");
        if (at < 0)
            return true;
        const qsizetype lineEnd = head.indexOf("\r\n", at + 2);
        const qint64 length = head.mid(at + 17, lineEnd - at - 17).trimmed().toLongLong();
        return request.size() - end >= length;
    }

    QHash<QByteArray, Answer> m_answers;
    std::function<QByteArray(const QByteArray &)> m_responder;
    QHash<QByteArray, std::function<QByteArray(const QByteArray &)>> m_answerers;
    QList<QByteArray> m_requests;
    Answer m_fallback{"HTTP/1.1 500 Unscripted\r\nContent-Length: 0\r\n\r\n", Then::Close};
};

inline QByteArray httpAnswer(const QByteArray &status, const QByteArray &body,
                             const QByteArray &headers = {}) {
    return "HTTP/1.1 " + status + "\r\n" + headers +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}
