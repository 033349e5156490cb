/*
 * Watches one network reply and ends it when it stays silent, outgrows its cap or is redirected
 * where it may not go. The request has to pass prepare() before it is sent; watch() then attaches
 * a guard to the reply as its child, so it is destroyed along with it. Signals of the reply
 * restart a single timer and trigger the size and redirect checks, and the first breach calls
 * halt(), which records the cause and aborts. Only the silence limits are shared between guards.
 */
#include "net/ReplyGuard.h"

#include "net/NetLog.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <array>
#include <atomic>

namespace tamrix {

namespace {

constexpr qint64 kMiB = 1024 * 1024;

int defaultPort(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

QString sizeText(qint64 bytes)
{
    return bytes >= kMiB ? QStringLiteral("%1 MiB").arg(bytes / kMiB) : QStringLiteral("%1 KiB").arg(bytes / 1024);
}

// Kinds serve as array indexes, so Installer has to stay the last enumerator. A new kind also
// needs a starting value below, or the last slot would begin at 0 ms.
constexpr int kKinds = int(RequestKind::Installer) + 1;

std::array<std::atomic<int>, kKinds> &silenceLimits()
{
    static std::array<std::atomic<int>, kKinds> limits{30000, 30000, 30000, 30000, 30000};
    return limits;
}

} // namespace

KindLimits limitsOf(RequestKind kind)
{
    const int silenceMs = silenceLimits()[size_t(kind)].load();
    switch (kind) {
    case RequestKind::Api:
        return {16 * kMiB, silenceMs};
    case RequestKind::Subtitle:
        return {8 * kMiB, silenceMs};
    case RequestKind::Picture:
        return {32 * kMiB, silenceMs};
    case RequestKind::Report:
        return {64 * 1024, silenceMs};
    case RequestKind::Installer:
        return {0, silenceMs};
    }
    return {};
}

void setSilenceLimit(RequestKind kind, int ms)
{
    silenceLimits()[size_t(kind)].store(ms);
}

const char *kindName(RequestKind kind)
{
    switch (kind) {
    case RequestKind::Api:
        return "API answer";
    case RequestKind::Subtitle:
        return "subtitle file";
    case RequestKind::Picture:
        return "picture";
    case RequestKind::Report:
        return "report answer";
    case RequestKind::Installer:
        return "installer";
    }
    return "answer";
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && defaultPort(a) == defaultPort(b);
}

RedirectStep redirectStep(const QUrl &from, const QUrl &to, const QByteArray &verb)
{
    const QString scheme = to.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return RedirectStep::Refuse;
    if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && scheme == QLatin1String("http"))
        return RedirectStep::Refuse;
    if (sameOrigin(from, to))
        return RedirectStep::Follow;
    return verb == "GET" ? RedirectStep::FollowElsewhere : RedirectStep::Refuse;
}

// With this policy Qt waits at each redirect until redirectAllowed() is emitted, which gives
// onRedirected() its say.
void ReplyGuard::prepare(QNetworkRequest &request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
}

ReplyGuard *ReplyGuard::watch(QNetworkReply *reply, RequestKind kind, const QByteArray &verb)
{
    return new ReplyGuard(reply, kind, verb);
}

ReplyGuard::ReplyGuard(QNetworkReply *reply, RequestKind kind, QByteArray verb)
    : QObject(reply), m_reply(reply), m_kind(kind), m_limits(limitsOf(kind)), m_verb(std::move(verb)),
      m_at(reply->url()), m_timer(new QTimer(this)), m_silenceMs(m_limits.silenceMs)
{
    // Qt's network thread reads ahead of us without bound when this thread is busy; past the
    // cap it would keep pulling a body we are about to refuse. A buffer one byte larger than
    // the cap lets a good answer in whole and stops the reading right where the cap is passed.
    if (m_limits.maxBytes > 0)
        reply->setReadBufferSize(m_limits.maxBytes + 1);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // A kept-alive connection is reused without a new handshake: then only a silence after
        // a fresh connection attempt counts as a connect time-out.
        if (m_dialing && !m_alive)
            halt(Stop::ConnectTimeout, QStringLiteral("no connection within %1 ms").arg(m_timer->interval()));
        else
            halt(Stop::Silent, QStringLiteral("nothing arrived for %1 ms").arg(m_timer->interval()));
    });
    connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] { m_dialing = true; });
    connect(reply, &QNetworkReply::encrypted, this, &ReplyGuard::alive);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        alive();
        checkSize();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this] {
        alive();
        checkSize();
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > 0)
            alive();
    });
    connect(reply, &QNetworkReply::redirected, this, &ReplyGuard::onRedirected);
    connect(reply, &QNetworkReply::finished, m_timer, &QTimer::stop);
    m_timer->start(m_silenceMs);
}

