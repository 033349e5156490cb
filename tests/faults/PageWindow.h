#pragma once

// The real pages in a window, stacked as the main window stacks them: the router's pushes
// and pops move the stack, so a page's own back control takes it off again. Under the
// pages lies a plain "previousPage", or the main tab page where a case needs its tabs.
#include "ui/UiTestSupport.h"

#include "FaultRig.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace tamrix::test {

class PageWindow
{
public:
    enum class Under { Plain, MainTabs };

    // False (with the errors logged) when the window does not build or show.
    [[nodiscard]] bool open(QQmlEngine &engine, Under under)
    {
        const QByteArray first = under == Under::MainTabs
            ? QByteArrayLiteral("IndexPage { objectName: \"previousPage\" }")
            : QByteArrayLiteral("Rectangle { objectName: \"previousPage\"; color: \"black\" }");
        QQmlComponent component(&engine);
        component.setData("import QtQuick\n"
                          "import QtQuick.Templates as T\n"
                          "import Tamrix.Ui\n"
                          "Window {\n"
                          "    width: 1070; height: 720; visible: true; color: \"black\"\n"
                          "    T.StackView {\n"
                          "        id: stack\n"
                          "        objectName: \"pageStack\"\n"
                          "        anchors.fill: parent\n"
                          "        initialItem: "
                              + first
                              + "\n"
                                "        pushEnter: null; pushExit: null; popEnter: null; popExit: null\n"
                                "        replaceEnter: null; replaceExit: null\n"
                                "    }\n"
                                "    Component { id: host; RouteHost {} }\n"
                                "    Connections {\n"
                                "        target: AppRoter\n"
                                "        function onPushed(route) { stack.push(host, { route: route }) }\n"
                                "        function onReplaced(route) { stack.replace(host, { route: route }) }\n"
                                "        function onPopped() { stack.pop() }\n"
                                "    }\n"
                                "}\n",
                          QUrl(QStringLiteral("qrc:/test/PageWindow.qml")));
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!m_window) {
            qWarning() << component.errorString();
            return false;
        }
        return QTest::qWaitForWindowExposed(m_window.get());
    }

    [[nodiscard]] QQuickWindow *window() const { return m_window.get(); }
    [[nodiscard]] QQuickItem *root() const { return m_window->contentItem(); }

    // The page of the route on top of the stack, once it is built.
    [[nodiscard]] QQuickItem *routePage() const
    {
        QQuickItem *stack = findItem(root(), QStringLiteral("pageStack"));
        const auto top = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
        if (!top || top->objectName() == QLatin1String("previousPage"))
            return nullptr;
        return top->property("page").value<QQuickItem *>();
    }
    [[nodiscard]] QQuickItem *waitRoutePage() const
    {
        QQuickItem *page = nullptr;
        (void)QTest::qWaitFor([&] { return (page = routePage()) != nullptr; }, kWaitMs);
        return page;
    }
    // The page's view-model (every page names it `model`).
    template <typename Model> [[nodiscard]] static Model *modelOf(QQuickItem *page)
    {
        return page ? qobject_cast<Model *>(page->property("model").value<QObject *>()) : nullptr;
    }

    // The item below `under` with that name that is on screen now, or null.
    [[nodiscard]] static QQuickItem *shown(QQuickItem *under, const QString &name)
    {
        for (QQuickItem *item : itemsNamed(under, name)) {
            if (item->isVisible())
                return item;
        }
        return nullptr;
    }
    [[nodiscard]] QQuickItem *shown(const QString &name) const { return shown(root(), name); }

    // A left click in the middle of the item, through the window.
    [[nodiscard]] bool click(QQuickItem *item) const
    {
        if (!item || !item->isVisible())
            return false;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
        return true;
    }
    [[nodiscard]] bool click(const QString &name) const
    {
        QQuickItem *item = nullptr;
        (void)QTest::qWaitFor([&] { return (item = shown(name)) != nullptr; }, kWaitMs);
        return click(item);
    }

    // The stack is back at what lay under the page, and it is on screen.
    [[nodiscard]] bool previousShown() const
    {
        return QTest::qWaitFor(
            [&] {
                QQuickItem *stack = findItem(root(), QStringLiteral("pageStack"));
                const auto top = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
                return top && top->objectName() == QLatin1String("previousPage") && top->isVisible()
                    && stack->property("depth").toInt() == 1;
            },
            kWaitMs);
    }

private:
    std::unique_ptr<QQuickWindow> m_window;
};

} // namespace tamrix::test
