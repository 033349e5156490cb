// The yardstick of the start-up benchmark: a bare Qt Quick window with the client's fonts,
// same size, flags and graphics API, that prints "first-frame-ms: N" on its first swapped frame
// and, like the client, "startup-part: NAME MS" lines for the steps before it.
#include "config/AppFonts.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

namespace {

void part(const char *name, const QElapsedTimer &clock)
{
    std::printf("startup-part: %s %lld\n", name, static_cast<long long>(clock.elapsed()));
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer clock;
    clock.start();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    part("app", clock);
    tamrix::AppFonts::install();
    part("fonts", clock);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        Window {
            width: 1070; height: 720; visible: true; color: "black"
            flags: Qt.Window | Qt.FramelessWindowHint
            Text { anchors.centerIn: parent; color: "white"; font.family: "ALKATIPBasmaTom"
                   font.pixelSize: 24; text: "تەۋسىيە" }
        })");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    part("root", clock);
    bool reported = false;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&clock, &reported] {
            if (reported)
                return;
            reported = true;
            std::printf("first-frame-ms: %lld\n", static_cast<long long>(clock.elapsed()));
            std::fflush(stdout);
        },
        Qt::QueuedConnection);
    return app.exec();
}
