/*
 * Sends API and subtitle requests and turns each reply into a future that yields a JSON value or a
 * text, or fails with an HttpError. post() first turns whole doubles into integers; then post()
 * and get() meet in send(), which adds the common headers, writes the trace, builds the request
 * and hands it with a new promise to issue(). There a ReplyGuard watches the reply, and the
 * finished handler sorts the outcome into a result, a failure, or another issue() that carries the
 * same promise. The manager, TLS settings and time-outs are shared by all requests.
 */
#include "net/HttpRequest.h"

#include "core/AppInfo.h"
#include "core/ServiceProfile.h"
#include "core/UtileStore.h"
#include "net/NetLog.h"
#include "net/ReplyGuard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QSslCertificate>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <memory>

namespace tamrix {

namespace {

const QString kMask = QStringLiteral("******");

// Works on a copy, so the data that is sent keeps its real values. Only keys already present are
// replaced, so the trace shows no field the request lacks.
JsonMap masked(const JsonMap &map, const QStringList &secretKeys)
{
    JsonMap out = map;
    for (const QString &key : secretKeys) {
        if (out.contains(key))
            out.insert(key, kMask);
    }
    return out;
}

// A whole number that crossed from QML is a JavaScript number, a double here: it goes out
// as the integer it is ("12", never "12.0"), in the query and in the body alike.
QVariant wholeNumbers(const QVariant &value)
{
    const int id = value.metaType().id();
    if (id == QMetaType::Double || id == QMetaType::Float) {
        // 12.0 becomes 12, while 12.5, NaN and 1e300 stay as they are. The range is tested before
        // the cast, since casting a double that qint64 cannot hold is undefined.
        const double d = value.toDouble();
        constexpr double exact = 9007199254740992.0; // 2^53: every integer below is a double
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) <= exact)
            return QVariant::fromValue(qint64(d));
    } else if (id == QMetaType::QVariantList) {
        // Lists, and maps in the branch below, are rebuilt by recursion, so whole numbers nested
        // in them are converted too.
        QVariantList out;
        for (const QVariant &e : value.toList())
            out << wholeNumbers(e);
        return out;
    } else if (id == qMetaTypeId<JsonMap>()) {
        JsonMap out;
        for (const auto &[key, e] : value.value<JsonMap>().items())
            out.insert(key, wholeNumbers(e));
        return QVariant::fromValue(out);
    }
    return value;
}

// Wraps the map so that the JsonMap branch above does the work. An absent map stays absent, which
// lets send() tell "no body" from an empty one.
std::optional<JsonMap> wholeNumbers(const std::optional<JsonMap> &map)
{
    if (!map)
        return std::nullopt;
    return wholeNumbers(QVariant::fromValue(*map)).value<JsonMap>();
}

QString mapText(const std::optional<JsonMap> &map)
{
    return map ? map->toDebugText() : QStringLiteral("null");
}

// Keys and values are percent-encoded one by one, so a "&" or "=" inside them cannot split a pair:
// key "a b" with the text "x&y" gives "a%20b=x%26y".
QString queryText(const JsonMap &params)
{
    QStringList pairs;
    for (const auto &[key, value] : params.items()) {
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(key)) + u'='
                + QString::fromLatin1(QUrl::toPercentEncoding(JsonMap::toPlainText(value)));
    }
    return pairs.join(u'&');
}

// Looks for a part of the content type, so "application/json; charset=utf-8" counts as well.
// Without the header the type is empty and the body is taken as text.
bool isJsonLabelled(const QNetworkReply *reply)
{
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
    return type.contains(QLatin1String("json"));
}

HttpError::Kind kindFor(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
        return HttpError::Kind::BadCertificate;
    case QNetworkReply::OperationCanceledError:
        return HttpError::Kind::Cancel;
    case QNetworkReply::TimeoutError:
        return HttpError::Kind::ReceiveTimeout;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return HttpError::Kind::ConnectionError;
    default:
        return HttpError::Kind::Unknown;
    }
}

} // namespace

// The redirect policy set here serves the other users of manager(); requests sent by issue() carry
// their own from ReplyGuard::prepare().
HttpRequest::HttpRequest() : m_manager(new QNetworkAccessManager())
{
    // Redirects are the server's business; an https answer must not lead to http.
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    configureTls(ServiceProfile::current().caFile);
}

