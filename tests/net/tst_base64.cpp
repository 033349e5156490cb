#include "core/ServiceProfile.h"
#include "net/Base64Util.h"
#include "support/TestProfile.h"

#include <QtTest>

using namespace tamrix;

// Expected values come from a small python3 reference written for this test: per-unit
// UTF-8 of the UTF-16 text, then base64 over the test profile's private alphabet with the
// 0-byte rules (a 0 byte pads its group and ends the output).
class TestBase64 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ServiceProfile::setCurrent(test::testProfile()); }

    void base64Encode_data();
    void base64Encode();
    void encode_data();
    void encode();
};

void TestBase64::base64Encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytesHex");
    QTest::newRow("ASCII") << QStringLiteral("abc") << QByteArray("616263");
    QTest::newRow("two-byte units") << QStringLiteral("\u0626\u06c7") << QByteArray("d8a6db87");
    QTest::newRow("three-byte units") << QStringLiteral("\u4e2d\u6587") << QByteArray("e4b8ade69687");
    // U+1F600 is the pair D83D DE00; each half is written as three bytes of its own.
    QTest::newRow("surrogates give three bytes each") << QStringLiteral("\U0001F600") << QByteArray("eda0bdedb880");
    QTest::newRow("CR LF becomes LF, lone CR stays") << QStringLiteral("a\r\nb\rc") << QByteArray("610a620d63");
    QTest::newRow("U+0000 is one 0 byte") << QString(QChar(u'\0')) << QByteArray("00");
}

void TestBase64::base64Encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytesHex);
    QCOMPARE(Base64Util::base64Encode(text).toHex(), bytesHex);
}

void TestBase64::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("one ASCII character") << QStringLiteral("a") << QStringLiteral("us==");
    QTest::newRow("two bytes") << QStringLiteral("ab") << QStringLiteral("uMn=");
    QTest::newRow("three bytes") << QStringLiteral("abc") << QStringLiteral("uM8J");
    QTest::newRow("four bytes") << QStringLiteral("abcd") << QStringLiteral("uM8J1Y==");
    QTest::newRow("Uyghur") << QStringLiteral("\u0626\u06c7") << QStringLiteral("5K774Q==");
    QTest::newRow("surrogate pair") << QStringLiteral("\U0001F600") << QStringLiteral("gpmfg7cY");
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb\rc") << QStringLiteral("usGcUMT=");
    QTest::newRow("32 hex digits, as in iv") << QStringLiteral("5d41402abc4b2a76b9719d911017c592")
                                             << QStringLiteral("DMswTbsQTaqcuOLcTa+iDanoDO+o1UkjTbYjD5TIZbn=");
    // 61 00 62 63: the second byte of the group is 0.
    QTest::newRow("0 as second byte: == and stop")
        << QStringLiteral("a") + QChar(u'\0') + QStringLiteral("bc") << QStringLiteral("us==");
    // 61 62 00 63 64: only the third byte is 0.
    QTest::newRow("0 as third byte: = and stop")
        << QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd") << QStringLiteral("uMn=");
    // 61 62 63 | 00 64 65 | 66: the group that starts with 0 is written whole, the rest dropped.
    QTest::newRow("0 as first byte: group kept, then stop")
        << QStringLiteral("abc") + QChar(u'\0') + QStringLiteral("def") << QStringLiteral("uM8JYALe");
}

void TestBase64::encode()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Base64Util::encode(text), expected);
}

QTEST_GUILESS_MAIN(TestBase64)
#include "tst_base64.moc"
