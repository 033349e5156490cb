// The player page in a real window (Xvfb, OpenGL) against the reference service: the
// picture with its loading indicator until the first frame, the back panel with the
// title's name at the top left, and the back arrow clicked as a user does.
#include "UiTestSupport.h"

#include "config/AppFonts.h"
#include "core/AppState.h"
#include "core/EventBus.h"
#include "core/LocalStore.h"
#include "core/PlayerFirstFrameEvent.h"
#include "core/UserModelChangeEvent.h"
#include "devservice/AccountKit.h"
#include "model/UserModel.h"
#include "player/ExtVideo.h"
#include "player/MpvCore.h"
#include "router/AppRoter.h"
#include "services/UserServer.h"
#include "support/BusFlush.h"
#include "window/ImageNetworkFactory.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <memory>

using namespace tamrix;

namespace {

constexpr int kWaitMs = 20000;
const QString kName = QStringLiteral("يىپەك يولىدىكى كارۋان");

QQuickItem *itemNamed(QQuickItem *root, const QString &name)
{
    return test::itemsNamed(root, name).value(0);
}

QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

class TestMoviePlayerPage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    test::DevServiceProcess m_service;
    ImageNetworkFactory m_factory;
    std::unique_ptr<QQmlEngine> m_engine;

    // The page as the stack shows it: over another route, so that leaving has somewhere to go.
    std::unique_ptr<QQuickWindow> open(const QString &route)
    {
        AppRoter::router()->push(QStringLiteral("/movieDetail?id=1"));
        AppRoter::router()->push(route);
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick\nimport Tamrix.Ui\nWindow { width: 1070; height: 720; visible: true\n"
                          "color: \"black\"\nMoviePlayerV3 { objectName: \"page\"; anchors.fill: parent; route: \""
                              + route.toUtf8() + "\" } }",
                          QUrl(QStringLiteral("qrc:/test/Window.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
        if (!window) {
            qWarning() << component.errors();
            return {};
        }
        if (!QTest::qWaitForWindowExposed(window.get()))
            return {};
        return window;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
        test::useTestStore();
        AppFonts::install();
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
        m_service.pointClientHere();
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->setNetworkAccessManagerFactory(&m_factory);
        test::addUiImportPath(*m_engine);

        const QJsonObject answer
            = test::answerOf(UserServer::loginByPassword(QStringLiteral("tamrix123"), QStringLiteral("13800000001")));
        QCOMPARE(test::codeOf(answer), 1);
        EventBus::instance().fire(UserModelChangeEvent(UserModel::fromJson(test::dataOf(answer))));
        QTRY_VERIFY_WITH_TIMEOUT(AppState::currentUser(), kWaitMs);
        LocalStore::setUserId(10001);
    }

    void init() { AppRoter::router()->reset(); }

    void picturePanelAndIndicator()
    {
        int firstFrames = 0;
        // Cancelled on every way out: a later page's event must not reach this frame's counter.
        EventBus::Subscription counting
            = EventBus::instance().on<PlayerFirstFrameEvent>(this, [&firstFrames](const PlayerFirstFrameEvent &) {
                  ++firstFrames;
              });
        const auto cancel = qScopeGuard([&counting] { counting.cancel(); });
        auto window = open(QStringLiteral("/player?id=1&curKisimIndex=1"));
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QQuickItem *loading = itemNamed(root, QStringLiteral("playerLoading"));
        QQuickItem *view = itemNamed(root, QStringLiteral("playerView"));
        QQuickItem *panel = itemNamed(root, QStringLiteral("playerBackPanel"));
        QVERIFY(loading && view && panel);
        QVERIFY(loading->isVisible());

        // The name arrives with the title; the panel sits at the top left in a right-to-left page.
        QTRY_COMPARE_WITH_TIMEOUT(itemNamed(root, QStringLiteral("playerTitle"))->property("text").toString(), kName,
                                  kWaitMs);
        QTRY_VERIFY(!QQuickTest::qIsPolishScheduled(window.get()));
        QCOMPARE(panel->mapToScene(QPointF()).toPoint(), QPoint(30, 30));
        QQuickItem *back = itemNamed(root, QStringLiteral("playerBack"));
        QVERIFY(back->mapToScene(QPointF()).x() < itemNamed(root, QStringLiteral("playerTitle"))->mapToScene(QPointF()).x());

        // Once the video's first picture is up the indicator goes (and stops), and the event fires once.
        QTRY_VERIFY_WITH_TIMEOUT(view->property("hasFrame").toBool(), kWaitMs);
        QVERIFY(view->isVisible());
        QVERIFY(!loading->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(firstFrames, 1, kWaitMs);
        // Later pictures must not fire it again: let the video run on, then let the bus deliver
        // everything fired so far.
        QObject *model = itemNamed(root, QStringLiteral("page"))->property("model").value<QObject *>();
        QVERIFY(model);
        QTRY_VERIFY_WITH_TIMEOUT(model->property("positionSeconds").toLongLong() >= 2, kWaitMs);
        QVERIFY(test::flushEventBus());
        QCOMPARE(firstFrames, 1);
    }

    void backArrowLeavesOnceEvenOnADoubleClick()
    {
        auto window = open(QStringLiteral("/player?id=1&curKisimIndex=2&curSec=3"));
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QQuickItem *page = itemNamed(root, QStringLiteral("page"));
        QObject *model = page->property("model").value<QObject *>();
        QVERIFY(model);
        QSignalSpy reports(model, SIGNAL(reportSent(QVariantMap)));
        QSignalSpy answered(model, SIGNAL(reportAnswered()));
        QTRY_VERIFY_WITH_TIMEOUT(itemNamed(root, QStringLiteral("playerView"))->property("hasFrame").toBool(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(reports.count(), 1, kWaitMs); // the start of the episode
        QCOMPARE(AppRoter::router()->depth(), 3);

        QTRY_VERIFY(!QQuickTest::qIsPolishScheduled(window.get()));
        QTest::mouseDClick(window.get(), Qt::LeftButton, {}, centreOf(itemNamed(root, QStringLiteral("playerBack"))));
        QTRY_COMPARE(AppRoter::router()->depth(), 2);
        // Both clicks are behind us once every report sent has its answer.
        QTRY_VERIFY_WITH_TIMEOUT(answered.count() >= reports.count(), kWaitMs);
        QCOMPARE(AppRoter::router()->depth(), 2);
        QCOMPARE(reports.count(), 2);
        QCOMPARE(reports.last().at(0).toMap().value(QStringLiteral("action")).toInt(), 4);
        QCOMPARE(reports.last().at(0).toMap().value(QStringLiteral("setIndex")).toInt(), 2);
        QVERIFY(reports.last().at(0).toMap().value(QStringLiteral("curSec")).toInt() >= 3);
    }

    // A player route from a link or a second launch while a player is open takes the open
    // one's place: the old page saves as on leaving and goes with its engine, so there is one
    // page, one engine and one report chain. The same route again opens nothing.
    void aNewPlayerRouteReplacesTheOpenOne()
    {
        // The window's page stack as the main window has it.
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick\nimport QtQuick.Templates as T\nimport Tamrix.Ui\n"
                          "Window { width: 1070; height: 720; visible: true; color: \"black\"\n"
                          "T.StackView { id: stack; anchors.fill: parent; initialItem: Item {}\n"
                          "pushEnter: null; pushExit: null; popEnter: null; popExit: null; replaceEnter: null; "
                          "replaceExit: null }\n"
                          "Component { id: host; RouteHost {} }\n"
                          "Connections { target: AppRoter\n"
                          "function onPushed(route) { stack.push(host, { route: route }) }\n"
                          "function onReplaced(route) { stack.replace(host, { route: route }) }\n"
                          "function onPopped() { stack.pop() } } }",
                          QUrl(QStringLiteral("qrc:/test/StackWindow.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QQuickItem *root = window->contentItem();
        const auto pages = [root] { return test::itemsNamed(root, QStringLiteral("playerPage")); };
        AppRoter *router = AppRoter::router();

        router->push(QStringLiteral("/player?id=1&curKisimIndex=1"));
        QTRY_COMPARE(pages().size(), 1);
        QPointer<QObject> first = pages().at(0)->property("model").value<QObject *>();
        QVERIFY(first);
        QSignalSpy firstReports(first.data(), SIGNAL(reportSent(QVariantMap)));
        QTRY_COMPARE_WITH_TIMEOUT(firstReports.count(), 1, kWaitMs); // the start of the episode
        QTRY_VERIFY_WITH_TIMEOUT(itemNamed(root, QStringLiteral("playerView"))->property("hasFrame").toBool(), kWaitMs);
        QTRY_COMPARE(MpvCore::liveCount(), 1);

        // The same page with the same values (in another order) is on top already.
        router->push(QStringLiteral("/player?curKisimIndex=1&id=1"));
        QCOMPARE(router->depth(), 2);
        QCOMPARE(pages().size(), 1);
        QCOMPARE(pages().at(0)->property("model").value<QObject *>(), first.data());

        router->push(QStringLiteral("/player?id=1&curKisimIndex=2"));
        QCOMPARE(router->stack(), (QStringList{"/index", "/player?id=1&curKisimIndex=2"}));
        // The old page ended its chain with the final report, then went.
        QTRY_VERIFY(!first);
        QCOMPARE(firstReports.count(), 2);
        QCOMPARE(firstReports.last().at(0).toMap().value(QStringLiteral("action")).toInt(), 4);
        QCOMPARE(firstReports.last().at(0).toMap().value(QStringLiteral("setIndex")).toInt(), 1);
        QTRY_COMPARE(pages().size(), 1);
        QObject *second = pages().at(0)->property("model").value<QObject *>();
        QVERIFY(second);
        QSignalSpy secondReports(second, SIGNAL(reportSent(QVariantMap)));
        QTRY_COMPARE_WITH_TIMEOUT(secondReports.count(), 1, kWaitMs);
        QCOMPARE(secondReports.at(0).at(0).toMap().value(QStringLiteral("setIndex")).toInt(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(itemNamed(root, QStringLiteral("playerView"))->property("hasFrame").toBool(), kWaitMs);
        QTRY_COMPARE(MpvCore::liveCount(), 1);

        // Its own way back still saves once and leaves one page.
        QMetaObject::invokeMethod(second, "goBack");
        QCOMPARE(router->depth(), 1);
        QTRY_COMPARE(pages().size(), 0);
        QTRY_COMPARE(secondReports.count(), 2);
        QCOMPARE(secondReports.last().at(0).toMap().value(QStringLiteral("action")).toInt(), 4);
        QTRY_COMPARE(MpvCore::liveCount(), 0);
    }
};

int main(int argc, char *argv[])
{
    // The video draws through OpenGL, chosen before the application exists.
    ExtVideo::useOpenGl();
    QGuiApplication app(argc, argv);
    TestMoviePlayerPage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_movieplayerpage.moc"
