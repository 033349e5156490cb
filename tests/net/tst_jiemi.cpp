/*
 * Runs Utile::jiemi, which gives a JSON object, and Utile::str_jiemi, which gives text, over
 * tables of scrambled payloads. Each _data slot fills a table and Qt Test runs the slot of the
 * same name once per row. Three outcomes are told apart: decoded content, an empty result, and a
 * thrown DescrambleError. The payloads fit one key, so the test profile has to be current before
 * the first row runs.
 */
#include "core/ServiceProfile.h"
#include "net/UtileJiemi.h"
#include "support/TestProfile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tamrix;

// Scrambled payloads below were made with the test profile's key by
//   python3 -c 'import base64,sys;K="24b8182f9e1d41da85e9b692e194edb3";p=sys.argv[1].encode("latin-1");
//               print(base64.b64encode(bytes(b^ord(K[i%32]) for i,b in enumerate(p))).decode())' '<plain>'
// (raw UTF-8 rows encode the plain text as UTF-8 instead).
class TestJiemi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first table is run; with another profile's key the
    // payloads would not descramble to the plain texts noted beside them.
    void initTestCase() { ServiceProfile::setCurrent(test::testProfile()); }

    void jiemiObject_data();
    void jiemiObject();
    void jiemiEmpty_data();
    void jiemiEmpty();
    void jiemiErrors_data();
    void jiemiErrors();
    void strJiemi_data();
    void strJiemi();
    void strJiemiErrors_data();
    void strJiemiErrors();
};

void TestJiemi::jiemiObject_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QByteArray>("expectedJson"); // compact, keys sorted

    // {"name":"\u0626\u06c7\u0631","id":7}
    QTest::newRow("non-ASCII as \\u escapes comes out right")
        << QStringLiteral("SRYMWVxdEFwbOURUAgNSPU0FU1pVakwCUwIIFklGC1cQDlVF")
        << QStringLiteral("{\"id\":7,\"name\":\"\u0626\u06c7\u0631\"}").toUtf8();
    // {"n":"ئ"} sent as raw UTF-8 (D8 A6): each byte is one character, U+00D8 U+00A6.
    QTest::newRow("raw UTF-8 gives one character per byte")
        << QStringLiteral("SRYMGgsa6sAbGA==") << QStringLiteral("{\"n\":\"\u00d8\u00a6\"}").toUtf8();
    // {"t":"caf\u00e9"}
    QTest::newRow("Latin-1 escape") << QStringLiteral("SRYWGgsaUQdfOURUBFRdQ0U=")
                                    << QStringLiteral("{\"t\":\"caf\u00e9\"}").toUtf8();
    // 95 bytes: bytes 32 and 64 on are XOR-ed with the key from its first character again.
    QTest::newRow("key repeats every 32 bytes")
        << QStringLiteral("SRYJGgsaUwRaAVQCU1kNC1NZCFcNRkhAFkVMQhIcG0kCBVALBQ0EUQFccCZ3dSEnf30scyl6dHwqYWhmNjA3ZWVs"
                          "O2JQWlECXANWDF1bDw1VWwpJE0RKRhBHTkwcRh8=")
        << QByteArray(
               R"({"k":"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxy"})");
}

void TestJiemi::jiemiObject()
{
    QFETCH(QString, payload);
    QFETCH(QByteArray, expectedJson);
    const QJsonObject result = Utile::jiemi(payload);
    // Writing the object back as compact JSON lets one comparison cover keys, values and types.
    // QJsonObject orders its keys, so the first row's name, id comes out as id, name.
    QCOMPARE(QJsonDocument(result).toJson(QJsonDocument::Compact), expectedJson);
}

void TestJiemi::jiemiEmpty_data()
{
    QTest::addColumn<QString>("payload");
    // The sentinels would not descramble to JSON, so an empty result proves no decoding happened.
    QTest::newRow("4-character sentinel") << QStringLiteral("W10=");
    QTest::newRow("8-character sentinel") << QStringLiteral("bnVsbA==");
    QTest::newRow("empty array []") << QStringLiteral("aWk=");
    // An array with content also gives an empty object: jiemi has no way to return array elements.
    QTest::newRow("array of objects") << QStringLiteral("aU9AWRMCAxtk");
    // A lone opening bracket is not valid JSON, yet an empty result is expected. The cut-off
    // object in jiemiErrors_data has to throw instead.
    QTest::newRow("broken array [") << QStringLiteral("aQ==");
}

