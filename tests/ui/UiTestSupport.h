#pragma once

// Loading the app's QML module in a test: the static plugins and the resource import path.
#include <QList>
#include <QQmlEngine>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tamrix_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tamrix_PlayerPlugin)

namespace tamrix::test {

inline void addUiImportPath(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
}

// The first item below `root` (depth first) with the object name, or null.
inline QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Every item below `root` with the object name, in tree order.
inline QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            out << child;
        out << itemsNamed(child, name);
    }
    return out;
}

} // namespace tamrix::test
