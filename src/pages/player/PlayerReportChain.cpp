/*
 * Sends playback progress as a chain that renews itself: send reads the playback through the
 * callback, picks the action and posts the report, and the answer arms a single-shot timer that
 * calls send again. The chain rests when an answer asks for no interval, a request fails, nobody
 * is signed in or a final report goes out. A later send can start it again, except after dispose.
 */
#include "PlayerReportChain.h"

#include "config/UiLog.h"
#include "core/Describe.h"

#include "core/Async.h"
#include "core/LocalStore.h"
#include "model/JsonMap.h"
#include "services/JavaApi.h"

#include <QJsonObject>
#include <QScopeGuard>

#include <chrono>

namespace tamrix {

namespace {

// Reports from this close to the end count as the last one of the episode.
constexpr qint64 kLastReportSeconds = 300;

JsonMap reportOf(const PlayerReportChain::Playback &now)
{
    JsonMap report;
    report.insert(QStringLiteral("movieId"), now.movieId);
    report.insert(QStringLiteral("setIndex"), now.setIndex);
    if (now.movieType)
        report.insert(QStringLiteral("movieType"), *now.movieType);
    else
        report.insert(QStringLiteral("movieType"), QStringLiteral("1"));
    report.insert(QStringLiteral("resolution"), now.resolution);
    report.insert(QStringLiteral("duration"), now.durationSeconds);
    report.insert(QStringLiteral("curSec"), now.positionSeconds);
    return report;
}

} // namespace

PlayerReportChain::PlayerReportChain(std::function<Playback()> read, QObject *parent)
    : QObject(parent), m_read(std::move(read))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { send(); });
}

void PlayerReportChain::send(bool reload, bool stop)
{
    if (m_disposed)
        return;
    const Playback now = m_read();
    JsonMap report = reportOf(now);
    int action = 0;
    if (stop) {
        action = 4;
    } else if (now.durationSeconds - kLastReportSeconds < now.positionSeconds) {
        // With a duration of 3000 seconds, position 2700 is still an ordinary report and 2701 is
        // the last one.
        action = 5;
        stop = true;
    } else {
        action = now.playing ? 2 : 3;
    }
    report.insert(QStringLiteral("action"), action);

    // A plain send leaves a waiting follow-up alone. If its answer asks for another, starting the
    // running timer simply restarts it, so two are never waiting at once.
    if (reload || stop)
        m_timer.stop();

    // The number moves on even when nothing is sent below, so an answer to an earlier report can
    // no longer arm the timer.
    const quint64 serial = ++m_serial;
    if (!LocalStore::userId()) {
        qCInfo(lcPlayerPage) << "nobody signed in: progress report not sent";
        return;
    }
    Q_EMIT reportSent(report.toJsonObject().toVariantMap());
    async::then(
        JavaApi::playing(report), this,
        [this, serial, stop](const QJsonObject &answer) {
            // The guard emits on every way out of this handler, and after the timer is set, so a
            // listener that asks pending() sees the result of this answer.
            const auto answered = qScopeGuard([this] { Q_EMIT reportAnswered(); });
            if (stop || m_disposed || serial != m_serial)
                return;
            if (const int interval = JavaApi::nextReportSeconds(answer); interval > 0)
                m_timer.start(std::chrono::seconds(interval));
        },
        [this](const std::exception_ptr &error) {
            qCInfo(lcPlayerPage) << "progress report failed:" << describe(error);
            Q_EMIT reportAnswered();
        });
}

void PlayerReportChain::dispose()
{
    m_disposed = true;
    m_timer.stop();
}

} // namespace tamrix
