#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamrix::dev {

// Command line of the reference service.
struct DevOptions
{
    QString dataDir;  // database, keys, certificates, profile.json
    QString mediaDir; // generated clips and pictures; shared between data dirs when given
    int apiPort = 18443;
    int staticPort = 18444;
    int reportPort = 18445;
    int reportInterval = 30; // seconds the report server asks the client to wait
    qint64 clockSkew = 0;    // seconds added to the server clock
    int syntheticTitles = 0;
    QHostAddress listenAddress = QHostAddress(QHostAddress::LocalHost);

    static QString usage();
    // Nothing and a one-line error for a bad command line.
    static std::optional<DevOptions> parse(const QStringList &arguments, QString *error);
};

} // namespace tamrix::dev
