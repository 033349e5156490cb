// tamrix-devservice: the local stand-in for the service's API, static and report servers.
#include "DevService.h"

#include <QDir>
#include <QGuiApplication>
#include <QLockFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Pictures are drawn with QPainter and real fonts, but the service never opens a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("tamrix-devservice"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    QString error;
    const auto options = tamrix::dev::DevOptions::parse(QCoreApplication::arguments(), &error);
    if (!options) {
        err << "tamrix-devservice: " << error << Qt::endl;
        return 2;
    }
    if (!QDir().mkpath(options->dataDir)) {
        err << "tamrix-devservice: cannot create " << options->dataDir << Qt::endl;
        return 1;
    }
    // One service per data directory: they would share one database and one profile.
    QLockFile lock(options->dataDir + QStringLiteral("/service.lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        qint64 pid = 0;
        lock.getLockInfo(&pid, nullptr, nullptr);
        err << "tamrix-devservice: another service (pid " << pid << ") already uses " << options->dataDir << Qt::endl;
        return 1;
    }

    tamrix::dev::DevService service(*options);
    if (!service.start(&error)) {
        err << "tamrix-devservice: " << error << Qt::endl;
        return 1;
    }
    const auto &p = service.profile();
    out << "api:     " << p.apiBaseUrl << '\n'
        << "static:  " << p.staticBaseUrl << '\n'
        << "report:  " << p.reportBaseUrl << '\n'
        << "profile: " << service.profilePath() << '\n'
        << "ready" << Qt::endl;
    return QGuiApplication::exec();
}
