// Plays one clip in a window with other items drawn over it: a manual check of the
// player layer. `player_demo [--ca FILE] [--grab PNG --after MS] URL-or-file`
#include "core/ServiceProfile.h"
#include "player/ExtVideo.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

// Links the statically built QML plugin into the program, so that the engine can find its module.
Q_IMPORT_QML_PLUGIN(Tamrix_PlayerPlugin)

int main(int argc, char *argv[])
{
    // Called before the application object and any window exist, since the graphics API has to be
    // settled before the first scene is set up.
    tamrix::ExtVideo::useOpenGl();
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("ca"), QStringLiteral("Extra CA certificate to trust."), QStringLiteral("FILE")});
    parser.addOption(
        {QStringLiteral("grab"), QStringLiteral("Save the window to FILE and quit."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("after"), QStringLiteral("Milliseconds before --grab (default 2000)."),
                      QStringLiteral("MS"), QStringLiteral("2000")});
    parser.addPositionalArgument(QStringLiteral("source"), QStringLiteral("Address or file to play."));
    // Exits by itself on --help or an unknown option.
    parser.process(app);
    // showHelp() does not return, so first() below has exactly one argument to take.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    tamrix::ServiceProfile profile;
    profile.caFile = parser.value(QStringLiteral("ca"));
    // Set before the QML is loaded, so the "ca" file is in the current profile by the time the
    // player is created.
    tamrix::ServiceProfile::setCurrent(profile);

    const QUrl source =
        QUrl::fromUserInput(parser.positionalArguments().first(), QDir::currentPath(), QUrl::AssumeLocalFile);
    QQmlApplicationEngine engine;
    // Initial properties only take effect when set before load().
    engine.setInitialProperties({{QStringLiteral("source"), source}});
    engine.load(QUrl(QStringLiteral("qrc:/PlayerDemo/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());

    // If the root object is not a window the cast gives null, and nothing is grabbed.
    if (const QString grab = parser.value(QStringLiteral("grab")); !grab.isEmpty() && window) {
        // The delay gives the clip time to show a frame. After a failed save the program prints a
        // message and still quits.
        QTimer::singleShot(parser.value(QStringLiteral("after")).toInt(), &app, [&app, window, grab] {
            if (!window->grabWindow().save(grab))
                std::fprintf(stderr, "player_demo: cannot write %s\n", qPrintable(grab));
            app.quit();
        });
    }
    return app.exec();
}
