#pragma once

#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QLocalSocket;
class QWindow;

namespace tamrix {

// One running client per user, profile and settings folder. The first launch listens on a
// local socket in a folder only its user can enter; a later launch hands its route over
// that socket, the first raises its window and opens the route, and the later one exits.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Serving,   // this is the running client now
        Forwarded, // the running client took the route: exit 0
        Refused,   // the running client refused the route: exit non-zero
        Alone,     // no private place for the socket: runs without the others
    };

    explicit SingleInstance(QObject *parent = nullptr);

    // The socket for this user, the profile and the settings folder, in $XDG_RUNTIME_DIR/tamrix
    // or a folder of the user's own under the temporary folder. Empty, with *why set, when the
    // folder exists but is not private to the user.
    [[nodiscard]] static QString socketPathFor(const QString &profilePath, QString *why);

    // Hands `route` ("" for just the window) to a running client, or becomes the running one.
    Outcome start(const QString &socketPath, const QString &route);
    // start() for the profile the client is started with (--profile, as given), with one line
    // on standard error when it goes wrong. The exit code when this launch ends here.
    std::optional<int> claim(const QString &profileGiven, const QString &route);
    // Why start() ended Refused or Alone.
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] QString socketPath() const { return m_server.fullServerName(); }

    // Each route handed in raises `window` and opens the route with the router; so does a
    // tamrix: link the system hands over as an open request (how macOS passes clicked links).
    void deliverTo(QWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // A checked route from another launch ("" when it only asked for the window).
    void routeReceived(const QString &route);

private:
    // Nothing when no client listens there.
    std::optional<Outcome> forward(const QString &socketPath, const QString &route);
    bool listen(const QString &socketPath);
    void serve(QLocalSocket *peer);

    QLocalServer m_server;
    QString m_message;
    QPointer<QWindow> m_window;
};

} // namespace tamrix
