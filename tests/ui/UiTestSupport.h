#pragma once

// Loading the app's QML module in a test: the static plugins and the resource import path.
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tamrix_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tamrix_PlayerPlugin)

namespace tamrix::test {

inline void addUiImportPath(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
}

} // namespace tamrix::test
