/*
 * Runs a favourite and a subscribe toggle for one record, sending the requests through functions
 * handed in by the owner. Until setRecord has supplied an id, start() refuses both toggles; after
 * that a single busy flag lets one request run at a time across the two. finish() handles both
 * answers, and the state changes only on an answer of code one.
 */
#include "FollowToggles.h"

#include "core/AppState.h"
#include "core/Async.h"
#include "router/AppRoter.h"
#include "services/ServiceYield.h"

namespace tamrix {

FollowToggles::FollowToggles(bool needsSignIn, Favourite favourite, Subscribe subscribe, QObject *parent)
    : QObject(parent), m_needsSignIn(needsSignIn), m_favourite(std::move(favourite)), m_subscribe(std::move(subscribe))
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

// A false return leaves the busy flag alone, and the caller sends neither a request nor
// toggleFinished.
bool FollowToggles::start()
{
    if (!m_ready)
        return false;
    if (m_needsSignIn && !AppState::isSignedIn()) {
        (void)AppRoter::router()->showLogin();
        Q_EMIT signInRequested();
        return false;
    }
    if (m_busy)
        return false;
    setBusy(true);
    return true;
}

void FollowToggles::toggleFavourite()
{
    if (!start())
        return;
    // The server flips the favourite and answers with where it ended.
    finish(m_favourite(m_id), [this](const QJsonObject &envelope) {
        // A successful answer without a boolean here leaves the state as it was.
        const QJsonValue state = yield::dataOf(envelope).value(QLatin1String("is_collect"));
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
    // Unlike the favourite, this answer is not read for a state, so the direction is fixed before
    // the request and applied on success.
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
            // Cleared before the signals below, so a handler can start the next toggle at once.
            setBusy(false);
            if (yield::isCodeOne(envelope))
                onCodeOne(envelope);
            else
                Q_EMIT refused(envelope.value(QLatin1String("msg")).toString());
            Q_EMIT toggleFinished();
        },
        [this](std::exception_ptr) {
            // The client has reported the error; only the busy flag goes.
            setBusy(false);
            Q_EMIT toggleFinished();
        });
}

void FollowToggles::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

} // namespace tamrix
