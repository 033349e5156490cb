#pragma once

// The player page as the app builds it, against the reference service, for the long-running
// measurements: a private home, a signed-in member, a shown window with the video view.
#include "core/EventBus.h"
#include "core/LocalStore.h"
#include "core/UserModelChangeEvent.h"
#include "model/UserModel.h"
#include "pages/player/MoviePlayerV3Model.h"
#include "player/DiyPlayer.h"
#include "player/DiyPlayerController.h"
#include "player/ExtPlayerController.h"
#include "router/AppRoter.h"
#include "services/UserServer.h"
#include "support/DevServiceProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

#include <malloc.h>

namespace tamrix::bench {

// The process's resident memory in MiB, as the system sees it (no heap handed back first).
inline double residentMib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression line(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toDouble() / 1024.0;
}

// The same after freed heap is handed back, so that what is counted is what is still in use,
// the same way at every sample.
inline double rssMib()
{
    malloc_trim(0);
    return residentMib();
}

inline bool waitFor(const std::function<bool()> &done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Lets the event loop run for a while (the engines being let go finish on it).
inline void settle(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class PlayerRig
{
public:
    explicit PlayerRig(QStringList serviceArguments = {}) : service(std::move(serviceArguments)) {}

    QTemporaryDir home;
    test::DevServiceProcess service;
    QQuickWindow window;
    DiyPlayer *view = nullptr;
    std::unique_ptr<MoviePlayerV3Model> model;
    // Engines that have sent their initialize event, counted as they come.
    int initialized = 0;

    // Empty text when the page is playing its first engine, else why not.
    QString start(const QString &route)
    {
        if (!home.isValid())
            return QStringLiteral("no temporary directory");
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const QString dir = home.filePath(QString::fromLatin1(name).toLower());
            QDir().mkpath(dir);
            qputenv(name, dir.toLocal8Bit());
        }
        qputenv("TAMRIX_TOKEN_STORE", "file");
        if (!service.start())
            return service.errorString();
        service.pointClientHere();
        LocalStore::initialize();

        auto login = UserServer::loginByPassword(QStringLiteral("tamrix123"), QStringLiteral("13800000001"));
        if (!waitFor([&] { return login.isFinished(); }, 20000))
            return QStringLiteral("sign-in did not answer");
        QJsonObject answer;
        try {
            answer = login.result();
        } catch (const std::exception &e) {
            return QStringLiteral("sign-in failed: ") + QString::fromUtf8(e.what());
        }
        if (answer.value(QLatin1String("code")).toInt() != 1)
            return QStringLiteral("sign-in refused");
        const UserModel user = UserModel::fromJson(answer.value(QLatin1String("data")).toObject());
        EventBus::instance().fire(UserModelChangeEvent(user));
        LocalStore::setUserId(user.id.value_or(0));
        AppRoter::router()->reset();
        AppRoter::router()->push(route);

        window.resize(640, 360);
        view = new DiyPlayer(window.contentItem());
        window.show();
        model = std::make_unique<MoviePlayerV3Model>();
        model->setRoute(route);
        model->setView(view);
        QObject::connect(model.get(), &MoviePlayerV3Model::playerCreated, model.get(), [this] {
            if (ExtPlayerController *engine = view->controller()->engine())
                QObject::connect(engine, &ExtPlayerController::initialize, model.get(), [this] { ++initialized; });
        });
        model->start();
        if (!waitFor([&] { return initialized >= 1; }, 30000))
            return QStringLiteral("the first episode did not start");
        return {};
    }
};

} // namespace tamrix::bench
