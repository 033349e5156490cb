// Reading the token from the credential store without holding up start-up: a read that
// answers late, or not in time, through a stand-in for the store's read job.
#include "core/TokenStore.h"
#include "support/OwnFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <optional>

using namespace tamrix;
using Kind = TokenStore::ReadAnswer::Kind;

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(TokenStore::Backend)
Q_DECLARE_METATYPE(Kind)

class TestTokenStore : public QObject
{
    Q_OBJECT

    // The read started by the last load: answered when the test says so.
    std::function<void(const TokenStore::ReadAnswer &)> m_pending;

private Q_SLOTS:
    void initTestCase()
    {
        (void)tamrix::test::ownFolders();
        qunsetenv("TAMRIX_TOKEN_STORE");
        const QString path = TokenStore::fallbackFilePath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("from-the-file");
        file.close();
        TokenStore::setReaderForTests([this](auto done) { m_pending = std::move(done); }, 50);
    }

    void cleanupTestCase()
    {
        QFile::remove(TokenStore::fallbackFilePath());
        TokenStore::setReaderForTests({});
    }

    void readAnswers_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("afterTimeOut");
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<TokenStore::Backend>("backend");
        QTest::newRow("found") << Kind::Found << false << std::optional<QString>("from-the-store")
                               << TokenStore::Backend::Keychain;
        QTest::newRow("nothing stored") << Kind::NotFound << false << std::optional<QString>()
                                        << TokenStore::Backend::Keychain;
        QTest::newRow("store failed: the file") << Kind::Failed << false << std::optional<QString>("from-the-file")
                                                << TokenStore::Backend::File;
        QTest::newRow("found after the time-out: ignored, the file")
            << Kind::Found << true << std::optional<QString>("from-the-file") << TokenStore::Backend::File;
    }
    void readAnswers()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, afterTimeOut);
        QFETCH(std::optional<QString>, token);
        QFETCH(TokenStore::Backend, backend);

        m_pending = {};
        TokenStore::load();
        // Start-up goes on at once: signed out until the store answers.
        QVERIFY(m_pending);
        QVERIFY(TokenStore::loading());
        QCOMPARE(TokenStore::token(), std::optional<QString>());
        int loaded = 0;
        QObject context;
        TokenStore::whenLoaded(&context, [&loaded] { ++loaded; });
        QCOMPARE(loaded, 0);

        const QString text = kind == Kind::Found ? QStringLiteral("from-the-store") : QStringLiteral("no keyring");
        if (afterTimeOut) {
            QTRY_COMPARE(loaded, 1);
            QCOMPARE(TokenStore::token(), token);
        }
        // The job outlives the wait; whatever it says then must change nothing.
        m_pending({kind, text});
        QCOMPARE(loaded, 1);
        QVERIFY(!TokenStore::loading());
        QCOMPARE(TokenStore::token(), token);
        QCOMPARE(TokenStore::backend(), backend);
        // Once loaded, a new waiter runs at once.
        TokenStore::whenLoaded(&context, [&loaded] { ++loaded; });
        QCOMPARE(loaded, 2);
    }

    void waiterGoneWithItsContext()
    {
        m_pending = {};
        TokenStore::load();
        int loaded = 0;
        {
            QObject context;
            TokenStore::whenLoaded(&context, [&loaded] { ++loaded; });
        }
        m_pending({Kind::NotFound, {}});
        QVERIFY(!TokenStore::loading());
        QCOMPARE(loaded, 0);
    }
};

QTEST_GUILESS_MAIN(TestTokenStore)
#include "tst_tokenstore.moc"
