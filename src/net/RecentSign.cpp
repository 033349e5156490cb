#include "net/RecentSign.h"

#include "core/ServiceProfile.h"
#include "net/SignatureCore.h"

#include <QDateTime>

namespace tamrix {

JsonMap &RecentSign::sign(JsonMap &report)
{
    const ServiceProfile &profile = ServiceProfile::current();
    report.insert(QStringLiteral("appId"), profile.reportAppId);
    // The report server takes the local clock as it is, in milliseconds.
    report.insert(QStringLiteral("timestamp"), QDateTime::currentMSecsSinceEpoch());
    report.insert(QStringLiteral("sign"), signatureCore(report, QStringLiteral("&secret=") + profile.reportSecret));
    return report;
}

} // namespace tamrix