// The client is built on the first call and reads the profile's CA file at that moment; a later
// change of profile reaches it only through configureTls().
HttpRequest &HttpRequest::instance()
{
    static HttpRequest client;
    return client;
}

// Requests built from now on take the new settings. One already sent keeps its own, even when it
// is sent on after a redirect.
void HttpRequest::configureTls(const QString &extraCaFile)
{
    m_ssl = trustedTls(extraCaFile);
}

QSslConfiguration HttpRequest::trustedTls(const QString &extraCaFile)
{
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!extraCaFile.isEmpty()) {
        // The extra certificates join the system's instead of replacing them. A file that is
        // missing or holds no PEM certificate adds nothing, which leaves the system store alone.
        QList<QSslCertificate> cas = ssl.caCertificates();
        cas += QSslCertificate::fromPath(extraCaFile, QSsl::Pem);
        ssl.setCaCertificates(cas);
    }
    return ssl;
}

// Takes effect with the next issue(); the guard of a running reply was given its values at the
// start.
void HttpRequest::setTimeouts(int connectMs, int receiveMs)
{
    m_connectTimeoutMs = connectMs;
    m_receiveTimeoutMs = receiveMs;
}

RequestOptions &HttpRequest::setAuthorizationHeader(RequestOptions &options)
{
    options.headers.insert(QStringLiteral("token"), Utile::getToken());
    options.headers.insert(QStringLiteral("lang"), AppInfo::lang());
    options.headers.insert(QStringLiteral("terminal"), AppInfo::terminal());
    options.headers.insert(QStringLiteral("version"), QString::number(AppInfo::version));
    return options;
}

QString HttpRequest::resolveUrl(const QString &baseUrl, const QString &path, const std::optional<JsonMap> &params)
{
    QString url;
    if (path.startsWith(QLatin1String("http:")) || path.startsWith(QLatin1String("https:"))) {
        url = path;
    } else {
        url = baseUrl + path;
        // Collapse doubled slashes after the scheme ("https://host//api" -> "https://host/api").
        const qsizetype schemeEnd = url.indexOf(QLatin1String("://"));
        // Starts behind "://" so that the scheme keeps its two slashes; without a scheme the whole
        // address is cleaned.
        const qsizetype start = schemeEnd < 0 ? 0 : schemeEnd + 3;
        QString rest = url.mid(start);
        // One pass may not be enough: "///" becomes "//" in the first and "/" in the second.
        while (rest.contains(QLatin1String("//")))
            rest.replace(QLatin1String("//"), QLatin1String("/"));
        url = url.left(start) + rest;
    }
    // The address may bring a query of its own: "/list?a=1" with b = 2 becomes "/list?a=1&b=2". An
    // empty map adds no lone "?".
    if (params && !params->isEmpty())
        url += (url.contains(u'?') ? u'&' : u'?') + queryText(*params);
    return url;
}

QStringList HttpRequest::traceLines(const QString &path, const std::optional<JsonMap> &params,
                                    const std::optional<JsonMap> &data, const JsonMap &headers)
{
    const std::optional<JsonMap> shownData = data
        ? std::optional<JsonMap>(masked(
            *data,
            {QStringLiteral("password"), QStringLiteral("code"), QStringLiteral("uniq_id"), QStringLiteral("mobile")}))
        : std::nullopt;
    return {
        QStringLiteral("===========post============"),
        QStringLiteral("----path--:") + path + QStringLiteral("------"),
        QStringLiteral("----params:") + mapText(params) + QStringLiteral("------"),
        QStringLiteral("----data:") + mapText(shownData) + QStringLiteral("------"),
        QStringLiteral("----options:") + masked(headers, {QStringLiteral("token")}).toDebugText()
            + QStringLiteral("------"),
        QStringLiteral("===========end============"),
    };
}

// Numbers are converted before send(), so trace, query and body show the same integers. The final
// true turns on the trace and, with it, the limits for API answers.
QFuture<QJsonValue> HttpRequest::post(const QString &path, const std::optional<JsonMap> &data,
                                      std::optional<RequestOptions> options, const std::optional<JsonMap> &params)
{
    return send("POST", path, wholeNumbers(data), options.value_or(RequestOptions{}), wholeNumbers(params), true);
}

