/*
 * Holds the open pages as a stack of route strings and the dialogs still waiting for a result, and
 * reports changes by signals sent after its own state is updated. The stack starts with one entry
 * and pop never removes the last, so there is a top route to read or replace. A dialog goes out as
 * dialogRequested with an id; dialogArgs gives its arguments for that id, and finishDialog
 * completes the caller's future. A kind must first be marked as built, or showDialog returns a
 * future that is already finished without a result.
 */
#include "router/AppRoter.h"

#include "config/UiLog.h"
#include "core/AppState.h"
#include "core/RouteArgs.h"
#include "core/RouteLogic.h"
#include "core/RouteTable.h"
#include "mpvlib/MpvLibrary.h"

#include <QFile>
#include <QLoggingCategory>
#include <QUrl>

namespace tamrix {

namespace {

struct DialogEntry
{
    QString source;
    int maxWidth;
    int maxHeight;           // 0: no limit
    bool dismissable = true; // false: only the view itself can end it
};

const QHash<QString, DialogEntry> &dialogTable()
{
    static const QHash<QString, DialogEntry> dialogs = {
        {QStringLiteral("login"), {QStringLiteral("qrc:/Tamrix/Ui/dialogs/LoginContiner.qml"), 368, 756}},
        {QStringLiteral("userCenter"), {QStringLiteral("qrc:/Tamrix/Ui/dialogs/UserContiner.qml"), 368, 756}},
        {QStringLiteral("update"), {QStringLiteral("qrc:/Tamrix/Ui/dialogs/UpdateContiner.qml"), 800, 0}},
        {QStringLiteral("smsCaptcha"), {QStringLiteral("qrc:/Tamrix/Ui/dialogs/SmsCaptchaContiner.qml"), 0, 0}},
        {QStringLiteral("qrContent"), {QStringLiteral("qrc:/Tamrix/Ui/dialogs/QrContiner.qml"), 368, 756}},
        // A blocked user has nothing to go back to: the notice's own button quits.
        {QStringLiteral("blackNotice"),
         {QStringLiteral("qrc:/Tamrix/Ui/dialogs/BlackNoticeContiner.qml"), 700, 560, false}},
    };
    return dialogs;
}

// Keeps "not given" apart from 0: a missing or null entry gives none, while a present 0 stays 0.
std::optional<qint64> namedInt(const QVariantMap &named, const char *key)
{
    const auto it = named.constFind(QLatin1String(key));
    if (it == named.constEnd() || !it->isValid() || it->isNull())
        return std::nullopt;
    return it->toLongLong();
}

} // namespace

AppRoter::AppRoter(QObject *parent) : QObject(parent)
{
    m_stack << RouteLogic::initialRoute(QStringLiteral("/"));
}

AppRoter *AppRoter::router()
{
    // Made on first use and shared by C++ callers and the QML engine, which gets the same object
    // through create.
    static AppRoter *instance = new AppRoter();
    return instance;
}

AppRoter *AppRoter::create(QQmlEngine *, QJSEngine *)
{
    AppRoter *r = router();
    // Without this the engine could take ownership and delete an object that C++ still uses.
    QJSEngine::setObjectOwnership(r, QJSEngine::CppOwnership);
    return r;
}

QString AppRoter::currentPath() const
{
    return RouteLogic::parse(currentRoute()).path;
}

QVariantMap AppRoter::routeArgs(const QString &route)
{
    const RouteArgs args(route);
    QVariantMap out;
    for (const auto &[key, value] : args.values())
        out.insert(key, value);
    return out;
}

bool AppRoter::hasPage(const QString &path)
{
    return RouteTable::find(path) != nullptr;
}

QString AppRoter::pageSource(const QString &route)
{
    const RouteTable::Route *row = RouteTable::find(RouteLogic::parse(route).path);
    // An unknown path gives an empty source rather than an error.
    return row ? row->page : QString();
}

bool AppRoter::wrapsPage(const QString &route)
{
    const RouteTable::Route *row = RouteTable::find(RouteLogic::parse(route).path);
    return row && row->framed;
}

void AppRoter::preparePlayerFor(const QString &route)
{
    const QString path = RouteLogic::parse(route).path;
    if (path == QLatin1String("/player") || path == QLatin1String("/movieDetail"))
        MpvLibrary::preloadInBackground();
}

void AppRoter::pop()
{
    if (m_stack.size() <= 1)
        return;
    m_stack.removeLast();
    Q_EMIT popped();
    Q_EMIT stackChanged();
}

bool AppRoter::sameRoute(const QString &a, const QString &b)
{
    const QString path = RouteLogic::parse(a).path;
    // Compares parsed arguments, not text, so two routes with the same arguments in another order
    // are the same.
    return path == RouteLogic::parse(b).path && routeArgs(a) == routeArgs(b);
}

void AppRoter::push(const QString &route)
{
    const QString path = RouteLogic::parse(route).path;
    if (!hasPage(path)) {
        qCDebug(lcRouter) << "no page yet for" << route;
        return;
    }
    // A second click or link for the page on top opens nothing new.
    if (sameRoute(route, currentRoute())) {
        qCDebug(lcRouter) << "already on top:" << route;
        return;
    }
    // Only after the checks above, so a route that opens nothing doesn't load the library.
    preparePlayerFor(route);
    // One player at a time: a new one takes the open one's place (with the pages opened over
    // it), and the page going saves as on leaving.
    if (path == QLatin1String("/player")) {
        // From "/", a player and "/actorList", a new player finds the old one at 1, pops
        // "/actorList" and takes position 1, leaving two entries. The bottom entry is not looked
        // at.
        for (qsizetype at = m_stack.size() - 1; at > 0; --at) {
            if (RouteLogic::parse(m_stack.at(at)).path != path)
                continue;
            while (m_stack.size() - 1 > at) {
                m_stack.removeLast();
                Q_EMIT popped();
            }
            // Sends the single stackChanged for the whole move; the pops above only emit popped.
            replaceTop(route);
            return;
        }
    }
    m_stack << route;
    Q_EMIT pushed(route);
    Q_EMIT stackChanged();
}

void AppRoter::replaceTop(const QString &route)
{
    m_stack.last() = route;
    Q_EMIT replaced(route);
    Q_EMIT stackChanged();
}

void AppRoter::showMovieDetail(qint64 id, const QVariantMap &named)
{
    const QString route = RouteLogic::movieDetailRoute(id, namedInt(named, "isToplam"), namedInt(named, "setIndex"),
                                                       namedInt(named, "curSec"));
    if (RouteLogic::movieDetailReplacesTop(currentPath())) {
        // replaceTop doesn't compare routes, so the check that push makes is needed here too.
        if (sameRoute(route, currentRoute()))
            return;
        preparePlayerFor(route);
        replaceTop(route);
        return;
    }
    push(route);
}

void AppRoter::showActorDetail(qint64 id)
{
    push(RouteLogic::actorDetailRoute(id));
}

void AppRoter::showStudioDetail(qint64 id)
{
    push(RouteLogic::studioDetailRoute(id));
}

void AppRoter::showActorList()
{
    push(QStringLiteral("/actorList"));
}

void AppRoter::showSearch()
{
    push(QStringLiteral("/search"));
}

QFuture<void> AppRoter::showPlay(qint64 curSec, qint64 id, qint64 episode)
{
    const QString route = RouteLogic::playRoute(id, episode, curSec);
    // Signed in, the page opens at once and the future is already finished. Otherwise the login
    // dialog comes first, and only its result "ok" opens the page; a dismissed dialog ends the
    // future with nothing opened.
    if (AppState::currentUser()) {
        push(route);
        return QtFuture::makeReadyFuture();
    }
    return showLogin().then(this, [this, route](const std::optional<QString> &result) {
        if (result && *result == QLatin1String("ok"))
            push(route);
    });
}

QFuture<std::optional<QString>> AppRoter::showLogin()
{
    return showDialog(QStringLiteral("login"));
}

QFuture<std::optional<QString>> AppRoter::showUserCenter()
{
    return showDialog(QStringLiteral("userCenter"));
}

QFuture<std::optional<QString>> AppRoter::showUpdate()
{
    return showDialog(QStringLiteral("update"));
}

QFuture<std::optional<QString>> AppRoter::showSmsCaptcha()
{
    return showDialog(QStringLiteral("smsCaptcha"));
}

QFuture<std::optional<QString>> AppRoter::showQrContent()
{
    return showDialog(QStringLiteral("qrContent"));
}

QFuture<std::optional<QString>> AppRoter::showBlackNotice(const QJsonObject &data)
{
    return showDialog(QStringLiteral("blackNotice"), {{QStringLiteral("data"), data.toVariantMap()}});
}

QFuture<std::optional<QString>> AppRoter::showDialog(const QString &kind, const QVariantMap &args)
{
    // QPromise can't be copied, so a shared pointer lets the table of open dialogs keep it until
    // finishDialog or reset.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    QFuture<std::optional<QString>> future = promise->future();
    promise->start();
    if (!m_builtDialogs.contains(kind)) {
        // Not built yet: nothing opens, which reads as dismissed.
        qCDebug(lcRouter) << "no dialog yet for" << kind;
        // A caller's continuation still runs, just as after a dialog the user closed.
        promise->addResult(std::nullopt);
        promise->finish();
        return future;
    }
    const int id = m_nextDialog++;
    m_dialogs.insert(id, promise);
    // The promise and arguments are stored before the signal, because a directly connected handler
    // may call dialogArgs or even finishDialog before the emit returns.
    if (!args.isEmpty())
        m_dialogArgs.insert(id, args);
    Q_EMIT dialogRequested(id, kind);
    return future;
}

void AppRoter::setDialogBuilt(const QString &kind, bool built)
{
    if (built)
        m_builtDialogs.insert(kind);
    else
        m_builtDialogs.remove(kind);
}

QStringList AppRoter::registerBuiltDialogs()
{
    QStringList kinds;
    for (auto it = dialogTable().cbegin(); it != dialogTable().cend(); ++it) {
        // QFile wants resource paths with a bare colon: "qrc:/Tamrix/Ui/x.qml" has the path
        // "/Tamrix/Ui/x.qml" and is looked up as ":/Tamrix/Ui/x.qml".
        const bool built = QFile::exists(QLatin1Char(':') + QUrl(it->source).path());
        setDialogBuilt(it.key(), built);
        if (built)
            kinds << it.key();
    }
    // A QHash iterates in no fixed order; sorting makes the answer the same each time.
    kinds.sort();
    return kinds;
}

QVariantMap AppRoter::dialogSpec(const QString &kind) const
{
    const auto it = dialogTable().constFind(kind);
    if (it == dialogTable().cend())
        return {};
    // A source set for tests replaces only the file; the sizes and the dismissable flag still come
    // from the table.
    return {{QStringLiteral("source"), m_dialogSources.value(kind, it->source)},
            {QStringLiteral("maxWidth"), it->maxWidth},
            {QStringLiteral("maxHeight"), it->maxHeight},
            {QStringLiteral("dismissable"), it->dismissable}};
}

QVariantMap AppRoter::dialogArgs(int requestId) const
{
    return m_dialogArgs.value(requestId);
}

void AppRoter::setDialogSourceForTests(const QString &kind, const QString &source)
{
    m_dialogSources.insert(kind, source);
    setDialogBuilt(kind, true);
}

void AppRoter::finishDialog(int requestId, const QVariant &result)
{
    // Taking the entry out lets a request finish only once: a second call, or an unknown id, gets
    // a null pointer and returns below.
    const auto promise = m_dialogs.take(requestId);
    m_dialogArgs.remove(requestId);
    if (!promise)
        return;
    std::optional<QString> text;
    // An invalid or null result leaves the text empty, which callers read as dismissed; an empty
    // string still counts as a result.
    if (result.isValid() && !result.isNull())
        text = result.toString();
    promise->addResult(text);
    promise->finish();
}

void AppRoter::reset()
{
    // A promise destroyed unfinished would cancel its future and skip a plain continuation, so
    // each waiting caller gets a dismissal first.
    for (const auto &promise : std::as_const(m_dialogs)) {
        promise->addResult(std::nullopt);
        promise->finish();
    }
    m_dialogs.clear();
    m_dialogArgs.clear();
    // After this no kind opens until registerBuiltDialogs or setDialogBuilt marks it again. The id
    // counter runs on, so a late finishDialog for an old request can't reach a new dialog.
    m_builtDialogs.clear();
    m_dialogSources.clear();
    // The pages vanish without popped signals; listeners learn of it from stackChanged alone.
    m_stack = {RouteLogic::initialRoute(QStringLiteral("/"))};
    Q_EMIT stackChanged();
}

} // namespace tamrix
