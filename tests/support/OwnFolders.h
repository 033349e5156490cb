#pragma once

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <utility>

namespace tamrix::test {

// A folder of this program's own, removed when it exits: settings, the token file, the picture
// cache and whatever a library keeps under the user's folders go there. Call it before anything
// reads those places. Qt's test mode is no substitute: it ignores the XDG variables and keeps
// everything in ~/.qttest, where it outlives the run.
inline QString ownFolders()
{
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tamrix-test-XXXXXX"));
    static const bool pointed = [] {
        if (!home.isValid())
            qFatal("no temporary folder for the test's own places: %s", qPrintable(home.errorString()));
        for (const auto &[variable, folder] :
             {std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_CACHE_HOME", "cache"},
              std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_STATE_HOME", "state"}}) {
            const QString path = home.filePath(QString::fromLatin1(folder));
            QDir().mkpath(path);
            qputenv(variable, QFile::encodeName(path));
        }
        // QSettings reads the variable only once: a settings object made earlier must not win.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.filePath(QStringLiteral("config")));
        return true;
    }();
    Q_UNUSED(pointed);
    return home.path();
}

} // namespace tamrix::test
