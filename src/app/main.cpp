// Entry of the client: profile, store, window, then the start-up requests.
#include "app/LaunchRequest.h"
#include "app/MallocArenas.h"
#include "app/SingleInstance.h"
#include "config/AppFonts.h"
#include "config/AppSession.h"
#include "core/AppInfo.h"
#include "core/AppState.h"
#include "net/HttpTraceOutput.h"
#include "router/AppRoter.h"
#include "services/AppConfigModel.h"
#include "services/AppStartup.h"
#include "services/StartupFeed.h"
#include "shell/FirstFrameReporter.h"
#include "shell/PlayerFrameReporter.h"
#include "shell/ScreenshotTaker.h"
#include "window/ImageNetworkFactory.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

#include <clocale>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(Tamrix_UiKitPlugin)
Q_IMPORT_QML_PLUGIN(Tamrix_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tamrix_PlayerPlugin)

int main(int argc, char *argv[])
{
    tamrix::limitMallocArenas();
    QElapsedTimer sinceStart;
    sinceStart.start();
    tamrix::installHttpTraceOutput();

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("address"),
                                 QStringLiteral("A tamrix: link to open, e.g. tamrix:/movieDetail?id=7."),
                                 QStringLiteral("[address]"));
    parser.addOption({QStringLiteral("profile"), QStringLiteral("Service profile to use."), QStringLiteral("FILE")});
    parser.addOption(
        {QStringLiteral("route"), QStringLiteral("Route to open over \"/index\"."), QStringLiteral("ROUTE")});
    parser.addOption(
        {QStringLiteral("first-frame-report"),
         QStringLiteral("Print \"first-frame-ms: N\" (since start) once the home feed and its pictures are on "
                        "screen; with --route \"/player?...\", \"player-first-frame-ms: N\" (since the route "
                        "was opened) once the first video picture is.")});
    parser.addOption({QStringLiteral("route-when-shown"),
                      QStringLiteral("Open --route only once the window is on screen, as from a running client.")});
    parser.addOption({QStringLiteral("screenshot"),
                      QStringLiteral("Write the window to FILE (PNG) once the page has its data, then quit."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("dialog"),
                      QStringLiteral("Open a dialog over the start page (login, smsCaptcha, qrContent, …)."),
                      QStringLiteral("KIND")});
    // Answered before any window system is reached, so they work from a plain terminal too.
    parser.parse(tamrix::LaunchRequest::arguments(argc, argv));
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("tamrix %d\n", tamrix::AppInfo::version);
        return 0;
    }
    // Measuring runs also say when each start-up step ended, for the start-up benchmark.
    const bool reportFrame = parser.isSet(QStringLiteral("first-frame-report"));
    const auto part = [reportFrame, &sinceStart](const char *name) {
        if (reportFrame)
            std::printf("startup-part: %s %lld\n", name, static_cast<long long>(sinceStart.elapsed()));
    };
    const auto launch =
        tamrix::LaunchRequest::from(parser.positionalArguments(), parser.value(QStringLiteral("route")));
    if (!launch.error.isEmpty()) {
        std::fprintf(stderr, "tamrix: %s\n", qPrintable(launch.error));
        return 2;
    }

    // A player opened from the command line: load the video library alongside the window.
    tamrix::AppRoter::preparePlayerFor(launch.route);

    // The video view renders through OpenGL; it must be chosen before the application.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // Qt sizes the atlas of small pictures from the window (2048x1024 here, 8 MiB, in system
    // memory under software OpenGL); ours holds a few icons. Larger pictures get textures of their own.
    for (const char *name : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"})
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, "512");
    QGuiApplication app(argc, argv);
    part("app");
    // mpv refuses to start under locales with a decimal comma.
    std::setlocale(LC_NUMERIC, "C");
    QGuiApplication::setOrganizationName(QStringLiteral("TamrixTV"));
    QGuiApplication::setApplicationName(QStringLiteral("tamrix"));
    QGuiApplication::setApplicationVersion(QString::number(tamrix::AppInfo::version));
    QGuiApplication::setDesktopFileName(QStringLiteral("tv.tamrix.TamrixTV"));
    parser.process(app);

    // A second launch hands its route to the running window and ends here. Measuring and
    // screenshot runs stay on their own, so they never land in a window someone is using.
    tamrix::SingleInstance instance;
    const bool toolRun = parser.isSet(QStringLiteral("screenshot"))
        || parser.isSet(QStringLiteral("first-frame-report")) || parser.isSet(QStringLiteral("route-when-shown"))
        || parser.isSet(QStringLiteral("dialog"));
    if (!toolRun) {
        if (const auto exitCode = instance.claim(parser.value(QStringLiteral("profile")), launch.route))
            return *exitCode;
    }

    if (const auto error = tamrix::AppStartup::loadProfile(parser.value(QStringLiteral("profile")))) {
        std::fprintf(stderr, "tamrix: %s\n", qPrintable(*error));
        return 2;
    }
    // The store before anything reads it.
    tamrix::AppStartup::initializeStore();
    tamrix::AppFonts::install();
    part("fonts");

    // The start-up requests go out now, in the order the window would send them (the home
    // feed's first page, then the configuration and the user), and travel while the screens
    // load; their answers are handled once the window is up. With a route, the
    // configuration keeps its place after the route's page.
    tamrix::StartupFeed::prefetch(0, 0);
    const auto reloadConfig = [] {
        // Configuration and user refresh in parallel; the update check after the configuration.
        tamrix::AppConfigModel::instance().reload([](const QJsonObject &answer) {
            tamrix::AppSession::instance()->refresh();
            tamrix::AppStartup::onConfigLoaded(answer);
        });
    };
    if (launch.route.isEmpty())
        reloadConfig();
    // Only the network's queued starts: nothing else runs before the window exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);

    // The window and its options (size, black, centred, frameless) come with the root view.
    QQmlApplicationEngine engine;
    tamrix::ImageNetworkFactory pictures;
    engine.setNetworkAccessManagerFactory(&pictures);
    // Our modules live in the resources under their URI (Qt 6.4 has no /qt/qml prefix).
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Tamrix/Ui/shell/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    part("root");
    instance.deliverTo(window);
    const QString route = launch.route;
    const bool toPlayer = QUrl(route).path() == QLatin1String("/player");
    if (reportFrame && !toPlayer && window)
        new tamrix::FirstFrameReporter(window, sinceStart, window);
    if (parser.isSet(QStringLiteral("screenshot")) && window)
        new tamrix::ScreenshotTaker(window, parser.value(QStringLiteral("screenshot")), window);
    const auto openRoute = [route, reportFrame, toPlayer, &app] {
        if (reportFrame && toPlayer) {
            // Counts from opening the page, not from start: that is what the user waits for.
            QElapsedTimer sinceRoute;
            sinceRoute.start();
            new tamrix::PlayerFrameReporter(sinceRoute, &app);
        }
        tamrix::AppRoter::router()->push(route);
    };
    if (!route.isEmpty()) {
        if (parser.isSet(QStringLiteral("route-when-shown")) && window) {
            // As a user opens it from a running client: once the window is on screen.
            auto connection = std::make_shared<QMetaObject::Connection>();
            *connection = QObject::connect(
                window, &QQuickWindow::frameSwapped, &app,
                [connection, openRoute] {
                    if (!*connection)
                        return;
                    QObject::disconnect(*connection);
                    *connection = {};
                    openRoute();
                },
                Qt::QueuedConnection);
        } else {
            openRoute();
        }
    }
    if (parser.isSet(QStringLiteral("dialog")))
        tamrix::AppRoter::router()->openDialog(parser.value(QStringLiteral("dialog")));

    if (!launch.route.isEmpty())
        reloadConfig();
    return app.exec();
}
