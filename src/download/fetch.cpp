#include "fetch.h"

#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QUrl>
#include <QVariant>
#include <cstdio>
#include <sys/stat.h>

#include "platform/fileio.h"

namespace download {

namespace {
void say(std::string* why, const std::string& text) {
    if (why) *why = text;
}
}  // namespace

void parse_command(const std::string& text, std::string& url, std::string& target) {
    url.clear();
    target.clear();
    const size_t a = text.find(',');
    url = text.substr(0, a);
    if (a == std::string::npos) return;
    const size_t b = text.find(',', a + 1);
    target = text.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}

void write_result_file(const std::string& path, const std::string& text) {
    if (path.empty()) return;
    // Written whole under a temporary name, so a watcher never reads half of it.
    platform::write_file_atomic(path, text + "\r\n");
}

int download_to_file(const std::string& url_text, const std::string& target, std::string* why) {
    const QUrl url(QString::fromStdString(url_text), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") || url.host().isEmpty()) {
        say(why, "not an http or https address: " + url_text);
        return 0;
    }
    if (target.empty()) {
        say(why, "no target file");
        return 0;
    }
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && (S_ISLNK(st.st_mode) || !S_ISREG(st.st_mode))) {
        say(why, "the target is not an ordinary file: " + target);
        return 0;
    }
    const QFileInfo info(QString::fromStdString(target));
    if (!info.absoluteDir().exists()) {
        say(why, "the target folder does not exist: " + target);
        return 0;
    }
    QTemporaryFile part(info.absolutePath() + "/." + info.fileName() + ".part-XXXXXX");
    if (!part.open()) {
        say(why, "cannot create a file in " + info.absolutePath().toStdString());
        return 0;
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setRawHeader("User-Agent", "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
    // The bytes as the server sends them: asked for by name, no encoding is
    // offered, so Qt decodes nothing (a .gz stays a .gz) and the count of bytes
    // can be held against the length the server announced.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* reply = manager.get(request);
    bool write_failed = false;
    qint64 received = 0;
    const auto take = [&](const QByteArray& bytes) {
        received += bytes.size();
        if (write_failed) return;
        if (part.write(bytes) != bytes.size()) {
            write_failed = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] { take(reply->readAll()); });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    take(reply->readAll());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const QNetworkReply::NetworkError error = reply->error();
    const std::string error_text = reply->errorString().toStdString();
    reply->deleteLater();

    if (write_failed || !part.flush()) {
        say(why, "cannot write " + part.fileName().toStdString());
        return 0;
    }
    if (error != QNetworkReply::NoError || status < 200 || status > 299) {
        say(why, "the server gave no file (" + (status ? std::to_string(status) : error_text) + ")");
        return 0;
    }
    // A transfer cut short is no file, whatever Qt made of it.
    if (length.isValid() && length.toLongLong() != received) {
        say(why, "the transfer was cut: " + std::to_string(received) + " of " + std::to_string(length.toLongLong()) +
                     " bytes");
        return 0;
    }
    // The temporary file is private; the target gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(part.handle(), 0666 & ~mask);
    part.close();
    // rename() replaces the name itself and never follows a link there.
    if (std::rename(part.fileName().toLocal8Bit().constData(), target.c_str()) != 0) {
        say(why, "cannot rename the download to " + target);
        return 0;
    }
    part.setAutoRemove(false);
    return -1;
}

}  // namespace download
