/*
 * Keeps the customer-service picture's address in step with the configuration, looking it up again
 * at each session change.
 */
#include "QrContinerModel.h"

#include "config/AppSession.h"
#include "core/AppState.h"
#include "model/AppConfigData.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tamrix {

QrContinerModel::QrContinerModel(QObject *parent) : QObject(parent), m_url(customerServiceUrl())
{
    connect(AppSession::instance(), &AppSession::changed, this, &QrContinerModel::update);
}

void QrContinerModel::update()
{
    const QString url = customerServiceUrl();
    // Session changes that leave the address alone stay silent.
    if (url == m_url)
        return;
    m_url = url;
    Q_EMIT urlChanged();
}

QString QrContinerModel::customerServiceUrl()
{
    const AppConfigData *data = AppState::currentConfig();
    if (!data || !data->config || !data->config->customerInfo)
        return {};
    const QJsonArray &entries = *data->config->customerInfo;
    // The newest entry is the last one; entries without a picture are skipped.
    for (auto it = entries.end(); it != entries.begin();) {
        // end() lies past the last entry, so the step back comes before the read. An entry that is
        // not an object yields an empty address and is skipped.
        --it;
        const QString url = (*it).toObject().value(QLatin1String("url")).toString();
        if (!url.isEmpty())
            return url;
    }
    return {};
}

} // namespace tamrix