// The constructor has already started the timer with the silence limit; this restarts it with the
// connect limit, unless a sign of life came first.
void ReplyGuard::setTimeouts(int connectMs, int silenceMs)
{
    m_silenceMs = silenceMs;
    if (!m_alive)
        m_timer->start(connectMs);
}

// A late signal of a halted or finished reply must not start the timer again, or it would halt a
// reply that is already done.
void ReplyGuard::alive()
{
    if (m_stop != Stop::None || m_reply->isFinished())
        return;
    m_alive = true;
    m_timer->start(m_silenceMs);
}

void ReplyGuard::checkSize()
{
    if (m_stop != Stop::None)
        return;
    const QVariant statusAttr = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttr.isValid())
        return;
    const int status = statusAttr.toInt();
    const bool good = status >= 200 && status <= 299;
    // Error answers have a cap of their own; a good installer answer has a cap of 0, which means
    // no limit.
    const qint64 cap = good ? m_limits.maxBytes : kErrorBodyCap;
    if (cap <= 0)
        return;
    // Refused as soon as the announced length says so; otherwise when what came passes the cap.
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    // For a good API answer the cap is 16777216 bytes: exactly that many pass, one more is
    // refused. A missing length header reads as 0, and then only the unread bytes count, so this
    // relies on the body being left unread until the end.
    if (announced > cap || m_reply->bytesAvailable() > cap) {
        halt(Stop::TooLarge,
             QStringLiteral("%1 larger than %2")
                 .arg(QLatin1String(good ? kindName(m_kind) : "error answer"), sizeText(cap)));
    }
}

void ReplyGuard::onRedirected(const QUrl &target)
{
    if (m_stop != Stop::None)
        return;
    switch (redirectStep(m_at, target, m_verb)) {
    case RedirectStep::Follow:
        break;
    case RedirectStep::FollowElsewhere:
        // Qt would carry every header over; the token stays with the origin it was meant for.
        if (m_reply->request().hasRawHeader(QByteArrayLiteral("token"))) {
            m_elsewhere = target;
            halt(Stop::RedirectElsewhere, {});
            return;
        }
        break;
    case RedirectStep::Refuse:
        halt(Stop::RedirectRefused,
             QStringLiteral("redirect of a %1 to %2 refused")
                 .arg(QString::fromLatin1(m_verb), target.toDisplayString(QUrl::RemoveQuery)));
        return;
    }
    // The next redirect is judged from this address, not from the first one.
    m_at = target;
    Q_EMIT m_reply->redirectAllowed();
}

void ReplyGuard::halt(Stop stop, const QString &reason)
{
    // abort() makes the reply emit finished, whose handler reads the stop and the reason, so both
    // are set first. For the same reason onRedirected() sets m_elsewhere before it calls halt().
    m_stop = stop;
    m_reason = reason;
    m_timer->stop();
    if (!reason.isEmpty())
        qCWarning(lcNet).noquote() << m_at.toDisplayString(QUrl::RemoveQuery) << reason;
    m_reply->abort();
}

} // namespace tamrix
