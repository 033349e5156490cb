#include "CollectAction.h"

#include "core/AppState.h"
#include "core/Async.h"
#include "router/AppRoter.h"
#include "services/ServiceYield.h"
#include "services/UserMovieServer.h"

#include <QJsonObject>

namespace tamrix {

CollectAction::CollectAction(QObject *parent) : QObject(parent)
{
}

void CollectAction::setContentId(qint64 id)
{
    if (id == m_contentId)
        return;
    m_contentId = id;
    Q_EMIT contentIdChanged();
}

void CollectAction::setCollected(const QVariant &collected)
{
    // Only a boolean is a state; anything else means the card has none.
    const QVariant value = collected.typeId() == QMetaType::Bool ? collected : QVariant();
    if (value == m_collected && value.isValid() == m_collected.isValid())
        return;
    m_collected = value;
    Q_EMIT collectedChanged();
}

void CollectAction::toggle()
{
    if (!AppState::isSignedIn()) {
        (void)AppRoter::router()->showLogin();
        Q_EMIT signInRequested();
        return;
    }
    // The same request whatever the state shown: the answer says where it ended.
    async::then(UserMovieServer::addCollect(m_contentId), this, [this](const QJsonObject &envelope) {
        if (!yield::isCodeOne(envelope))
            return;
        const QJsonValue state = yield::dataOf(envelope).value(QLatin1String("is_collect"));
        if (!state.isBool())
            return;
        setCollected(state.toBool());
        Q_EMIT answered(state.toBool());
    });
}

} // namespace tamrix