QFuture<QJsonValue> HttpRequest::get(const QString &pathOrUrl)
{
    return send("GET", pathOrUrl, std::nullopt, RequestOptions{}, std::nullopt, false);
}

QFuture<QJsonValue> HttpRequest::send(const QByteArray &verb, const QString &path, const std::optional<JsonMap> &data,
                                      RequestOptions options, const std::optional<JsonMap> &params, bool trace)
{
    // Comes before the trace and the header loop, so both see the common headers.
    setAuthorizationHeader(options);
    if (trace) {
        for (const QString &line : traceLines(path, params, data, options.headers))
            qCInfo(lcHttp).noquote() << line;
    }

    // The base URL is read from the profile for each request, whereas m_ssl changes only through
    // configureTls().
    QNetworkRequest request(QUrl(resolveUrl(ServiceProfile::current().apiBaseUrl, path, params)));
    request.setSslConfiguration(m_ssl);
    for (const auto &[name, value] : options.headers.items()) {
        // A null value would make Qt drop the header; "token" must go out even when empty.
        QByteArray text = JsonMap::toPlainText(value).toUtf8();
        if (text.isNull())
            text = QByteArray("");
        request.setRawHeader(name.toUtf8(), text);
    }
    QByteArray body;
    if (data) {
        // The JSON content type is only a default: a caller who sets either spelling of the header
        // keeps its own. Without data there is neither a body nor this header.
        body = data->toCompactJson();
        if (!options.headers.contains(QStringLiteral("content-type"))
            && !options.headers.contains(QStringLiteral("Content-Type")))
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    }
    // Has to happen before sending, or Qt would follow redirects by the manager's policy without
    // asking the guard.
    ReplyGuard::prepare(request);

    // Shared because QPromise can only be moved while the finished handler has to be copyable, and
    // because a request that is sent on must fulfil the same future.
    auto promise = std::make_shared<QPromise<QJsonValue>>();
    promise->start();
    QFuture<QJsonValue> future = promise->future();
    const RequestKind kind = trace ? RequestKind::Api : RequestKind::Subtitle;
    issue(request, verb, body, kind, {path, trace, 0}, promise);
    return future;
}

