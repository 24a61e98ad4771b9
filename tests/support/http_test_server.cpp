/*
 * Runs a small web server and a proxy on Qt sockets, both driven by signals on the event loop.
 * Each new connection gets its own buffer, which fills until a request head is complete; the head
 * is then parsed and passed to the handler of the server or the proxy. The server records the
 * request and builds its reply from the table of served files. The proxy first asks for
 * credentials, then takes the reply straight from the origin object instead of opening a
 * connection to it. Replies end by closing the connection.
 */
#include "support/http_test_server.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace calv::test {

namespace {

QByteArray ReasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 407:
        return "Proxy Authentication Required";
    default:
        return "Error";
    }
}

// Answers one request on the socket and closes it once the bytes are out.
void Answer(QTcpSocket &socket, const QByteArray &response) {
    socket.write(response);
    // A large reply can raise this signal several times, so the socket closes once nothing is left
    // to write. A client waiting for the rest of a truncated body depends on that close.
    QObject::connect(&socket, &QTcpSocket::bytesWritten, &socket, [&socket] {
        if (socket.bytesToWrite() == 0)
            socket.disconnectFromHost();
    });
}

// Calls handle with each complete request that arrives on a new connection of the server.
template <typename THandle> void ServeConnections(QTcpServer &server, THandle handle) {
    // This signal comes when a connection is ready in the queue, which for TLS is after the
    // handshake.
    QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [&server, handle] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // Shared with the lambda so that pieces of a head arriving in separate reads add up.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer, handle] {
                TRecordedRequest request;
                if (TakeRequest(*socket, *buffer, request))
                    handle(*socket, request);
            });
        }
    });
}

} // namespace

// Returns false and leaves request untouched until the blank line has arrived; the bytes so far
// stay in buffer for the next call. Bytes after the head also stay there.
bool TakeRequest(QTcpSocket &socket, QByteArray &buffer, TRecordedRequest &request) {
    buffer += socket.readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    // The 4 covers the "\r\n\r\n" itself: for "GET /a HTTP/1.1\r\nHost: x\r\n\r\n", end is 24 and
    // 28 bytes go.
    buffer.remove(0, end + 4);
    const QList<QByteArray> first = lines.front().trimmed().split(' ');
    // A first line with fewer than two words leaves Method and Target empty, yet the request still
    // counts as complete.
    if (first.size() >= 2) {
        request.Method = first[0];
        request.Target = first[1];
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.Headers[lines[i].left(colon).trimmed().toLower()] =
                lines[i].mid(colon + 1).trimmed();
    }
    return true;
}

std::optional<TTestCertificate> MakeTestCertificate(const QString &folder) {
    const QString key = folder + QStringLiteral("/test-key.pem");
    const QString certificate = folder + QStringLiteral("/test-cert.pem");
    QProcess openssl;
    // The key is written without a passphrase so it can be loaded below, and the address is given
    // as subjectAltName because clients match an IP host against that.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate,
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // Also the way out when openssl is not installed, since waiting on a process that never
    // started returns false.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return std::nullopt;
    QFile keyFile(key);
    QFile certificateFile(certificate);
    if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    TTestCertificate made;
    // The algorithm must match the "ec" key requested above; data that cannot be parsed gives a
    // null key, caught below.
    made.Key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    made.Certificate = QSslCertificate(certificateFile.readAll(), QSsl::Pem);
    if (made.Key.isNull() || made.Certificate.isNull())
        return std::nullopt;
    return made;
}

TTestHttpServer::TTestHttpServer(const std::optional<TTestCertificate> &tls) : m_tls(tls) {
    if (tls) {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(tls->Certificate);
        configuration.setPrivateKey(tls->Key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        // Set while the pointer still has the QSslServer type, as QTcpServer has no such call.
        server->setSslConfiguration(configuration);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    // Port 0 lets the system pick a free port, which Port() reads back.
    m_server->listen(QHostAddress::LocalHost, 0);
    ServeConnections(*m_server, [this](QTcpSocket &socket, const TRecordedRequest &request) {
        // Recorded before the lookup, so requests answered 404 are listed too.
        m_requests.push_back(request);
        Answer(socket, Response(request.Target));
    });
}

// Defined here because unique_ptr needs the complete QTcpServer, which the header just declares.
TTestHttpServer::~TTestHttpServer() = default;

void TTestHttpServer::Serve(const QByteArray &path, TServedFile file) {
    m_files[path] = std::move(file);
}

quint16 TTestHttpServer::Port() const {
    return m_server->serverPort();
}

QString TTestHttpServer::BaseUrl() const {
    return QStringLiteral("%1://127.0.0.1:%2/")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(Port());
}

QByteArray TTestHttpServer::Response(const QByteArray &path) const {
    const auto file = m_files.find(path);
    TServedFile served;
    if (file != m_files.end()) {
        served = *file;
    } else {
        served.Body = "not here";
        served.Status = 404;
    }
    QByteArray body = served.Body;
    // Faults make this differ from what is sent. With a 10-byte body, Truncated announces 10 and
    // sends 5, while LongerThanAnnounced announces 5 and sends 10. An empty body shows no fault.
    qsizetype announced = body.size();
    // Cut short: the connection closes before the announced bytes are all there.
    if (served.Fault == TServedFile::TFault::Truncated)
        body = body.left(body.size() / 2);
    else if (served.Fault == TServedFile::TFault::LongerThanAnnounced)
        announced = body.size() / 2;
    return "HTTP/1.1 " + QByteArray::number(served.Status) + ' ' + ReasonOf(served.Status) +
           "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
           QByteArray::number(announced) + "\r\nConnection: close\r\n\r\n" + body;
}

// The origin is held by reference and must outlive the proxy.
TTestProxy::TTestProxy(TTestHttpServer &origin)
    : m_origin(origin), m_server(std::make_unique<QTcpServer>()) {
    m_server->listen(QHostAddress::LocalHost, 0);
    ServeConnections(*m_server, [this](QTcpSocket &socket, const TRecordedRequest &request) {
        // TakeRequest stores names in lower case, so the lookup must use lower case as well.
        const auto credentials = request.Headers.find("proxy-authorization");
        if (credentials == request.Headers.end()) {
            ++Challenges;
            Answer(socket, "HTTP/1.1 407 Proxy Authentication Required\r\n"
                           "Proxy-Authenticate: Basic realm=\"calvane-test\"\r\n"
                           "Content-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        // Any value is accepted and kept for the test to compare. The origin's Requests() does not
        // grow, because its Response is called directly.
        Authorizations.push_back(*credentials);
        // The request names the whole address; the origin answers its path.
        Answer(socket, m_origin.Response(
                           QUrl::fromEncoded(request.Target).path(QUrl::FullyEncoded).toLatin1()));
    });
}

TTestProxy::~TTestProxy() = default;

quint16 TTestProxy::Port() const {
    return m_server->serverPort();
}

} // namespace calv::test
