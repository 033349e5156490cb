/*
 * Turns the command line into a filled DevOptions, or into nothing and a text for the user.
 * Arguments are read left to right, so a repeated option keeps its last value, and the first error
 * ends the parse. Directories are settled after the loop, because the media default depends on the
 * final data directory.
 */
#include "DevOptions.h"

#include "core/ServiceProfile.h"

#include <QDir>

namespace tamrix::dev {

QString DevOptions::usage()
{
    return QStringLiteral(
        "usage: tamrix-devservice [--data-dir DIR] [--media-dir DIR] [--api-port N] [--static-port N]\n"
        "                         [--report-port N] [--report-interval S] [--clock-skew S]\n"
        "                         [--synthetic-titles N] [--listen-any]\n"
        "Ports may be 0 for any free port; the profile written to DIR/profile.json has the real ones.\n"
        "--listen-any listens on every interface instead of loopback only (the /dev/ hooks stay loopback-only).");
}

// `--help` takes the error path as well: the caller gets no options and the usage text in `error`.
std::optional<DevOptions> DevOptions::parse(const QStringList &arguments, QString *error)
{
    DevOptions o;
    o.dataDir = ServiceProfile::defaultServiceDataDir();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // Options without a value are handled before the check for a following argument, so they
        // may stand last.
        if (arg == QLatin1String("--listen-any")) {
            o.listenAddress = QHostAddress(QHostAddress::Any);
            continue;
        }
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            *error = usage();
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            *error = QStringLiteral("%1 needs a value").arg(arg);
            return std::nullopt;
        }
        // Moves past the value, so the loop goes on with the next option. The value is taken as it
        // is, even when it begins with dashes.
        const QString value = arguments.at(++i);
        bool ok = true;
        // Leaves its verdict in `ok`, which is checked once after the chain. For `--api-port
        // 70000` the text parses, but 70000 is above 65535, so `ok` turns false and the result is
        // "--api-port: bad value 70000". Text options leave `ok` true.
        auto number = [&](qint64 low, qint64 high) {
            const qint64 n = value.toLongLong(&ok);
            ok = ok && n >= low && n <= high;
            return n;
        };
        if (arg == QLatin1String("--data-dir"))
            o.dataDir = value;
        else if (arg == QLatin1String("--media-dir"))
            o.mediaDir = value;
        else if (arg == QLatin1String("--api-port"))
            o.apiPort = int(number(0, 65535));
        else if (arg == QLatin1String("--static-port"))
            o.staticPort = int(number(0, 65535));
        else if (arg == QLatin1String("--report-port"))
            o.reportPort = int(number(0, 65535));
        else if (arg == QLatin1String("--report-interval"))
            o.reportInterval = int(number(1, 86400));
        else if (arg == QLatin1String("--clock-skew"))
            o.clockSkew = number(-86400 * 365, 86400 * 365);
        else if (arg == QLatin1String("--synthetic-titles"))
            o.syntheticTitles = int(number(0, 1000000));
        else {
            *error = QStringLiteral("unknown option %1 (try --help)").arg(arg);
            return std::nullopt;
        }
        if (!ok) {
            *error = QStringLiteral("%1: bad value %2").arg(arg, value);
            return std::nullopt;
        }
    }
    // Catches both an empty default and an empty value given to `--data-dir`.
    if (o.dataDir.isEmpty()) {
        *error = QStringLiteral("no data directory: give --data-dir");
        return std::nullopt;
    }
    // Relative paths are resolved against the current directory. This comes first because the
    // media default is built on the absolute result.
    o.dataDir = QDir(o.dataDir).absolutePath();
    o.mediaDir = o.mediaDir.isEmpty() ? o.dataDir + QStringLiteral("/media") : QDir(o.mediaDir).absolutePath();
    return o;
}

} // namespace tamrix::dev
