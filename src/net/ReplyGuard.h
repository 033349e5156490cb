#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

class QNetworkReply;
class QNetworkRequest;
class QTimer;

namespace tamrix {

// What a request fetches. Each kind has its own size cap and silence limit.
enum class RequestKind { Api, Subtitle, Picture, Report, Installer };

struct KindLimits
{
    qint64 maxBytes = 0;   // largest good answer kept in memory; 0: no cap (streamed to disk)
    int silenceMs = 30000; // no byte for this long: the request fails
};
[[nodiscard]] KindLimits limitsOf(RequestKind kind);
// Shortens (or lengthens) a kind's silence limit for the rest of the run; tests use it.
void setSilenceLimit(RequestKind kind, int ms);
[[nodiscard]] const char *kindName(RequestKind kind);

// An answer outside 200–299 is only logged or handed to the caller as a reason: this is plenty.
constexpr qint64 kErrorBodyCap = 64 * 1024;

// The one redirect rule of every request. Within one origin (scheme, host, port) the redirect
// is followed as the server asks. To another origin only a GET goes on, and without the
// sign-in token; nothing else is replayed there. An https address never leads to http.
enum class RedirectStep { Follow, FollowElsewhere, Refuse };
[[nodiscard]] RedirectStep redirectStep(const QUrl &from, const QUrl &to, const QByteArray &verb);
[[nodiscard]] bool sameOrigin(const QUrl &a, const QUrl &b);

// Watches one reply as its bytes arrive: aborts it at its kind's size cap, after a silence
// past the time-out, and at a redirect the rule refuses. Whoever handles the reply's
// finished() asks stop() first: anything but None means the reply failed here, with one
// log line written, and its body must not be used.
class ReplyGuard : public QObject
{
    Q_OBJECT

public:
    enum class Stop {
        None,
        TooLarge,
        ConnectTimeout, // no sign of the server after a fresh connection attempt
        Silent,         // the server went quiet
        RedirectRefused,
        // A GET carrying the token was sent to another origin: the owner sends it again to
        // elsewhere(), without the token.
        RedirectElsewhere,
    };
    Q_ENUM(Stop)

    // Hands the redirects of `request` to the guard; call before the request is sent.
    static void prepare(QNetworkRequest &request);
    // Starts watching `reply` (sent with `verb`); the guard is the reply's child.
    static ReplyGuard *watch(QNetworkReply *reply, RequestKind kind, const QByteArray &verb);
    // Replaces the kind's time-outs: `connectMs` until the server first answers, then `silenceMs`.
    void setTimeouts(int connectMs, int silenceMs);

    [[nodiscard]] Stop stop() const { return m_stop; }
    [[nodiscard]] const QUrl &elsewhere() const { return m_elsewhere; }
    // One line on why the reply was stopped (empty while it was not).
    [[nodiscard]] const QString &reason() const { return m_reason; }

private:
    ReplyGuard(QNetworkReply *reply, RequestKind kind, QByteArray verb);
    void alive();
    void checkSize();
    void onRedirected(const QUrl &target);
    void halt(Stop stop, const QString &reason);

    QNetworkReply *m_reply;
    RequestKind m_kind;
    KindLimits m_limits;
    QByteArray m_verb;
    QUrl m_at;
    QUrl m_elsewhere;
    QTimer *m_timer;
    int m_silenceMs;
    bool m_dialing = false;
    bool m_alive = false;
    Stop m_stop = Stop::None;
    QString m_reason;
};

} // namespace tamrix
