// Entry of the client. The window and screens are wired here as they arrive;
// for now it runs the start-up requests against the service and reports them.
#include "core/AppState.h"
#include "model/AppConfigData.h"
#include "model/UserModel.h"
#include "services/AppConfigModel.h"
#include "services/AppStartup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TamrixTV"));
    QCoreApplication::setApplicationName(QStringLiteral("tamrix"));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("profile"), QStringLiteral("Service profile to use."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("route"), QStringLiteral("Route to open over \"/index\"."), QStringLiteral("ROUTE")});
    parser.process(app);

    if (const auto error = tamrix::AppStartup::loadProfile(parser.value(QStringLiteral("profile")))) {
        std::fprintf(stderr, "tamrix: %s\n", qPrintable(*error));
        return 2;
    }
    tamrix::AppStartup::initializeStore();

    tamrix::AppConfigModel::instance().reload([](const QJsonObject &answer) {
        const tamrix::AppConfigData *config = tamrix::AppState::currentConfig();
        std::printf("tamrix: configuration loaded (code %lld, V %s)\n",
                    static_cast<long long>(answer.value(QStringLiteral("code")).toInteger()),
                    config && config->V ? (*config->V ? "true" : "false") : "none");
        tamrix::AppStartup::onConfigLoaded(answer);
    });

    // No screens yet: give the start-up requests time to finish, then report and leave.
    QTimer::singleShot(5000, &app, [] {
        const tamrix::UserModel *user = tamrix::AppState::currentUser();
        std::printf("tamrix: signed in: %s; update available: %s\n",
                    user ? qPrintable(user->name.value_or(QStringLiteral("(no name)"))) : "no",
                    tamrix::AppState::updateAvailable() ? "yes" : "no");
        QCoreApplication::quit();
    });
    return app.exec();
}
