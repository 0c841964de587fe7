// The update check: one GET of the version page, compared with app_version.
#include "platform/paths.h"
#include "platform/sysinfo.h"
#include "shared/globals.h"
#include "shared/module1.h"
#include "platform/strutil.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace Module1 {

namespace {
// The one place that names the maker's web site.
const char* const kMakerSite = "https://cartoloom.org";
}  // namespace

std::string maker_url() { return kMakerSite; }

// A non-empty CARTOLOOM_UPDATE_URL wins; otherwise the page is "/ctlu6" on the maker's site.
std::string update_url() {
    std::string url = platform::env("CARTOLOOM_UPDATE_URL");
    return url.empty() ? std::string(kMakerSite) + "/ctlu6" : url;
}

std::string http_get(const std::string& address, int timeout_ms, std::string* error) {
    std::string ignored;
    // `why` names the caller's string, or a local one when the caller passed none, so every branch
    // below can set it.
    std::string& why = error ? *error : ignored;
    why.clear();
    if (!QCoreApplication::instance()) {
        why = "no network access in this process";
        return {};
    }
    const QUrl url(QString::fromStdString(address));
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) {
        why = "not an http or https address";
        return {};
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Every request carries this fixed User-Agent header.
    request.setRawHeader("User-Agent", "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // The loop ends on whichever comes first, the timeout or the finished reply.
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeout_ms);
    // A reply that has already finished needs no loop.
    if (!reply->isFinished()) loop.exec();
    std::string body;
    if (reply->isFinished()) {
        do_events();
        // An error page's body counts like any other; no reply at all gives "".
        QByteArray bytes = reply->readAll();
        body.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A status of 400 or more is reported with its reason phrase; otherwise any network error
        // is. The body is kept in both cases.
        if (status >= 400)
            why = "the server answered " + std::to_string(status) + " " +
                  reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
        else if (reply->error() != QNetworkReply::NoError)
            why = reply->errorString().toStdString();
    } else {
        reply->abort();
        // Seconds are rounded up, so 10000 ms gives "10 s" and 1500 ms gives "2 s".
        why = "no answer within " + std::to_string((timeout_ms + 999) / 1000) + " s";
    }
    // The reply is deleted here, before the manager that created it goes out of scope.
    delete reply;
    return body;
}

namespace {
bool names_newer_version(const std::string& page) {
    if (page.empty()) return false;
    const std::string first = str::split(page, "\r\n").front();
    // Compares the page's first line as a number: version "6.1" against a page starting "6.2"
    // gives true. A first line with no number reads as 0.
    return val(g::app_version) < val(first);
}
}  // namespace

UpdateCheck check_for_update() {
    const std::string address = update_url();
    std::string why;
    const std::string page = http_get(address, 10000, &why);
    // An empty body without an error still counts as a failed check.
    if (why.empty() && page.empty()) why = "the page was empty";
    if (!why.empty()) return {false, "Update check failed: cannot read " + address + " (" + why + ")."};
    return {names_newer_version(page), {}};
}

long get_cpu_mhz() { return platform::sysinfo::cpu_mhz(); }

}  // namespace Module1
