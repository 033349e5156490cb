#pragma once

// Loading the app's QML module in a test: the static plugins and the resource import path.
#include <QByteArray>
#include <QDebug>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <QtQml/qqmlextensionplugin.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(Tamrix_UiKitPlugin)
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

// The texts of the visible items below `root` with the object name, in tree order.
inline QStringList visibleTexts(QQuickItem *root, const QString &name)
{
    QStringList out;
    for (QQuickItem *item : itemsNamed(root, name)) {
        if (item->isVisible())
            out << item->property("text").toString();
    }
    return out;
}

// The middle of the item in its window's coordinates: where a click on it lands.
inline QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// A shown window of the given size holding `body` (QML with Tamrix.Ui imported), or null
// with the errors logged when it does not build or show.
inline std::unique_ptr<QQuickWindow> showInWindow(QQmlEngine &engine, const QByteArray &body, QSize size = {1070, 720})
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tamrix.Ui\nWindow { width: " + QByteArray::number(size.width())
                          + "; height: " + QByteArray::number(size.height()) + "; visible: true\n" + body + "\n}",
                      QUrl(QStringLiteral("qrc:/test/Window.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (!window) {
        qWarning() << component.errorString();
        return {};
    }
    if (!QTest::qWaitForWindowExposed(window.get()))
        return {};
    return window;
}

} // namespace tamrix::test
