/*
 * Drives the start-up services against an HTTPS test server and checks what they leave in
 * AppState, on the event bus and in the log. initTestCase points the client at the server once,
 * and init clears the shared state before each test and data row. A network test scripts an answer
 * for one path, starts the call and lets the event loop run until a callback, a log line or a
 * recorded request shows progress. Results of network calls are read only after such a signal,
 * because they arrive after the call has returned.
 */
#include "core/AppState.h"
#include "core/EventBus.h"
#include "core/LocalStore.h"
#include "core/ServiceProfile.h"
#include "core/UserModelChangeEvent.h"
#include "model/AppConfigData.h"
#include "net/HttpRequest.h"
#include "services/AppConfigModel.h"
#include "services/AppStartup.h"
#include "support/ClientSetup.h"
#include "support/HttpsTestServer.h"
#include "support/LogCapture.h"
#include "support/TestProfile.h"

#include <QLoggingCategory>
#include <QScopeGuard>
#include <QtTest>

Q_DECLARE_METATYPE(tamrix::test::ScriptedAnswer)

using namespace tamrix;
using test::ScriptedAnswer;

// Start-up against a real HTTPS server: configuration, user refresh and update check.
class TestAppConfigModel : public QObject
{
    Q_OBJECT

    test::HttpsTestServer m_server;

    static const QString configPath() { return QStringLiteral("/tvapi/Index/getAppConfig"); }
    static const QString refreshPath() { return QStringLiteral("/api/UserCenter/refreshInfo"); }
    static const QString updatePath() { return QStringLiteral("/api/version/checkUpdateApp"); }

