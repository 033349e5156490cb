#pragma once

// For the programs that link the app's UI library: the pages against the reference service.
#include "config/AppFonts.h"
#include "support/ServiceUnderTest.h"
#include "ui/UiTestSupport.h"
#include "window/ImageNetworkFactory.h"

#include <QByteArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>

namespace tamrix::test {

// What a test of the app's pages sets up: the service and the client's own folders, the app's
// fonts, and an engine that imports the app's module and fetches pictures as the app does
// (through the picture cache, trusting the service's CA).
class PageView : public ServiceUnderTest
{
public:
    using ServiceUnderTest::ServiceUnderTest;

    // Empty text when ready, else why not.
    QString start()
    {
        if (QString error = ServiceUnderTest::start(); !error.isEmpty())
            return error;
        AppFonts::install();
        return {};
    }

    // The engine the windows below are made in, made on first use.
    [[nodiscard]] QQmlEngine &engine()
    {
        if (!m_engine)
            m_engine = newEngine();
        return *m_engine;
    }
    // Another engine set up the same way, for a test that wants one of its own.
    [[nodiscard]] std::unique_ptr<QQmlEngine> newEngine()
    {
        auto engine = std::make_unique<QQmlEngine>();
        engine->setNetworkAccessManagerFactory(&m_pictures);
        addUiImportPath(*engine);
        return engine;
    }
    // Drops the engine before the test ends (a fresh one is made on the next use).
    void dropEngine() { m_engine.reset(); }

    // A shown window holding `body` (see showInWindow), or null.
    [[nodiscard]] std::unique_ptr<QQuickWindow> show(const QByteArray &body, QSize size = {1070, 720})
    {
        return showInWindow(engine(), body, size);
    }
    // A page of `type` on `route` filling the window, named "page"; `colour` is the window's.
    [[nodiscard]] std::unique_ptr<QQuickWindow> showPage(const QByteArray &type, const QString &route,
                                                         const QByteArray &colour = {})
    {
        const QByteArray background = colour.isEmpty() ? QByteArray() : "color: \"" + colour + "\"\n";
        return show(background + type + " { objectName: \"page\"; anchors.fill: parent; route: \"" + route.toUtf8()
                    + "\" }");
    }

    // The window's item named "page" once it says it has `loaded`; null when it is not there in time.
    [[nodiscard]] static QQuickItem *loadedPage(QQuickWindow *window, int timeoutMs = 20000)
    {
        QQuickItem *page = window ? findItem(window->contentItem(), QStringLiteral("page")) : nullptr;
        if (!page || !QTest::qWaitFor([page] { return page->property("loaded").toBool(); }, timeoutMs))
            return nullptr;
        return page;
    }

private:
    ImageNetworkFactory m_pictures;
    std::unique_ptr<QQmlEngine> m_engine;
};

} // namespace tamrix::test
