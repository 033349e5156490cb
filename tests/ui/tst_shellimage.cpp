// Network pictures against a real HTTPS server that only the profile's CA vouches for:
// the address resolved, the picture decoded at its shown size with rounded corners
// (under the software renderer too), failures to the fallback, the loading count.
#include "UiTestSupport.h"

#include "support/ClientSetup.h"
#include "support/HttpsTestServer.h"
#include "window/ImageActivity.h"
#include "window/ImageNetworkFactory.h"

#include <QBuffer>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using tamrix::test::HttpsTestServer;
using tamrix::test::ScriptedAnswer;

namespace {

QByteArray png(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestShellImage : public QObject
{
    Q_OBJECT

    HttpsTestServer m_server;
    tamrix::ImageNetworkFactory m_factory;

    std::unique_ptr<QQuickWindow> show(QQmlEngine &engine, const QByteArray &picture)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Tamrix.Ui\nWindow { width: 200; height: 200; color: \"black\";"
                          " visible: true\n"
                              + picture + "\n}",
                          QUrl(QStringLiteral("qrc:/test/Window.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
        if (!window)
            qWarning() << component.errors();
        return window;
    }

    static QQuickItem *findIn(QQuickItem *root, const QString &name)
    {
        for (QQuickItem *child : root->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem *found = findIn(child, name))
                return found;
        }
        return nullptr;
    }
    static QQuickItem *find(QQuickWindow *window, const QString &name) { return findIn(window->contentItem(), name); }

private Q_SLOTS:
    void initTestCase()
    {
        tamrix::test::useTestStore();
        QVERIFY2(tamrix::test::pointClientAt(m_server), qPrintable(m_server.errorString()));
        m_server.script(QStringLiteral("/movie/red.png"), {200, "image/png", png(QSize(400, 600), Qt::red)});
        m_server.setDefaultAnswer({404, "text/plain", "gone"});
    }

    void pictureLoadsRoundedAtItsSize()
    {
        QQmlEngine engine;
        engine.setNetworkAccessManagerFactory(&m_factory);
        tamrix::test::addUiImportPath(engine);
        auto window = show(engine,
                           "NetImage { objectName: \"pic\"; x: 20; y: 20; width: 100; height: 150;"
                           " radius: 20; src: \"movie/red.png?w=300\" }");
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QQuickItem *pic = find(window.get(), QStringLiteral("pic"));
        QVERIFY(pic);
        QTRY_VERIFY(pic->property("ready").toBool());
        QTRY_COMPARE(tamrix::ImageActivity::instance()->pending(), 0);

        // Resolved on the static server, query kept.
        const auto request = m_server.lastRequest();
        QCOMPARE(request.path, QStringLiteral("/movie/red.png"));
        QCOMPARE(request.rawQuery, QByteArray("w=300"));

        // Decoded no larger than shown (400 × 600 into 100 × 150).
        QQuickItem *view = pic->childItems().value(0);
        QVERIFY(view);
        QCOMPARE(view->property("decodedSize").toSize(), QSize(100, 150));

        // Corners cut, middle filled.
        const QImage frame = window->grabWindow();
        const qreal dpr = window->effectiveDevicePixelRatio();
        const auto at = [&](int x, int y) { return frame.pixelColor(QPoint(int(x * dpr), int(y * dpr))); };
        QCOMPARE(at(70, 95), QColor(Qt::red));
        QCOMPARE(at(21, 21), QColor(Qt::black));
        QCOMPARE(at(118, 168), QColor(Qt::black));
        QCOMPARE(at(70, 21), QColor(Qt::red)); // an edge's middle is not rounded away
    }

    void failureShowsFallback()
    {
        QQmlEngine engine;
        engine.setNetworkAccessManagerFactory(&m_factory);
        tamrix::test::addUiImportPath(engine);
        auto window = show(engine,
                           "NetImage { objectName: \"pic\"; width: 60; height: 60; src: \"movie/none.png\"\n"
                           " fallback: Component { Rectangle { objectName: \"fallback\"; color: \"blue\" } } }");
        QVERIFY(window);
        QTRY_VERIFY(find(window.get(), QStringLiteral("fallback")));
        QCOMPARE(tamrix::ImageActivity::instance()->pending(), 0);
    }

    void droppedWhileLoadingStopsCounting()
    {
        m_server.script(QStringLiteral("/movie/slow.png"), ScriptedAnswer::silent());
        QQmlEngine engine;
        engine.setNetworkAccessManagerFactory(&m_factory);
        tamrix::test::addUiImportPath(engine);
        auto window = show(engine, "NetImage { width: 60; height: 60; src: \"movie/slow.png\" }");
        QVERIFY(window);
        QTRY_COMPARE(tamrix::ImageActivity::instance()->pending(), 1);
        window.reset();
        QCOMPARE(tamrix::ImageActivity::instance()->pending(), 0);
    }
};

QTEST_MAIN(TestShellImage)
#include "tst_shellimage.moc"
