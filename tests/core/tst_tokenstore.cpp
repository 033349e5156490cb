// The sign-in token between the credential store and its owner-only fallback file, through a
// stand-in keychain that answers at once, only when told (slow), or never successfully:
// reads that answer late or not in time, and sign-outs and sign-ins that must hold on the
// next run whatever the keychain managed to do in this one.
#include "core/TokenStore.h"
#include "support/OwnFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

using namespace tamrix;
using Kind = TokenStore::ReadAnswer::Kind;
using Token = std::optional<QString>;
using FileBytes = std::optional<QByteArray>; // none: no file

Q_DECLARE_METATYPE(Token)
Q_DECLARE_METATYPE(FileBytes)
Q_DECLARE_METATYPE(TokenStore::Backend)

namespace {

enum class Keychain { Answers, Slow, Fails };

// What the keychain holds, and how it answers. Answers are worked out when they are given,
// as a real job reads or writes when it runs.
struct FakeKeychain
{
    Token stored;
    Keychain mode = Keychain::Answers;
    std::vector<std::function<void()>> held; // a slow keychain's answers, in order

    void answer(std::function<void()> work)
    {
        if (mode == Keychain::Slow)
            held.push_back(std::move(work));
        else
            QTimer::singleShot(0, std::move(work));
    }
    void release()
    {
        std::vector<std::function<void()>> now;
        now.swap(held);
        for (auto &work : now)
            work();
    }
};

} // namespace

Q_DECLARE_METATYPE(Keychain)

class TestTokenStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;
    FakeKeychain m_keychain;

    static FileBytes fileBytes()
    {
        QFile file(TokenStore::fallbackFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }
    static void putFile(const FileBytes &bytes)
    {
        const QString path = TokenStore::fallbackFilePath();
        QFile::remove(path);
        if (!bytes)
            return;
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(*bytes);
    }

private Q_SLOTS:
    void initTestCase()
    {
        (void)tamrix::test::ownFolders();
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        qunsetenv("TAMRIX_TOKEN_STORE");
        QVERIFY(TokenStore::fallbackFilePath().startsWith(m_config.path()));
        // Never the real keyring: every read and write goes to the stand-in.
        TokenStore::setKeychainForTests(
            [this](std::function<void(const TokenStore::ReadAnswer &)> done) {
                m_keychain.answer([this, done] {
                    if (m_keychain.mode == Keychain::Fails)
                        done({Kind::Failed, QStringLiteral("no keyring")});
                    else if (m_keychain.stored)
                        done({Kind::Found, *m_keychain.stored});
                    else
                        done({Kind::NotFound, {}});
                });
            },
            [this](const Token &token, std::function<void(const QString &)> done) {
                m_keychain.answer([this, token, done] {
                    if (m_keychain.mode == Keychain::Fails) {
                        done(QStringLiteral("no keyring"));
                        return;
                    }
                    m_keychain.stored = token;
                    done({});
                });
            },
            50);
    }

    void cleanupTestCase() { TokenStore::setKeychainForTests({}, {}); }

    void init() { m_keychain = {}; }

    void readAnswers_data()
    {
        QTest::addColumn<Token>("stored");
        QTest::addColumn<Keychain>("answer");
        QTest::addColumn<bool>("afterTimeOut");
        QTest::addColumn<Token>("token");
        QTest::addColumn<TokenStore::Backend>("backend");
        QTest::newRow("found") << Token("from-the-store") << Keychain::Answers << false << Token("from-the-store")
                               << TokenStore::Backend::Keychain;
        QTest::newRow("nothing stored") << Token() << Keychain::Answers << false << Token()
                                        << TokenStore::Backend::Keychain;
        QTest::newRow("store failed: the file") << Token("from-the-store") << Keychain::Fails << false
                                                << Token("from-the-file") << TokenStore::Backend::File;
        QTest::newRow("found after the time-out: ignored, the file")
            << Token("from-the-store") << Keychain::Answers << true << Token("from-the-file")
            << TokenStore::Backend::File;
    }
    void readAnswers()
    {
        QFETCH(Token, stored);
        QFETCH(Keychain, answer);
        QFETCH(bool, afterTimeOut);
        QFETCH(Token, token);
        QFETCH(TokenStore::Backend, backend);
        // A file only where the keychain does not answer: with one, the file would be newer.
        putFile(answer == Keychain::Fails || afterTimeOut ? FileBytes("from-the-file") : FileBytes());
        m_keychain.stored = stored;
        m_keychain.mode = Keychain::Slow;

        TokenStore::load();
        // Start-up goes on at once: signed out until the store answers.
        QCOMPARE(m_keychain.held.size(), size_t(1));
        QVERIFY(TokenStore::loading());
        QCOMPARE(TokenStore::token(), Token());
        int loaded = 0;
        QObject context;
        TokenStore::whenLoaded(&context, [&loaded] { ++loaded; });
        QCOMPARE(loaded, 0);

        if (afterTimeOut) {
            QTRY_COMPARE(loaded, 1);
            QCOMPARE(TokenStore::token(), token);
        }
        // The job outlives the wait; whatever it says then must change nothing.
        m_keychain.mode = answer;
        m_keychain.release();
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
        putFile(std::nullopt);
        m_keychain.mode = Keychain::Slow;
        TokenStore::load();
        int loaded = 0;
        {
            QObject context;
            TokenStore::whenLoaded(&context, [&loaded] { ++loaded; });
        }
        m_keychain.release();
        QVERIFY(!TokenStore::loading());
        QCOMPARE(loaded, 0);
    }

    // One run with the keychain as given (a change of token in it, or none), then the next
    // run with a keychain that answers (unless it never works): what that run is signed in
    // with, and what both stores hold once everything has settled.
    void changesHoldOnTheNextRun_data()
    {
        QTest::addColumn<Token>("stored");
        QTest::addColumn<FileBytes>("file");
        QTest::addColumn<Keychain>("keychain");
        QTest::addColumn<Token>("loaded");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<Token>("change");
        QTest::addColumn<bool>("answersBeforeTheEnd");
        QTest::addColumn<Token>("nextRun");
        QTest::addColumn<Token>("storedAtEnd");
        QTest::addColumn<FileBytes>("fileAtEnd");

        QTest::newRow("sign-out clears both") << Token("T") << FileBytes() << Keychain::Answers << Token("T") << true
                                              << Token() << true << Token() << Token() << FileBytes();
        QTest::newRow("sign-out clears both, a file left from before")
            << Token("T") << FileBytes("T") << Keychain::Answers << Token("T") << true << Token() << true << Token()
            << Token() << FileBytes();
        QTest::newRow("new token replaces the old in both")
            << Token("T") << FileBytes("T") << Keychain::Answers << Token("T") << true << Token("U") << true
            << Token("U") << Token("U") << FileBytes();
        QTest::newRow("keychain success removes the file: a read")
            << Token("old") << FileBytes("F") << Keychain::Answers << Token("F") << false << Token() << true
            << Token("F") << Token("F") << FileBytes();
        QTest::newRow("keychain success removes the file: a late write")
            << Token("old") << FileBytes("F") << Keychain::Slow << Token("F") << true << Token("G") << true
            << Token("G") << Token("G") << FileBytes();
        QTest::newRow("slow keychain, sign-out, next run signed out")
            << Token("T") << FileBytes("T") << Keychain::Slow << Token("T") << true << Token() << false << Token()
            << Token() << FileBytes();
        QTest::newRow("slow keychain, sign-in, next run the new token")
            << Token("old") << FileBytes() << Keychain::Slow << Token() << true << Token("new") << false << Token("new")
            << Token("new") << FileBytes();
        QTest::newRow("no keychain, sign-out: no token left in the file")
            << Token() << FileBytes("T") << Keychain::Fails << Token("T") << true << Token() << true << Token()
            << Token() << FileBytes("");
    }
    void changesHoldOnTheNextRun()
    {
        QFETCH(Token, stored);
        QFETCH(FileBytes, file);
        QFETCH(Keychain, keychain);
        QFETCH(Token, loaded);
        QFETCH(bool, changes);
        QFETCH(Token, change);
        QFETCH(bool, answersBeforeTheEnd);
        QFETCH(Token, nextRun);
        QFETCH(Token, storedAtEnd);
        QFETCH(FileBytes, fileAtEnd);
        putFile(file);
        m_keychain.stored = stored;
        m_keychain.mode = keychain;

        TokenStore::load();
        QTRY_VERIFY(!TokenStore::loading());
        QCOMPARE(TokenStore::token(), loaded);
        if (changes) {
            TokenStore::setToken(change);
            QCOMPARE(TokenStore::token(), change);
        }
        if (answersBeforeTheEnd) {
            m_keychain.release();
            QTRY_COMPARE(m_keychain.stored, keychain == Keychain::Fails ? stored : changes ? change : loaded);
            // Once the keychain has taken the latest, the file has nothing left to say.
            if (keychain != Keychain::Fails)
                QTRY_COMPARE(fileBytes(), FileBytes());
        } else {
            // The run ends with the keychain's jobs still out: they never finish.
            QVERIFY(!m_keychain.held.empty());
            m_keychain.held.clear();
            QCOMPARE(m_keychain.stored, stored);
        }
        if (changes && !change)
            QVERIFY2(!fileBytes().value_or(QByteArray()).contains('T'), "the signed-out token is still in the file");

        if (keychain == Keychain::Slow)
            m_keychain.mode = Keychain::Answers;
        TokenStore::load();
        QTRY_VERIFY(!TokenStore::loading());
        QCOMPARE(TokenStore::token(), nextRun);
        QTRY_COMPARE(fileBytes(), fileAtEnd);
        QCOMPARE(m_keychain.stored, storedAtEnd);
        QCOMPARE(TokenStore::token(), nextRun);
    }

    void fileIsOwnerOnly()
    {
        putFile(std::nullopt);
        m_keychain.mode = Keychain::Fails;
        TokenStore::load();
        QTRY_VERIFY(!TokenStore::loading());
        TokenStore::setToken(QStringLiteral("secret"));
        QTRY_COMPARE(fileBytes(), FileBytes("secret"));
        const QFile::Permissions others = QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;
        QCOMPARE(QFileInfo(TokenStore::fallbackFilePath()).permissions() & others, QFile::Permissions());
        putFile(std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestTokenStore)
#include "tst_tokenstore.moc"