    // Runs the event loop until at least count requests for path are recorded, and returns false
    // if that takes longer than qWaitFor's default time. Requests for other paths are skipped, so
    // the user refresh that reload also sends does not disturb the count.
    bool waitForPath(const QString &path, int count = 1)
    {
        return QTest::qWaitFor([&] {
            int seen = 0;
            for (const auto &r : m_server.requests())
                seen += r.path == path ? 1 : 0;
            return seen >= count;
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestStore();
        QVERIFY2(test::pointClientAt(m_server), qPrintable(m_server.errorString()));
    }

    // QtTest calls this before every data row as well as every plain test.
    // rejectedConfigurationChangesNothing depends on that: it expects no configuration at all,
    // which a row run after a successful reload would otherwise not see.
    void init()
    {
        AppState::reset();
        m_server.clearRequests();
        m_server.setDefaultAnswer(ScriptedAnswer::json(R"({"code":0,"msg":"","data":{}})"));
    }

    void reloadStoresTheConfigurationBeforeTheCallback()
    {
        m_server.script(configPath(), ScriptedAnswer::json(R"({"code":1,"data":{"V":true,"SERVER_TIME":1000}})"));
        bool called = false;
        bool storedFirst = false;
        AppConfigModel::instance().reload([&](const QJsonObject &answer) {
            called = true;
            // Sampled inside the callback on purpose. A check after the wait could not tell
            // whether the configuration was stored before or after the callback ran.
            storedFirst = AppState::currentConfig() != nullptr;
            QCOMPARE(answer.value(QStringLiteral("code")).toInt(), 1);
        });
        QTRY_VERIFY(called);
        QVERIFY(storedFirst);
        QCOMPARE(AppState::currentConfig()->V, std::optional<bool>(true));
        // The user refresh goes out too, without waiting for the configuration.
        QVERIFY(waitForPath(refreshPath()));
    }

    // The rows break the answer at different depths: data itself, a field of data, an element of a
    // nested list, and the JSON syntax.
    void rejectedConfigurationChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("data is a list") << QByteArray(R"({"code":1,"data":[]})");
        QTest::newRow("V is a text") << QByteArray(R"({"code":1,"data":{"V":"1"}})");
        QTest::newRow("a quality that is a number") << QByteArray(R"({"code":1,"data":{"config":{"QUALITIES":[3]}}})");
        QTest::newRow("not JSON at all") << QByteArray("<html>");
    }
    void rejectedConfigurationChangesNothing()
    {
        QFETCH(QByteArray, answer);
        m_server.script(configPath(), ScriptedAnswer::json(answer));
        // Has to exist before reload, or the line that ends the wait below could be missed.
        test::LogCapture log(QByteArrayLiteral("tamrix.config"));
        bool called = false;
        AppConfigModel::instance().reload([&](const QJsonObject &) { called = true; });
        // The answer's own line says it was handled, and how: only then is "nothing" a result.
        QTRY_COMPARE_WITH_TIMEOUT(log.lines().size(), 1, 10000);
        QVERIFY2(log.lines().first().startsWith(QLatin1String("remote configuration not loaded:")),
                 qPrintable(log.lines().first()));
        QVERIFY(!called);
        QVERIFY(!AppState::currentConfig());
    }

    // Code 0 is accepted just as code 1 is in the first test: the configuration is stored and the
    // callback runs.
    void codeIsNotLookedAt()
    {
        m_server.script(configPath(), ScriptedAnswer::json(R"({"code":0,"data":{"V":false}})"));
        bool called = false;
        AppConfigModel::instance().reload([&](const QJsonObject &) { called = true; });
        QTRY_VERIFY(called);
        // Comparing with an optional that holds false also rules out a V that was not read, which
        // a plain bool test would not.
        QCOMPARE(AppState::currentConfig()->V, std::optional<bool>(false));
    }

    // A flag of the wrong type is not converted: the text "true" leaves available false and logs
    // an error, just as a missing flag or a status of 500 does.
    void updateCheck_data()
    {
        QTest::addColumn<ScriptedAnswer>("answer");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("errorLogged");
        QTest::newRow("newer version") << ScriptedAnswer::json(R"({"code":1,"data":{"check_update":true}})") << true
                                       << false;
        QTest::newRow("up to date") << ScriptedAnswer::json(R"({"code":1,"data":{"check_update":false}})") << false
                                    << false;
        QTest::newRow("flag missing") << ScriptedAnswer::json(R"({"code":1,"data":{}})") << false << true;
        QTest::newRow("flag as text") << ScriptedAnswer::json(R"({"code":1,"data":{"check_update":"true"}})") << false
                                      << true;
        QTest::newRow("server error") << ScriptedAnswer::json("{}", 500) << false << true;
    }
    void updateCheck()
    {
        QFETCH(ScriptedAnswer, answer);
        QFETCH(bool, available);
        QFETCH(bool, errorLogged);
        m_server.script(updatePath(), answer);
        test::LogCapture log(QByteArrayLiteral("tamrix.startup"));
        // Every way the answer is handled ends in one line: the flag (a debug line) or the error.
        QLoggingCategory::setFilterRules(QStringLiteral("tamrix.startup.debug=true"));
        // Filter rules apply to the whole process. The guard resets them even when a failing check
        // returns early, so debug lines do not spill into later tests.
        const auto quiet = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
        // Called directly with an empty argument, since the update check needs neither a reload
        // nor a stored configuration.
        AppStartup::onConfigLoaded({});
        QVERIFY(waitForPath(updatePath()));
        // The server records the request before the client has handled the answer, so the flag may
        // be read only once the log line is there.
        QTRY_VERIFY(!log.lines().isEmpty());
        QCOMPARE(AppState::updateAvailable(), available);
        QCOMPARE(!log.lines().isEmpty() && log.lines().last().contains(QLatin1String("update check")), errorLogged);
    }

    void updateUserModelPostsAnUnflaggedEvent()
    {
        QObject listener;
        std::optional<UserModelChangeEvent> received;
        EventBus::instance().on<UserModelChangeEvent>(&listener, [&](const UserModelChangeEvent &e) { received = e; });
        UserModel user;
        user.id = 5;
        user.token = QStringLiteral("tok");
        AppConfigModel::instance().updateUserModel(user);
        // The current user is already set when updateUserModel returns, so it is compared at once,
        // while the event is given time to arrive through the event loop.
        QCOMPARE(AppState::currentUserId(), 5);
        QTRY_VERIFY(received);
        QVERIFY(!received->refresh);
        QCOMPARE(received->user->id, std::optional<qint64>(5));
    }
};

QTEST_GUILESS_MAIN(TestAppConfigModel)
#include "tst_appconfigmodel.moc"
