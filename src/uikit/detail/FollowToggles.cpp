/*
 * Runs the favourite and subscribe buttons of one record through the functions given at
 * construction. setRecord() supplies the id and the states, a toggle passes the checks in start(),
 * and finish() handles the answer or the error for both kinds. When sign-in is needed, the login
 * page is shown and a successful result rereads the record for the new user. Toggling and
 * rereading have separate flags that both feed busyChanged.
 */
#include "FollowToggles.h"

#include "core/AppState.h"
#include "core/Async.h"
#include "net/HttpError.h"
#include "router/AppRoter.h"
#include "services/ServiceYield.h"

namespace tamrix {

FollowToggles::FollowToggles(bool needsSignIn, Favourite favourite, Subscribe subscribe, Detail detail, QObject *parent)
    : QObject(parent), m_needsSignIn(needsSignIn), m_favourite(std::move(favourite)), m_subscribe(std::move(subscribe)),
      m_detail(std::move(detail))
{
}

void FollowToggles::setRecord(qint64 id, bool isCollect, bool isSubscribe)
{
    m_id = id;
    m_isCollect = isCollect;
    m_isSubscribe = isSubscribe;
    Q_EMIT stateChanged();
    if (!m_ready) {
        m_ready = true;
        Q_EMIT readyChanged();
    }
}

// Returning true also sets the busy flag, so the caller must go on to finish(), which clears it.
// The checks run before that, so a rejected tap leaves no flag behind.
bool FollowToggles::start()
{
    if (!m_ready)
        return false;
    if (m_needsSignIn && !AppState::isSignedIn()) {
        askSignIn();
        return false;
    }
    if (busy())
        return false;
    setBusy(true);
    return true;
}

void FollowToggles::askSignIn()
{
    async::then(AppRoter::router()->showLogin(), this, [this](const std::optional<QString> &result) {
        // A login page closed without a result does not equal "ok" and changes nothing. The tap
        // that led here is not repeated after sign-in.
        if (result == QStringLiteral("ok"))
            reread();
    });
    Q_EMIT signInRequested();
}

void FollowToggles::reread()
{
    // The states shown were read for nobody: the new user's own come first, so the next
    // tap never flips a favourite the user already had.
    setRereading(true);
    async::then(
        m_detail(m_id), this,
        [this](const QJsonObject &data) {
            m_isCollect = data.value(QLatin1String("is_collect")).toBool(false);
            m_isSubscribe = data.value(QLatin1String("is_subscribe")).toBool(false);
            Q_EMIT stateChanged();
            setRereading(false);
            Q_EMIT recordReread(true);
        },
        [this](std::exception_ptr) {
            // The old states stay on show after a failed reread; listeners learn of it through the
            // false below.
            setRereading(false);
            Q_EMIT recordReread(false);
        });
}

void FollowToggles::toggleFavourite()
{
    if (!start())
        return;
    // The server flips the favourite and answers with where it ended.
    finish(m_favourite(m_id), [this](const QJsonObject &envelope) {
        const QJsonValue state = yield::dataOf(envelope).value(QLatin1String("is_collect"));
        // An answer without a boolean leaves the shown state alone, since the new one cannot be
        // known.
        if (!state.isBool())
            return;
        m_isCollect = state.toBool();
        Q_EMIT stateChanged();
    });
}

void FollowToggles::toggleSubscribe()
{
    if (!start())
        return;
    // The target is fixed at the tap. It is named in the request and applied on success, whereas a
    // favourite takes its state from the answer.
    const bool add = !m_isSubscribe;
    finish(m_subscribe(add ? QStringLiteral("add") : QStringLiteral("remove"), m_id), [this, add](const QJsonObject &) {
        m_isSubscribe = add;
        Q_EMIT stateChanged();
    });
}

void FollowToggles::finish(const QFuture<QJsonObject> &future, std::function<void(const QJsonObject &)> onCodeOne)
{
    async::then(
        future, this,
        [this, onCodeOne = std::move(onCodeOne)](const QJsonObject &envelope) {
            // Cleared before the callbacks, so whoever reacts to their signals finds the toggle
            // free again.
            setBusy(false);
            if (yield::isCodeOne(envelope))
                onCodeOne(envelope);
            else
                Q_EMIT refused(envelope.value(QLatin1String("msg")).toString());
            Q_EMIT toggleFinished();
        },
        [this](std::exception_ptr error) {
            // The client has reported the error; only the busy flag goes, and a 401 asks
            // for sign-in.
            setBusy(false);
            // Rethrowing is the way to learn the type inside an exception_ptr. Other errors end in
            // the empty handler, so toggleFinished is still emitted.
            try {
                std::rethrow_exception(error);
            } catch (const HttpError &e) {
                if (e.statusCode() == 401)
                    askSignIn();
            } catch (...) {
            }
            Q_EMIT toggleFinished();
        });
}

void FollowToggles::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    // The parameter hides the method, hence this->busy(). Comparing before and after emits the
    // signal only if the overall answer changes, not when one flag alone does.
    const bool was = this->busy();
    m_busy = busy;
    if (this->busy() != was)
        Q_EMIT busyChanged();
}

void FollowToggles::setRereading(bool rereading)
{
    if (rereading == m_rereading)
        return;
    const bool was = busy();
    m_rereading = rereading;
    if (busy() != was)
        Q_EMIT busyChanged();
}

} // namespace tamrix
