/*
 * Checks what the local store and the token store keep between runs, and what they return for
 * missing or damaged values. Tests write through the setters, or put raw values into the settings,
 * and often call restart() so that the reading comes from the files and not from memory. They
 * share one store and run in the order they are declared.
 */
#include "core/LocalStore.h"
#include "core/TokenStore.h"
#include "core/UtileStore.h"
#include "support/OwnFolders.h"

#include <QtTest>

using namespace tamrix;

// The store across runs: each "run" drops the in-memory objects and reopens the files.
class TestLocalStore : public QObject
{
    Q_OBJECT

    void restart()
    {
        // Pending changes are written out first, because the next call drops the objects that hold
        // them.
        LocalStore::settings().sync();
        LocalStore::resetForTests();
        LocalStore::initialize();
    }

private Q_SLOTS:
    void initTestCase()
    {
        (void)tamrix::test::ownFolders();
        // Set before the token is first touched, so that the file backend is used and its
        // permissions can be examined.
        qputenv("TAMRIX_TOKEN_STORE", "file");
        LocalStore::initialize();
        LocalStore::settings().clear();
        Utile::setToken(std::nullopt);
        // Reopens the emptied files, so the next test sees what a first run would see.
        restart();
    }

    void firstRunDefaults()
    {
        QCOMPARE(Utile::getToken(), QString());
        QVERIFY(!LocalStore::userId());
        QVERIFY(!LocalStore::curQualtyKey());
        QCOMPARE(Utile::getSubtitleSetting(), SubTitleStyle{});
        QCOMPARE(Utile::getSubtitleSetting().ugColorIndex, 19);
    }

    void tokenSurvivesARestartInAnOwnerOnlyFile()
    {
        QCOMPARE(TokenStore::backend(), TokenStore::Backend::File);
        Utile::setToken(QStringLiteral("secret-token"));
        QCOMPARE(Utile::getToken(), QStringLiteral("secret-token")); // visible at once
        const QFileInfo file(TokenStore::fallbackFilePath());
        QVERIFY(file.exists());
        // The mask picks out read and write for group and others; an empty result means that none
        // of the four is granted.
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        restart();
        QCOMPARE(Utile::getToken(), QStringLiteral("secret-token"));
    }

    void signOutClearsTheTokenButKeepsUserId()
    {
        LocalStore::setUserId(77);
        Utile::setToken(QStringLiteral("t"));
        Utile::setToken(std::nullopt);
        restart();
        QCOMPARE(Utile::getToken(), QString());
        QCOMPARE(LocalStore::userId(), std::optional<qint64>(77));
    }

    void userIdMustBeAnInteger()
    {
        // Written past setUserId(), which takes a number and could not store such text.
        LocalStore::settings().setValue(QStringLiteral("user_id"), QStringLiteral("abc"));
        QVERIFY(!LocalStore::userId());
        LocalStore::settings().setValue(QStringLiteral("user_id"), QStringLiteral("12.5"));
        QVERIFY(!LocalStore::userId());
        // Zero is a stored id like any other and must not be confused with an absent one, which
        // gives no value at all.
        LocalStore::setUserId(0);
        restart();
        QCOMPARE(LocalStore::userId(), std::optional<qint64>(0));
    }

    void qualityAndSubtitleStyleSurviveARestart()
    {
        LocalStore::setCurQualtyKey(QStringLiteral("1080P"));
        SubTitleStyle style;
        // These differ from the defaults, 7 for the background and 0 for the font, so a style lost
        // in the restart would be noticed.
        style.bgColorIndex = 0;
        style.fontIndex = 4;
        style.otherSizeIndex = 8;
        Utile::setSubtitleSetting(style);
        restart();
        QCOMPARE(LocalStore::curQualtyKey(), std::optional<QString>(QStringLiteral("1080P")));
        QCOMPARE(Utile::getSubtitleSetting(), style);
    }

    void aDamagedSubtitleStyleFallsBackPerField()
    {
        LocalStore::settings().setValue(QStringLiteral("subtitle_setting_data"),
                                        QStringLiteral(R"({"fontIndex":9,"ugSizeIndex":5,"bgColorIndex":"x"})"));
        const SubTitleStyle style = Utile::getSubtitleSetting();
        QCOMPARE(style.fontIndex, 0);    // out of its list: default
        QCOMPARE(style.ugSizeIndex, 5);  // fine: kept
        QCOMPARE(style.bgColorIndex, 7); // not a number: default
        LocalStore::settings().setValue(QStringLiteral("subtitle_setting_data"), QStringLiteral("garbage"));
        // Text that is not JSON has no field to keep, so the result is the complete default style.
        QCOMPARE(Utile::getSubtitleSetting(), SubTitleStyle{});
    }
};

QTEST_GUILESS_MAIN(TestLocalStore)
#include "tst_localstore.moc"
