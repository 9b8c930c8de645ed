// The plain HTTP GET and POST.
#include "core/webget.h"

#include <QByteArray>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "core/progress.h"

// Performs one HTTP request and returns only when it has ended, running a local event loop
// meanwhile. The address is checked first, then the request is sent and the loop runs until the
// reply finishes. A timer and a size check can abort the reply, which also finishes it and so ends
// the loop. Flags set by these two tell the causes apart afterwards, and the body is filled in
// only for a 2xx answer without error.
WebReply webFetch(const WebRequest& r) {
    WebReply out;
    const QUrl address(QString::fromStdString(r.url), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() || (scheme != "http" && scheme != "https"))
        return out;
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(r.userAgent));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(r.timeoutMs);
    if (r.post)
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QString::fromStdString(r.contentType));
    mwProgress(0, r.progressText, true);
    // Declared after manager, so the reply is destroyed before the manager that created it.
    std::unique_ptr<QNetworkReply> reply(
        r.post ? manager.post(request,
                              QByteArray(r.body.data(), static_cast<qsizetype>(r.body.size())))
               : manager.get(request));
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    bool expired = false;
    QObject::connect(&guard, &QTimer::timeout, reply.get(), [&expired, &reply] {
        expired = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    bool tooLong = false;
    if (r.maxBytes > 0)
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                         [&tooLong, &reply, &r](qint64 received, qint64) {
                             // An answer of exactly maxBytes is still accepted; one byte more
                             // aborts it.
                             if (received <= r.maxBytes) return;
                             tooLong = true;
                             reply->abort();
                         });
    // The transfer timeout set on the request starts afresh whenever data moves; this timer limits
    // the total time, so a slow trickle of data also ends.
    guard.start(r.timeoutMs);
    // If the reply had already finished, its signal would be past and nothing would quit the loop.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    mwProgress(200, "...");
    out.timedOut = expired || reply->error() == QNetworkReply::TimeoutError ||
                   reply->error() == QNetworkReply::OperationCanceledError;
    // The abort for size also reports OperationCanceledError, which the line above takes for a
    // time-out.
    if (tooLong) out.timedOut = false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (tooLong || reply->error() != QNetworkReply::NoError || status < 200 || status > 299) return out;
    out.timedOut = false;
    out.body = reply->readAll().toStdString();
    out.contentType = reply->rawHeader("Content-Type").toStdString();
    return out;
}

std::string webGet(const std::string& url, const std::string& userAgent, int timeoutMs) {
    WebRequest request;
    request.url = url;
    request.userAgent = userAgent;
    request.timeoutMs = timeoutMs;
    // Drops timedOut, so the caller can't tell a time-out from an empty answer; webFetch can.
    return webFetch(request).body;
}
