// The main tab page: tab choice, the categories hand-over, the user view and its store
// write, the one-time update prompt; and the page itself loaded offscreen.
#include "UiTestSupport.h"

#include "config/AppFonts.h"
#include "core/AppState.h"
#include "core/EventBus.h"
#include "core/HomeTabChangeEvent.h"
#include "core/LocalStore.h"
#include "core/UserModelChangeEvent.h"
#include "pages/index/IndexPageModel.h"
#include "router/AppRoter.h"
#include "support/BusFlush.h"
#include "support/OwnFolders.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>

using tamrix::AppRoter;
using tamrix::AppState;
using tamrix::EventBus;
using tamrix::IndexPageModel;
using tamrix::LocalStore;

namespace {

// Builds the user for the data rows and events. The id and the name are optional on their own, so
// a row can give a user with no id or no name, which is a different case from having no user at
// all. The result always holds a value; a signed-out row uses an empty optional instead. The token
// is the same in each user, as no check here looks at it.
std::optional<tamrix::UserModel> makeUser(std::optional<qint64> id, std::optional<QString> name)
{
    tamrix::UserModel u;
    u.id = id;
    u.name = std::move(name);
    u.token = QStringLiteral("t");
    return u;
}

// Makes an event with exactly one parameter, so a test that fires two of them with different keys
// can tell replaced parameters from merged ones.
tamrix::HomeTabChangeEvent filterEvent(const QString &key, const QString &value)
{
    tamrix::HomeTabChangeEvent e;
    e.params.insert(key, value);
    return e;
}

using tamrix::test::itemsNamed;

} // namespace

// Lets the optional user be a test data column that QFETCH reads back. The macro has to stand at
// global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(std::optional<tamrix::UserModel>)

class TestIndexPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test. The folders and the token store setting are put in place
    // before the store is initialized, so keep this order. The fonts are installed before a test
    // loads the page.
    void initTestCase()
    {
        (void)tamrix::test::ownFolders();
        qputenv("TAMRIX_TOKEN_STORE", "file");
        LocalStore::initialize();
        tamrix::AppFonts::install();
    }

    // Qt Test calls this before each test function and again before each data row, so the router,
    // the application state and the stored id don't carry over from one row to the next.
    void init()
    {
        AppRoter::router()->reset();
        AppState::reset();
        // Without this, the row "signed out writes nothing" would find the 7 stored by the row
        // before it and fail.
        LocalStore::settings().remove(QStringLiteral("user_id"));
    }

    void tabsAreFixed()
    {
        IndexPageModel model;
        const QVariantList tabs = model.tabs();
        const QStringList titles = {u"تەۋسىيە"_qs, u"كىنو"_qs,   u"تىياتىر"_qs,    u"سەنئەت"_qs,
                                    u"دوڭمەن"_qs,  u"تۈرلەر"_qs, u"كۆرگەنلىرىم"_qs};
        // Titles and icons are matched by index, while selectTab counts from 1: index 5, with
        // "view-grid", is the tab that selectTab(6) opens.
        const QStringList icons = {"home", "filmstrip", "television", "microphone", "emoticon", "view-grid", "inbox"};
        QCOMPARE(tabs.size(), 7);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(tabs.at(i).toMap().value("title").toString(), titles.at(i));
            QCOMPARE(tabs.at(i).toMap().value("icon").toString(), icons.at(i));
        }
    }

    // Clicks are tab positions counted from 1. The expected feed id is the position less one for
    // the feed tabs, so tab 3 gives feed 2, and -1 for tabs 6 and 7, which show no feed. The
    // rebuild count covers real changes of tab only.
    void choosingTabs_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("feedId");
        QTest::addColumn<int>("rebuilds");
        QTest::newRow("start") << QList<int>{} << 1 << 0 << 0;
        QTest::newRow("same tab does nothing") << QList<int>{1} << 1 << 0 << 0;
        QTest::newRow("to a feed") << QList<int>{3} << 3 << 2 << 1;
        // The first click moves from tab 1 to tab 5 and rebuilds; the second finds tab 5 already
        // chosen, so the count stays at 1.
        QTest::newRow("to a feed and again") << QList<int>{5, 5} << 5 << 4 << 1;
        QTest::newRow("categories") << QList<int>{6} << 6 << -1 << 1;
        QTest::newRow("my lists") << QList<int>{7} << 7 << -1 << 1;
        QTest::newRow("back to the first feed") << QList<int>{2, 1} << 1 << 0 << 2;
        // Positions 0 and 8 lie just outside the valid range of 1 to 7. Both must be ignored,
        // leaving the first tab chosen and nothing rebuilt.
        QTest::newRow("outside the list") << QList<int>{0, 8} << 1 << 0 << 0;
    }
    void choosingTabs()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(int, selected);
        QFETCH(int, feedId);
        QFETCH(int, rebuilds);
        IndexPageModel model;
        QSignalSpy rebuilt(&model, &IndexPageModel::pageGenerationChanged);
        for (int p : clicks)
            model.selectTab(p);
        QCOMPARE(model.selectedTab(), selected);
        QCOMPARE(model.pageIndex(), selected - 1);
        QCOMPARE(model.feedId(), feedId);
        QCOMPARE(rebuilt.count(), rebuilds);
    }

    void homeFeedLinkOpensCategories_data()
    {
        QTest::addColumn<int>("startTab");
        QTest::newRow("from the first feed") << 1;
        QTest::newRow("from my lists") << 7;
        // The one start where the tab number doesn't change. A plain selectTab(6) would do nothing
        // here, yet the new parameters must still rebuild the page.
        QTest::newRow("already on categories") << 6;
    }
    void homeFeedLinkOpensCategories()
    {
        QFETCH(int, startTab);
        IndexPageModel model;
        model.selectTab(startTab);
        // The spy is made after the start tab is chosen, so the rebuild caused by going to tab 6
        // or 7 isn't counted and the expected count is 1 from each start.
        QSignalSpy rebuilt(&model, &IndexPageModel::pageGenerationChanged);
        EventBus::instance().fire(filterEvent(QStringLiteral("cat"), QStringLiteral("3")));
        QVERIFY(tamrix::test::flushEventBus());
        QCOMPARE(model.selectedTab(), 6);
        QCOMPARE(model.pageIndex(), 5);
        QCOMPARE(model.filterParams(), (QVariantMap{{"cat", "3"}}));
        // The categories page is built again with the new parameters in every case.
        QCOMPARE(rebuilt.count(), 1);

        // The second event arrives with the categories tab already open. Its parameters replace
        // the first ones, so "cat" is gone and only "year" remains, and the rebuild count goes
        // from 1 to 2.
        EventBus::instance().fire(filterEvent(QStringLiteral("year"), QStringLiteral("2020")));
        QVERIFY(tamrix::test::flushEventBus());
        QCOMPARE(model.selectedTab(), 6);
        QCOMPARE(model.filterParams(), (QVariantMap{{"year", "2020"}}));
        QCOMPARE(rebuilt.count(), 2);
    }

    // An invalid storedId means that no id may be in the store afterwards. The status text is
    // expected only beside a real name; a user with a missing or empty name is shown with the same
    // text as nobody.
    void userEventsStoreIdAndShowUser_data()
    {
        QTest::addColumn<std::optional<tamrix::UserModel>>("user");
        QTest::addColumn<QVariant>("storedId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("status");
        QTest::newRow("user with a name") << makeUser(42, u"ئالىم"_qs) << QVariant(42) << u"ئالىم"_qs << u"مىھمان"_qs;
        // A missing id is written as 0 and not skipped, so the store then holds a value, unlike in
        // the signed-out row.
        QTest::newRow("user without an id stores 0")
            << makeUser(std::nullopt, u"ئالىم"_qs) << QVariant(0) << u"ئالىم"_qs << u"مىھمان"_qs;
        QTest::newRow("user without a name")
            << makeUser(7, std::nullopt) << QVariant(7) << u"چىكىپ كىرىڭ"_qs << QString();
        QTest::newRow("user with an empty name")
            << makeUser(7, QString()) << QVariant(7) << u"چىكىپ كىرىڭ"_qs << QString();
        QTest::newRow("signed out writes nothing")
            << std::optional<tamrix::UserModel>() << QVariant() << u"چىكىپ كىرىڭ"_qs << QString();
    }
    void userEventsStoreIdAndShowUser()
    {
        QFETCH(std::optional<tamrix::UserModel>, user);
        QFETCH(QVariant, storedId);
        QFETCH(QString, name);
        QFETCH(QString, status);
        IndexPageModel model;
        QCOMPARE(model.userName(), u"چىكىپ كىرىڭ"_qs);
        QCOMPARE(model.userStatus(), QString());
        QSignalSpy changed(&model, &IndexPageModel::userChanged);
        EventBus::instance().fire(tamrix::UserModelChangeEvent(user));
        QVERIFY(tamrix::test::flushEventBus());
        QCOMPARE(changed.count(), 1);
        // QVariant(0) is valid and QVariant() is not, which keeps "0 was stored" apart from
        // "nothing was stored".
        if (storedId.isValid())
            QCOMPARE(LocalStore::userId(), std::optional<qint64>(storedId.toLongLong()));
        else
            QVERIFY(!LocalStore::userId());
        QCOMPARE(model.userName(), name);
        QCOMPARE(model.userStatus(), status);
        // This follows the presence of a user, not the name: a user with id 7 and no name looks
        // signed out in the view, but hasUser is still true.
        QCOMPARE(model.hasUser(), user.has_value());
    }

    // Signing out clears only what is shown. The id 5 written by the first event must outlast the
    // second, which carries no user. The bus is flushed after each event, so the sign-in is
    // handled before the sign-out is fired.
    void signOutKeepsStoredId()
    {
        IndexPageModel model;
        EventBus::instance().fire(tamrix::UserModelChangeEvent(makeUser(5, u"ئالىم"_qs)));
        QVERIFY(tamrix::test::flushEventBus());
        EventBus::instance().fire(tamrix::UserModelChangeEvent(std::nullopt));
        QVERIFY(tamrix::test::flushEventBus());
        QCOMPARE(LocalStore::userId(), std::optional<qint64>(5));
        QCOMPARE(model.userName(), u"چىكىپ كىرىڭ"_qs);
        QCOMPARE(model.userStatus(), QString());
    }

    // The dialog depends on whether there is a user, not on the text shown: user 3 without a name
    // reads like nobody but still gets the user centre.
    void userViewClickOpensTheRightDialog_data()
    {
        QTest::addColumn<std::optional<tamrix::UserModel>>("user");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("nobody: sign in") << std::optional<tamrix::UserModel>() << "login";
        QTest::newRow("user without a name: user centre") << makeUser(3, std::nullopt) << "userCenter";
        QTest::newRow("named user: user centre") << makeUser(3, u"ئالىم"_qs) << "userCenter";
    }
    void userViewClickOpensTheRightDialog()
    {
        QFETCH(std::optional<tamrix::UserModel>, user);
        QFETCH(QString, dialog);
        AppRoter *r = AppRoter::router();
        // Both dialogs are marked as built, so the outcome depends on which one openUser asks for.
        r->setDialogBuilt(QStringLiteral("login"), true);
        r->setDialogBuilt(QStringLiteral("userCenter"), true);
        IndexPageModel model;
        // With no user, no event is fired, so that row tests the model as it is when newly made.
        if (user) {
            EventBus::instance().fire(tamrix::UserModelChangeEvent(user));
            QVERIFY(tamrix::test::flushEventBus());
        }
        QSignalSpy asked(r, &AppRoter::dialogRequested);
        model.openUser();
        QCOMPARE(asked.count(), 1);
        // The second argument of dialogRequested carries the dialog's name.
        QCOMPARE(asked.at(0).at(1).toString(), dialog);
    }

    void updatePromptOpensOnce_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<int>("opened");
        QTest::newRow("update waiting") << true << 1;
        QTest::newRow("nothing waiting") << false << 0;
    }
    void updatePromptOpensOnce()
    {
        QFETCH(bool, available);
        QFETCH(int, opened);
        AppRoter *r = AppRoter::router();
        r->setDialogBuilt(QStringLiteral("update"), true);
        AppState::setUpdateAvailable(available);
        IndexPageModel model;
        QSignalSpy asked(r, &AppRoter::dialogRequested);
        // The page is built several times; every build starts a timer.
        model.scheduleUpdatePrompt();
        model.scheduleUpdatePrompt();
        model.scheduleUpdatePrompt();
        QCOMPARE(asked.count(), 0); // deferred, never at once
        // Started after the page's three, with the same wait: when it fires, so have they.
        bool allFired = false;
        QTimer::singleShot(IndexPageModel::updateDelayMs, &model, [&allFired] { allFired = true; });
        QTRY_VERIFY(allFired);
        // Armed means that the wait is over, not that a dialog was opened: it is true in the row
        // with nothing waiting too.
        QVERIFY(model.promptArmed());
        QCOMPARE(asked.count(), opened);
        // With nothing opened the spy is empty, and at(0) would be out of range.
        if (opened)
            QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("update"));
        // Offering the update uses up the flag: in the first row it starts true and must be false
        // once the dialog has been asked for.
        QVERIFY(!AppState::updateAvailable());
    }

    void updatePromptWaitsUntilTheMainPageIsOnTop()
    {
        AppRoter *r = AppRoter::router();
        r->reset();
        r->setDialogBuilt(QStringLiteral("update"), true);
        AppState::setUpdateAvailable(true);
        // Started from the command line straight into a player page.
        r->push(QStringLiteral("/player?id=1&episode=1&curSec=0"));
        // One entry is the main page left by the reset, the other the player.
        QCOMPARE(r->depth(), 2);
        IndexPageModel model;
        QSignalSpy asked(r, &AppRoter::dialogRequested);
        model.scheduleUpdatePrompt();
        // Armed (the prompt was due) with the player on top: nothing over the video.
        QTRY_VERIFY(model.promptArmed());
        QCOMPARE(asked.count(), 0);
        // The update must stay waiting while the prompt is held back, or there would be nothing
        // left to offer after the pop below.
        QVERIFY(AppState::updateAvailable());

        // Back on the main page: the prompt, once.
        r->pop();
        QTRY_COMPARE(asked.count(), 1);
        QCOMPARE(asked.at(0).at(1).toString(), QStringLiteral("update"));
        // The stack moving again (its handler is queued: run what is posted) opens no second.
        r->push(QStringLiteral("/search"));
        r->pop();
        QCoreApplication::processEvents();
        QCOMPARE(asked.count(), 1);
        r->reset();
    }

    void searchEntryOpensSearch()
    {
        IndexPageModel model;
        model.openSearch();
        QCOMPARE(AppRoter::router()->currentRoute(), QStringLiteral("/search"));
        AppRoter::router()->reset();
    }

    void pageShowsTabsUserAndSearch()
    {
        QQmlEngine engine;
        tamrix::test::addUiImportPath(engine);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Tamrix/Ui/pages/index/IndexPage.qml")));
        // Declared after the engine, so the page is destroyed before the engine it was created
        // with.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *page = qobject_cast<QQuickItem *>(object.get());
        // No window gives the page a size here, so it is set by hand; the side panel check below
        // relies on the width of 1070.
        page->setSize(QSizeF(1070, 720));

        QStringList titles;
        for (QQuickItem *t : itemsNamed(page, QStringLiteral("tabTitle")))
            titles << t->property("text").toString();
        QCOMPARE(titles,
                 (QStringList{u"تەۋسىيە"_qs, u"كىنو"_qs, u"تىياتىر"_qs, u"سەنئەت"_qs, u"دوڭمەن"_qs, u"تۈرلەر"_qs,
                              u"كۆرگەنلىرىم"_qs}));

        auto *name = page->findChild<QQuickItem *>(QStringLiteral("userName"));
        QVERIFY(name);
        QCOMPARE(name->property("text").toString(), u"چىكىپ كىرىڭ"_qs);
        auto *search = page->findChild<QQuickItem *>(QStringLiteral("searchText"));
        QVERIFY(search);
        // The expected text contains a zero-width joiner (U+200D), which can't be seen on screen
        // but counts in the comparison.
        QCOMPARE(search->property("text").toString(), QStringLiteral("ئ\u200Dىزدەڭ"));

        // The side panel is 200 wide on the right.
        auto *panel = page->findChild<QQuickItem *>(QStringLiteral("sidePanel"));
        QVERIFY(panel);
        QCOMPARE(panel->width(), 200.0);
        // Maps the panel's right edge, x = 200 in its own coordinates, into the page. A result of
        // 1070 means that the panel touches the page's right side and begins at 870.
        QCOMPARE(panel->mapToItem(page, QPointF(panel->width(), 0)).x(), 1070.0);

        // The user view follows user events.
        EventBus::instance().fire(tamrix::UserModelChangeEvent(makeUser(9, u"ئالىم"_qs)));
        QVERIFY(tamrix::test::flushEventBus());
        QCOMPARE(name->property("text").toString(), u"ئالىم"_qs);
        auto *status = page->findChild<QQuickItem *>(QStringLiteral("userStatus"));
        QCOMPARE(status->property("text").toString(), u"مىھمان"_qs);
    }

    // Drives the loaded page through its own model and watches the loader's item, to show that a
    // change of tab makes a new page and destroys the old one, while choosing the same tab again
    // keeps the same object.
    void onlyTheShownPageExists()
    {
        QQmlEngine engine;
        tamrix::test::addUiImportPath(engine);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Tamrix/Ui/pages/index/IndexPage.qml")));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *page = qobject_cast<QQuickItem *>(object.get());
        auto *loader = page->findChild<QObject *>(QStringLiteral("pageLoader"));
        auto *model = page->property("model").value<IndexPageModel *>();
        QVERIFY(loader && model);

        // A QPointer becomes null when its object is deleted, so the test can see the first page
        // go without touching a dangling pointer.
        QPointer<QObject> first = loader->property("item").value<QObject *>();
        QVERIFY(first);
        QCOMPARE(first->property("feedId").toInt(), 0);
        model->selectTab(1); // same tab: the page stays
        QCOMPARE(loader->property("item").value<QObject *>(), first.data());

        model->selectTab(4);
        QObject *fourth = loader->property("item").value<QObject *>();
        QVERIFY(fourth && fourth != first);
        // Tab 4 is feed 3, again the position less one.
        QCOMPARE(fourth->property("feedId").toInt(), 3);
        QCOMPARE(fourth->property("movieType").toInt(), 3);
        QTRY_VERIFY(first.isNull()); // the page left is gone

        model->selectTab(6);
        QObject *categories = loader->property("item").value<QObject *>();
        QVERIFY(categories);
        // Reading a property that an object doesn't have gives an invalid QVariant, so this shows
        // that the item is no longer a feed page.
        QVERIFY(!categories->property("feedId").isValid());
    }
};

QTEST_MAIN(TestIndexPage)
#include "tst_indexpage.moc"