void TestJiemi::jiemiEmpty()
{
    QFETCH(QString, payload);
    // An exception would fail the row too, so this also pins that these payloads are not treated
    // as errors.
    QVERIFY(Utile::jiemi(payload).isEmpty());
}

void TestJiemi::jiemiErrors_data()
{
    QTest::addColumn<QString>("payload");
    QTest::newRow("empty payload") << QString();
    // Each of these would give {"a":1} to a lenient decoder.
    QTest::newRow("invalid symbols") << QStringLiteral("SRYD****GgsJTw==");
    QTest::newRow("whitespace inside") << QStringLiteral("SRYD    GgsJTw==");
    // Ten characters: two full groups of four, then two characters without their "==".
    QTest::newRow("missing padding") << QStringLiteral("SRYDGgsJTw");
    // Nine characters leave one over after two groups, and its 6 bits cannot fill a byte.
    QTest::newRow("truncated group") << QStringLiteral("SRYDGgsJT");
    // U+0626 lies above U+00FF, so it has no Latin-1 byte to pass to a base64 decoder.
    QTest::newRow("non-Latin-1 character") << QStringLiteral("SRYD\u0626gsJTw==");
    QTest::newRow("invalid JSON {\"a\":") << QStringLiteral("SRYDGgs=");
    // Valid JSON, but neither an object nor an array, so it must not pass as an empty object.
    QTest::newRow("number 42") << QStringLiteral("BgY=");
    // The same payload as the SubRip row of strJiemi_data: top-level text is an error here and the
    // success case there.
    QTest::newRow("JSON string") << QStringLiteral(
        "EAU+VgEICFYJXwFVGAFUURgYSAdCBgkIVQEDBFdIUgMCaAxkRAgEVQo5RFQCA1M9TQVTDVZqTAJTAw5oEFRUBwdoDBo=");
}

void TestJiemi::jiemiErrors()
{
    QFETCH(QString, payload);
    // The row passes on a DescrambleError and fails on a normal return, even an empty one. The
    // result itself is of no interest, so it goes to std::ignore.
    QVERIFY_THROWS_EXCEPTION(DescrambleError, std::ignore = Utile::jiemi(payload));
}

void TestJiemi::strJiemi_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("expected");
    // "1\n00:00:01,000 --> 00:00:02,000\n\u0633\u0627\u0644\u0627\u0645\n"
    QTest::newRow("SubRip text") << QStringLiteral(
        "EAU+VgEICFYJXwFVGAFUURgYSAdCBgkIVQEDBFdIUgMCaAxkRAgEVQo5RFQCA1M9TQVTDVZqTAJTAw5oEFRUBwdoDBo=")
                                 << QStringLiteral(
                                        "1\n00:00:01,000 --> 00:00:02,000\n\u0633\u0627\u0644\u0627\u0645\n");
    QTest::newRow("4-character sentinel") << QStringLiteral("W10=") << QString();
    QTest::newRow("8-character sentinel") << QStringLiteral("bnVsbA==") << QString();
    QTest::newRow("array") << QStringLiteral("aU9AWRMCAxtk") << QString();
}

void TestJiemi::strJiemi()
{
    QFETCH(QString, payload);
    QFETCH(QString, expected);
    // A null and an empty QString compare equal, so the sentinel and array rows accept either.
    QCOMPARE(Utile::str_jiemi(payload), expected);
}

void TestJiemi::strJiemiErrors_data()
{
    QTest::addColumn<QString>("payload");
    QTest::newRow("empty payload") << QString();
    QTest::newRow("invalid base64") << QStringLiteral("@@@@");
    // An object is what jiemi is for, but str_jiemi must refuse it rather than return its JSON as
    // text.
    QTest::newRow("object {\"a\":1}") << QStringLiteral("SRYDGgsJTw==");
    QTest::newRow("number 42") << QStringLiteral("BgY=");
    QTest::newRow("invalid JSON {\"a\":") << QStringLiteral("SRYDGgs=");
}

void TestJiemi::strJiemiErrors()
{
    QFETCH(QString, payload);
    QVERIFY_THROWS_EXCEPTION(DescrambleError, std::ignore = Utile::str_jiemi(payload));
}

QTEST_GUILESS_MAIN(TestJiemi)
#include "tst_jiemi.moc"
