#pragma once

#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPromise>
#include <QQmlEngine>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace tamrix {

// All movement between screens: a stack of route strings over "/index" and the modal
// dialogs whose text result callers await. The window's stack view follows the signals.
class AppRoter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY stackChanged)
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)

public:
    static AppRoter *router();
    static AppRoter *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] QString currentRoute() const { return m_stack.last(); }
    [[nodiscard]] QString currentPath() const;
    [[nodiscard]] int depth() const { return int(m_stack.size()); }
    [[nodiscard]] const QStringList &stack() const { return m_stack; }

    // Query values of a route with the route table's defaults, for the page it opens.
    Q_INVOKABLE static QVariantMap routeArgs(const QString &route);
    // Whether the route table has a page for the path.
    [[nodiscard]] static bool hasPage(const QString &path);
    // The QML file of the route's page, "" when it has none.
    Q_INVOKABLE static QString pageSource(const QString &route);
    // Whether the page stack wraps the route's page in UnversalWindow.
    Q_INVOKABLE static bool wrapsPage(const QString &route);
    // A player page is next or near ("/player", "/movieDetail"): starts loading the video
    // library in the background so that it is ready by then. The one place that decides it.
    static void preparePlayerFor(const QString &route);

    Q_INVOKABLE void pop();
    // Named values "isToplam", "setIndex", "curSec" are appended only when present.
    Q_INVOKABLE void showMovieDetail(qint64 id, const QVariantMap &named = {});
    Q_INVOKABLE void showActorDetail(qint64 id);
    Q_INVOKABLE void showStudioDetail(qint64 id);
    Q_INVOKABLE void showActorList();
    Q_INVOKABLE void showSearch();
    // Nothing when the same page with the same values is on top. A "/player" route takes the
    // place of an open player page instead of stacking a second one.
    Q_INVOKABLE void push(const QString &route);
    // The same path with the same values (in any order, defaults filled in).
    [[nodiscard]] static bool sameRoute(const QString &a, const QString &b);

    // Asks for sign-in first when there is no current user; finishes after the push
    // (or at once when the sign-in dialog does not end with "ok").
    QFuture<void> showPlay(qint64 curSec, qint64 id, qint64 episode);
    Q_INVOKABLE void play(qint64 curSec, qint64 id, qint64 episode) { (void)showPlay(curSec, id, episode); }

    // Dialogs yield their text result, or none when dismissed or not built yet.
    QFuture<std::optional<QString>> showLogin();
    QFuture<std::optional<QString>> showUserCenter();
    QFuture<std::optional<QString>> showUpdate();
    QFuture<std::optional<QString>> showSmsCaptcha();
    // The customer-service picture.
    QFuture<std::optional<QString>> showQrContent();
    // The blocked-account notice with the server's {"title","reason","btn_text","icon"}.
    QFuture<std::optional<QString>> showBlackNotice(const QJsonObject &data);
    Q_INVOKABLE void openLogin() { (void)showLogin(); }
    Q_INVOKABLE void openSmsCaptcha() { (void)showSmsCaptcha(); }
    Q_INVOKABLE void openQrContent() { (void)showQrContent(); }
    // Any dialog of the table by kind, without arguments (the client's --dialog option).
    Q_INVOKABLE void openDialog(const QString &kind) { (void)showDialog(kind); }
    Q_INVOKABLE void openUserCenter() { (void)showUserCenter(); }
    Q_INVOKABLE void openUpdate() { (void)showUpdate(); }

    // The dialog host registers the dialogs it can show ("login", "userCenter", "update",
    // "smsCaptcha", "qrContent", "blackNotice").
    Q_INVOKABLE void setDialogBuilt(const QString &kind, bool built);
    // Registers every dialog whose view is in the resources; returns the kinds registered.
    Q_INVOKABLE QStringList registerBuiltDialogs();
    // What the host opens for a dialog kind: {source, maxWidth, maxHeight, dismissable}; a
    // limit of 0 means none. Empty for an unknown kind.
    Q_INVOKABLE QVariantMap dialogSpec(const QString &kind) const;
    // What the view of an open dialog is given as `dialogArgs` (empty when nothing).
    Q_INVOKABLE QVariantMap dialogArgs(int requestId) const;
    // Points a dialog kind at another view (tests); reset() forgets it.
    void setDialogSourceForTests(const QString &kind, const QString &source);
    // The host reports how a dialog ended; an undefined or null result means dismissed.
    Q_INVOKABLE void finishDialog(int requestId, const QVariant &result);
    [[nodiscard]] int openDialogCount() const { return int(m_dialogs.size()); }

    // Back to "/index" with no dialogs (tests).
    void reset();

Q_SIGNALS:
    void stackChanged();
    void pushed(const QString &route);
    void replaced(const QString &route);
    void popped();
    // The host opens the dialog of `kind` and calls finishDialog(requestId, …) when it ends.
    void dialogRequested(int requestId, const QString &kind);

private:
    explicit AppRoter(QObject *parent = nullptr);
    void replaceTop(const QString &route);
    QFuture<std::optional<QString>> showDialog(const QString &kind, const QVariantMap &args = {});

    QStringList m_stack;
    QSet<QString> m_builtDialogs;
    QHash<QString, QString> m_dialogSources;
    QHash<int, std::shared_ptr<QPromise<std::optional<QString>>>> m_dialogs;
    QHash<int, QVariantMap> m_dialogArgs;
    int m_nextDialog = 1;
};

} // namespace tamrix
