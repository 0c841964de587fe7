#pragma once
// A loopback HTTP server for the tests: answers every GET with one body (or
// the start of it), or accepts and never answers. It serves while the test's thread runs an event
// loop (the program's synchronous GET runs one).
#include <QTcpServer>
#include <QTcpSocket>
#include <optional>
#include <string>

class LoopbackHttp : public QObject {
public:
    enum Mode { Answer, Silent };
    explicit LoopbackHttp(Mode mode = Answer, std::string body = {}) : mode_(mode), body_(std::move(body)) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
    }
    std::string url(const std::string& path = "/ctlu6") const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }
    int connections = 0;
    std::string last_request;
    void set_body(std::string body) { body_ = std::move(body); }
    // The status line's code and reason, and more header lines ("Name: value\r\n").
    std::string status = "200 OK";
    std::string extra_headers;
    // When set, the answer announces the whole body but the connection is
    // closed after this many bytes of it (a transfer cut half-way).
    std::optional<size_t> cut_at;

    // A loopback address where nothing listens.
    static std::string closed_url() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return "http://127.0.0.1:" + std::to_string(port) + "/ctlu6";
    }

private:
    void accept() {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            ++connections;
            if (mode_ == Silent) continue;  // kept open, never answered
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                request_ += s->readAll().toStdString();
                if (request_.find("\r\n\r\n") == std::string::npos) return;
                last_request = request_;
                request_.clear();
                const std::string reply = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                                          std::to_string(body_.size()) + "\r\n" + extra_headers +
                                          "Connection: close\r\n\r\n" +
                                          (cut_at ? body_.substr(0, *cut_at) : body_);
                s->write(reply.data(), static_cast<qint64>(reply.size()));
                s->disconnectFromHost();
            });
        }
    }
    QTcpServer server_;
    Mode mode_;
    std::string body_;
    std::string request_;
};