void HttpRequest::issue(const QNetworkRequest &request, const QByteArray &verb, const QByteArray &body,
                        RequestKind kind, const Hop &hop, const std::shared_ptr<QPromise<QJsonValue>> &promise)
{
    // Sends one request and settles the promise when its reply finishes, unless the request is
    // sent on to another origin; then the next reply settles it.
    QNetworkReply *reply = m_manager->sendCustomRequest(request, verb, body);
    ReplyGuard *guard = ReplyGuard::watch(reply, kind, verb);
    // Replaces the silence limit the guard took from its kind and puts the connect time-out on the
    // running timer.
    guard->setTimeouts(m_connectTimeoutMs, m_receiveTimeoutMs);

    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, guard, request, verb, kind, hop, promise] {
        reply->deleteLater();
        const QString &path = hop.path;
        const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;

        // Writes the error to the console, then stores it and finishes the promise. Each use is
        // followed by a return, since the promise may be settled only once.
        auto fail = [&](const HttpError &error, const std::optional<QByteArray> &failedAnswer) {
            HttpInterceptor::onError(error, failedAnswer);
            promise->setException(std::make_exception_ptr(error));
            promise->finish();
        };

        // The guard is asked first because it ends a reply by aborting it, which Qt reports as
        // OperationCanceledError: a connect time-out would otherwise reach the caller as Cancel.
        switch (guard->stop()) {
        case ReplyGuard::Stop::None:
            break;
        case ReplyGuard::Stop::RedirectElsewhere:
            if (hop.elsewhere < kMaxElsewhere) {
                // Another host may serve the file, but the token is only for ours.
                QNetworkRequest next(guard->elsewhere());
                for (const QByteArray &name : request.rawHeaderList()) {
                    if (name.compare("token", Qt::CaseInsensitive) != 0)
                        next.setRawHeader(name, request.rawHeader(name));
                }
                // A new request starts with default TLS settings and redirect policy, so both have
                // to be set again; without the first, the extra CA would be lost.
                next.setSslConfiguration(request.sslConfiguration());
                ReplyGuard::prepare(next);
                // The body can be empty because redirectStep() lets only a GET go to another
                // origin. The promise moves on unfinished, so the caller keeps waiting on the same
                // future.
                issue(next, verb, {}, kind, {path, hop.trace, hop.elsewhere + 1}, promise);
                return;
            }
            qCWarning(lcNet).noquote() << path << "redirected too often; given up";
            fail(HttpError(HttpError::Kind::Unknown, QStringLiteral("%1: too many redirects").arg(path)), std::nullopt);
            return;
        case ReplyGuard::Stop::RedirectRefused:
            fail(HttpError(HttpError::Kind::Unknown, QStringLiteral("%1: %2").arg(path, guard->reason())),
                 std::nullopt);
            return;
        case ReplyGuard::Stop::ConnectTimeout:
            fail(HttpError(HttpError::Kind::ConnectionTimeout, QStringLiteral("%1 timed out").arg(path)), std::nullopt);
            return;
        case ReplyGuard::Stop::Silent:
            fail(HttpError(HttpError::Kind::ReceiveTimeout, QStringLiteral("%1 timed out").arg(path)), std::nullopt);
            return;
        case ReplyGuard::Stop::TooLarge:
            // Nothing of it is handed on; a failed status still reaches the caller with its code.
            if (status != 0 && (status < 200 || status > 299))
                fail(HttpError(HttpError::Kind::BadResponse,
                               QStringLiteral("%1 answered HTTP %2").arg(path).arg(status), status),
                     std::nullopt);
            else
                fail(HttpError(HttpError::Kind::Unknown, QStringLiteral("%1: %2").arg(path, guard->reason()), status),
                     std::nullopt);
            return;
        }

        // An aborted reply is closed and has nothing to read.
        const QByteArray answer = reply->isOpen() ? reply->readAll() : QByteArray();
        if (status == 0) {
            // No HTTP answer at all: refused, unreachable, certificate not trusted, cancelled.
            fail(HttpError(kindFor(reply->error()), reply->errorString()), std::nullopt);
            return;
        }
        // Qt also reports statuses such as 404 through error(), so the status is tested first and
        // the caller gets BadResponse with the code and the body.
        if (status < 200 || status > 299) {
            fail(HttpError(HttpError::Kind::BadResponse, QStringLiteral("%1 answered HTTP %2").arg(path).arg(status),
                           status, answer),
                 answer);
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            // A good status line followed by a broken transfer: the body is cut short.
            fail(HttpError(kindFor(reply->error()),
                           QStringLiteral("%1: transfer broke off (%2)").arg(path, reply->errorString()), status),
                 std::nullopt);
            return;
        }
        if (hop.trace) {
            const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            qCInfo(lcHttp).noquote() << QStringLiteral("[%1, %2, %3]").arg(path, reason).arg(status);
        }
        QJsonValue result;
        if (isJsonLabelled(reply)) {
            QJsonParseError parseError;
            // An empty body labelled as JSON does not parse either and ends as a failure, not as
            // an empty result.
            const QJsonDocument doc = QJsonDocument::fromJson(answer, &parseError);
            if (parseError.error != QJsonParseError::NoError) {
                fail(HttpError(HttpError::Kind::Unknown,
                               QStringLiteral("%1: answer is not JSON (%2)").arg(path, parseError.errorString()),
                               status, answer),
                     answer);
                return;
            }
            result = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
        } else {
            result = QString::fromUtf8(answer);
        }
        // The result has to be added before finish(), as a finished promise takes no more.
        promise->addResult(result);
        promise->finish();
    });
}

// "null" means that no body was handed over, while an empty body prints as an empty line.
void HttpInterceptor::onError(const HttpError &, const std::optional<QByteArray> &failedAnswer)
{
    qCInfo(lcHttp).noquote() << QStringLiteral("~~~~~~~~~~");
    qCInfo(lcHttp).noquote() << (failedAnswer ? QString::fromUtf8(*failedAnswer) : QStringLiteral("null"));
}

} // namespace tamrix
