#pragma once
// A small HTTP(S) server on 127.0.0.1 and a free port, and a stand-in proxy in front of it, for
// the update wizard's tests: no outside network is needed. The server answers the files it was
// given and can be told to fail (404, a body cut short, a body longer than it announces); the
// proxy answers 407 to a request without "Proxy-Authorization" and records the credentials it
// is then sent. Both run on the test's own event loop.
#include <QByteArray>
#include <QMap>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace calv::test {

struct TServedFile {
    enum class TFault { None, Truncated, LongerThanAnnounced };
    QByteArray Body;
    int Status = 200;
    TFault Fault = TFault::None;
};

struct TRecordedRequest {
    QByteArray Method;
    QByteArray Target;
    QMap<QByteArray, QByteArray> Headers; // names in lower case
};

// A certificate and key for 127.0.0.1, made with openssl for this run; nullopt when openssl
// cannot make them.
struct TTestCertificate {
    QSslCertificate Certificate;
    QSslKey Key;
};
std::optional<TTestCertificate> MakeTestCertificate(const QString &folder);

class TTestHttpServer {
public:
    // Plain HTTP, or HTTPS with the certificate.
    explicit TTestHttpServer(const std::optional<TTestCertificate> &tls = std::nullopt);
    ~TTestHttpServer();
    TTestHttpServer(const TTestHttpServer &) = delete;
    TTestHttpServer &operator=(const TTestHttpServer &) = delete;

    // path: as requested, "/calvane-upgrades.xml". A path not served answers 404.
    void Serve(const QByteArray &path, TServedFile file);
    // "http://127.0.0.1:PORT/" or "https://…".
    QString BaseUrl() const;
    quint16 Port() const;
    const std::vector<TRecordedRequest> &Requests() const { return m_requests; }
    // The whole response to a request for path, as the server sends it.
    QByteArray Response(const QByteArray &path) const;

private:
    void Accept();
    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QMap<QByteArray, TServedFile> m_files;
    std::vector<TRecordedRequest> m_requests;
};

class TTestProxy {
public:
    explicit TTestProxy(TTestHttpServer &origin);
    ~TTestProxy();
    TTestProxy(const TTestProxy &) = delete;
    TTestProxy &operator=(const TTestProxy &) = delete;
    quint16 Port() const;
    // Requests answered 407, and the "Proxy-Authorization" values of those served.
    int Challenges = 0;
    std::vector<QByteArray> Authorizations;

private:
    void Accept();
    TTestHttpServer &m_origin;
    std::unique_ptr<QTcpServer> m_server;
};

// Reads one request head from the socket's buffer; false while it is not complete.
bool TakeRequest(QTcpSocket &socket, QByteArray &buffer, TRecordedRequest &request);

} // namespace calv::test
