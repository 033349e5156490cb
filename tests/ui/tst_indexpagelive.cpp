// The main tab page against the real reference service: the start-up user refresh shows
// the signed-in member with the avatar loaded over the service's own CA, stores the
// member's id, and the update found at start-up is offered once by the page, also when
// the check answers only after the page is on screen.
#include "UiTestSupport.h"

#include "config/AppSession.h"
#include "core/AppState.h"
#include "core/EventBus.h"
#include "core/LocalStore.h"
#include "core/UpdateAvailableEvent.h"
#include "devservice/AccountKit.h"
#include "pages/index/IndexPageModel.h"
#include "router/AppRoter.h"
#include "services/AppConfigModel.h"
#include "services/AppStartup.h"
#include "support/PageView.h"
#include "window/ImageActivity.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tamrix;

namespace {

using tamrix::test::findItem;

} // namespace

class TestIndexPageLive : public QObject
{
    Q_OBJECT

    test::PageView m_view;

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_view.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        Utile::setToken(std::nullopt);
        LocalStore::settings().remove(QStringLiteral("user_id"));
    }

    void startUpShowsTheMemberAndOffersTheUpdateOnce()
    {
        QVERIFY(!test::signInWithPassword(QStringLiteral("13800000001"), QStringLiteral("tamrix123")).isEmpty());
        AppRoter *router = AppRoter::router();
        router->reset();
        router->setDialogBuilt(QStringLiteral("update"), true);
        QSignalSpy asked(router, &AppRoter::dialogRequested);

        // Start-up: configuration and user refresh together, the update check after the configuration.
        bool configured = false;
        AppConfigModel::instance().reload([&configured](const QJsonObject &answer) {
            AppSession::instance()->refresh();
            AppStartup::onConfigLoaded(answer);
            configured = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(configured, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(AppState::updateAvailable(), 20000);
        QVERIFY(AppSession::instance()->hasConfig());

        const std::unique_ptr<QQmlEngine> engine = m_view.newEngine();
        auto window = test::showInWindow(*engine, "IndexPage { anchors.fill: parent }");
        QVERIFY(window);

        // The refresh may have landed before the page existed; a sign-in event reaches it now.
        AppConfigModel::instance().updateUserModel(AppState::currentUser() ? std::optional(*AppState::currentUser())
                                                                           : std::nullopt);
        QQuickItem *name = findItem(window->contentItem(), QStringLiteral("userName"));
        QVERIFY(name);
        QTRY_COMPARE_WITH_TIMEOUT(name->property("text").toString(), QStringLiteral("سىناق ئەزا"), 20000);
        QCOMPARE(findItem(window->contentItem(), QStringLiteral("userStatus"))->property("text").toString(),
                 QStringLiteral("مىھمان"));
        QCOMPARE(LocalStore::userId(), std::optional<qint64>(10001));
        QVERIFY(AppSession::instance()->signedIn());

        // The avatar comes from the static server, trusted through the profile's CA.
        QQuickItem *avatar = findItem(window->contentItem(), QStringLiteral("userAvatar"));
        QVERIFY(avatar);
        QTRY_VERIFY_WITH_TIMEOUT(avatar->property("ready").toBool(), 20000);
        QTRY_COMPARE(ImageActivity::instance()->pending(), 0);

        // About a second after the page was built, the update dialog, once.
        QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, 5000);
        QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("update"));
        QVERIFY(!AppState::updateAvailable());
        // Any prompt timer a page build started has fired once this one, started later, has.
        bool allFired = false;
        QTimer::singleShot(IndexPageModel::updateDelayMs, this, [&allFired] { allFired = true; });
        QTRY_VERIFY(allFired);
        QCOMPARE(asked.count(), 1);
        router->reset();
    }

    void updateAnsweredAfterThePageIsShownIsOfferedOnce()
    {
        AppRoter *router = AppRoter::router();
        router->reset();
        router->setDialogBuilt(QStringLiteral("update"), true);
        AppState::setUpdateAvailable(false);
        QSignalSpy asked(router, &AppRoter::dialogRequested);

        const std::unique_ptr<QQmlEngine> engine = m_view.newEngine();
        auto window = test::showInWindow(*engine, "IndexPage { objectName: \"page\"; anchors.fill: parent }");
        QVERIFY(window);
        auto *page =
            findItem(window->contentItem(), QStringLiteral("page"))->property("model").value<IndexPageModel *>();
        QVERIFY(page);
        // The page has been on screen for its second, and nothing was waiting.
        QTRY_VERIFY_WITH_TIMEOUT(page->promptArmed(), 5000);
        QCOMPARE(asked.count(), 0);

        // Seen after the page's own handler, since it subscribed later.
        QObject witness;
        int seen = 0;
        EventBus::instance().on<UpdateAvailableEvent>(&witness, [&seen](const UpdateAvailableEvent &) { ++seen; });

        // Only now does the check say yes.
        AppStartup::onConfigLoaded({});
        QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, 20000);
        QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("update"));
        QVERIFY(!AppState::updateAvailable());

        // Told again: no second dialog.
        QTRY_COMPARE(seen, 1);
        EventBus::instance().fire(UpdateAvailableEvent());
        QTRY_COMPARE(seen, 2);
        QCOMPARE(asked.count(), 1);
        router->reset();
    }
};

QTEST_MAIN(TestIndexPageLive)
#include "tst_indexpagelive.moc"
