/*
 * Sends a playback report and reads what comes back. playing() refuses without a stored user id;
 * otherwise it completes and signs the map, posts it, and settles the returned future from the
 * reply's finished handler. That handler checks for a stop by the guard first, then for a missing
 * HTTP status, and only then calls readPlayingAnswer(). nextReportSeconds() turns the resulting
 * object into a delay.
 */
#include "services/JavaApi.h"

#include "core/LocalStore.h"
#include "core/ServiceProfile.h"
#include "net/HttpError.h"
#include "net/HttpRequest.h"
#include "net/RecentSign.h"
#include "net/ReplyGuard.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QUrl>

#include <memory>

namespace tamrix {

namespace {

QByteArray formEncode(const JsonMap &map)
{
    QByteArray out;
    for (const auto &[key, value] : map.items()) {
        if (!out.isEmpty())
            out += '&';
        // Key and value are escaped separately, so a value such as "a&b=c" goes out as "a%26b%3Dc"
        // and cannot split into further fields.
        out += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(JsonMap::toPlainText(value));
    }
    return out;
}

// Used only when no HTTP status arrived; a 404 ends as BadResponse in readPlayingAnswer() instead.
HttpError::Kind kindFor(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
        return HttpError::Kind::BadCertificate;
    // Only the transfer time-out cancels these requests.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return HttpError::Kind::ReceiveTimeout;
    default:
        return HttpError::Kind::ConnectionError;
    }
}

} // namespace

QFuture<QJsonObject> JavaApi::playing(JsonMap report)
{
    const std::optional<qint64> userId = LocalStore::userId();
    if (!userId) {
        return QtFuture::makeExceptionalFuture<QJsonObject>(
            std::make_exception_ptr(ReportNotSentError("no signed-in user id stored; progress report not sent")));
    }
    report.insert(QStringLiteral("userId"), *userId);
    report.insert(QStringLiteral("terminal"), 4);
    // Signing comes last so that "userId" and "terminal" are already in the map when the signature
    // is made.
    RecentSign::sign(report);

    HttpRequest &client = HttpRequest::instance();
    QNetworkRequest request(QUrl(ServiceProfile::current().reportBaseUrl + QStringLiteral("api/v1/playing/")));
    request.setSslConfiguration(client.sslConfiguration());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    ReplyGuard::prepare(request);

    // QPromise cannot be copied; the shared pointer lets the finished handler keep it alive after
    // this function returns.
    auto promise = std::make_shared<QPromise<QJsonObject>>();
    promise->start();
    QFuture<QJsonObject> future = promise->future();

    QNetworkReply *reply = client.manager()->post(request, formEncode(report));
    const ReplyGuard *guard = ReplyGuard::watch(reply, RequestKind::Report, QByteArrayLiteral("POST"));
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, guard, promise] {
        // Deletion waits for the event loop, so the reply can still be read in the rest of this
        // handler.
        reply->deleteLater();
        const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // 0 stands for "no HTTP answer at all" and is tested below.
        const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;
        const bool stopped = guard->stop() != ReplyGuard::Stop::None;
        const QByteArray body = reply->isOpen() && !stopped ? reply->readAll() : QByteArray();
        try {
            // The guard's verdict is checked before the network error, because a reply it stopped
            // would otherwise be reported by kindFor() without the guard's reason.
            switch (guard->stop()) {
            case ReplyGuard::Stop::None:
                break;
            case ReplyGuard::Stop::ConnectTimeout:
            case ReplyGuard::Stop::Silent:
                throw HttpError(HttpError::Kind::ReceiveTimeout, guard->reason());
            default:
                throw HttpError(HttpError::Kind::Unknown, guard->reason(), status);
            }
            if (status == 0)
                throw HttpError(kindFor(reply->error()), reply->errorString());
            promise->addResult(readPlayingAnswer(status, body));
        } catch (...) {
            // Also catches what readPlayingAnswer() throws, so every failure in this block reaches
            // the caller through the future.
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

QJsonObject JavaApi::readPlayingAnswer(int status, const QByteArray &body)
{
    if (status < 200 || status > 299)
        throw HttpError(HttpError::Kind::BadResponse, QStringLiteral("progress report answered HTTP %1").arg(status),
                        status, body);
    // An empty or malformed body gives a null document, so even a 204 without content ends in
    // HttpTypeError.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        throw HttpTypeError(QStringLiteral("progress report answer is not a JSON object"));
    return doc.object();
}

int JavaApi::nextReportSeconds(const QJsonObject &answer)
{
    // toInt() gives 0 for a missing or non-numeric value: "code" 200 with "interval" 30 returns
    // 30, but with the text "30" it returns 0.
    const int interval = answer.value(QLatin1String("interval")).toInt();
    return answer.value(QLatin1String("code")).toInt() == 200 && interval > 0 ? interval : 0;
}

} // namespace tamrix
