/*
 * Checks AES encryption of text to base64 and back, first against ciphertexts made with openssl in
 * ECB mode, then by decrypting what was just encrypted. Keys of 16, 24 and 32 characters select
 * AES-128, AES-192 and AES-256. The remaining tests pin down the padding at block boundaries and
 * the inputs that must end in EncryptError. The tests share no state, so they can run in any
 * order.
 */
#include "net/EncryptUtil.h"

#include <QtTest>

using namespace tamrix;

class TestEncrypt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void vectors_data();
    void vectors();
    void roundTrip();
    void shortTextsFillOneBlock_data();
    void shortTextsFillOneBlock();
    void errors_data();
    void errors();
};

void TestEncrypt::vectors_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("cipher");
    // printf %s '<plain>' | openssl enc -aes-<bits>-ecb -K $(printf %s '<key>' | xxd -p) -nosalt | base64
    QTest::newRow("AES-128") << QStringLiteral("{\"x\":118,\"y\":5}") << QStringLiteral("0123456789abcdef")
                             << QStringLiteral("7URkKlbpzQpwCK7Fv0Iw2g==");
    QTest::newRow("AES-192") << QStringLiteral("{\"x\":118,\"y\":5}") << QStringLiteral("0123456789abcdefghijklmn")
                             << QStringLiteral("mtEWSnL26gJkBvQxRru0Pw==");
    QTest::newRow("AES-256") << QStringLiteral("{\"x\":118,\"y\":5}")
                             << QStringLiteral("0123456789abcdef0123456789ABCDEF")
                             << QStringLiteral("W2X86d6QKAnHWD4rsMt+nw==");
    // Five letters of two UTF-8 bytes each, 10 bytes in all, still fill a single block.
    QTest::newRow("UTF-8 plaintext") << QStringLiteral("\u0633\u0627\u0644\u0627\u0645")
                                     << QStringLiteral("0123456789abcdef")
                                     << QStringLiteral("bHYCQWQov+ih5iXda9dUKQ==");
}

// ECB takes no initialisation vector, so the same text and key give the same cipher each time, and
// a fixed expected string works in both directions.
void TestEncrypt::vectors()
{
    QFETCH(QString, plain);
    QFETCH(QString, key);
    QFETCH(QString, cipher);
    QCOMPARE(EncryptUtil::aesEncode(plain, key), cipher);
    QCOMPARE(EncryptUtil::aesDecode(cipher, key), plain);
}

void TestEncrypt::roundTrip()
{
    // Lengths around the block size: 15, 16 and 17 bytes, and empty (one full padding block).
    const QString key = QStringLiteral("k3yk3yk3yk3yk3yk");
    for (const QString &plain : {QString(), QString(15, u'a'), QString(16, u'b'), QString(17, u'c')}) {
        const QString cipher = EncryptUtil::aesEncode(plain, key);
        // Padding adds 1 to 16 bytes: lengths 0 and 15 give 16, while 16 and 17 give 32.
        // plain.size() counts UTF-16 units, which equals the byte count here only because the
        // texts are ASCII.
        QCOMPARE(QByteArray::fromBase64(cipher.toLatin1()).size(), (plain.size() / 16 + 1) * 16);
        QCOMPARE(EncryptUtil::aesDecode(cipher, key), plain);
    }
}

// At least one padding byte is added, so 15 bytes is the longest text that still fits one 16-byte
// block.
void TestEncrypt::shortTextsFillOneBlock_data()
{
    QTest::addColumn<QString>("plain");
    for (int n = 0; n <= 15; ++n)
        QTest::addRow("%d ASCII bytes", n) << QString(n, u'x');
    // Counted in UTF-8 bytes, not characters.
    QTest::newRow("7 Uyghur letters, 14 bytes") << QStringLiteral("\u062F\u06D5\u0644\u0649\u0644\u0644\u06D5");
    QTest::newRow("5 Chinese characters, 15 bytes") << QStringLiteral("\u9A8C\u8BC1\u6210\u529F\u4E86");
}

void TestEncrypt::shortTextsFillOneBlock()
{
    QFETCH(QString, plain);
    // Guards the rows themselves: a longer text would need a second block and break the size check
    // below.
    QVERIFY(plain.toUtf8().size() <= 15);
    const QString key = QStringLiteral("0123456789abcdef");
    const QString cipher = EncryptUtil::aesEncode(plain, key);
    // 16 bytes are five groups of three and one byte over: 6 * 4 = 24 base64 characters, the last
    // group ending in "==".
    QCOMPARE(cipher.size(), 24);
    QVERIFY(cipher.endsWith(QLatin1String("==")));
    QCOMPARE(EncryptUtil::aesDecode(cipher, key), plain);
}

void TestEncrypt::errors_data()
{
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<QString>("key");
    QTest::newRow("key of 15") << QStringLiteral("7URkKlbpzQpwCK7Fv0Iw2g==") << QStringLiteral("0123456789abcde");
    QTest::newRow("key of 17") << QStringLiteral("7URkKlbpzQpwCK7Fv0Iw2g==") << QStringLiteral("0123456789abcdefg");
    QTest::newRow("empty key") << QStringLiteral("7URkKlbpzQpwCK7Fv0Iw2g==") << QString();
    // The key has a valid length, so only the padding check after decryption can notice it. If
    // this pair is changed, the new one may by chance decrypt to valid padding, roughly once in
    // 256 tries.
    QTest::newRow("wrong key: bad padding")
        << QStringLiteral("7URkKlbpzQpwCK7Fv0Iw2g==") << QStringLiteral("fedcba9876543210");
    QTest::newRow("not base64") << QStringLiteral("7URk*lbpzQpwCK7Fv0Iw2g==") << QStringLiteral("0123456789abcdef");
    // 16 base64 characters decode to 12 bytes, which is short of one block.
    QTest::newRow("not whole blocks") << QStringLiteral("7URkKlbpzQpwCK7F") << QStringLiteral("0123456789abcdef");
}

void TestEncrypt::errors()
{
    QFETCH(QString, cipher);
    QFETCH(QString, key);
    QVERIFY_THROWS_EXCEPTION(EncryptError, std::ignore = EncryptUtil::aesDecode(cipher, key));
    // Only the rows with a bad key length can fail when encrypting; in the others the key is
    // usable and the cipher text is at fault.
    if (key.size() != 16)
        QVERIFY_THROWS_EXCEPTION(EncryptError, std::ignore = EncryptUtil::aesEncode(QStringLiteral("x"), key));
}

QTEST_GUILESS_MAIN(TestEncrypt)
#include "tst_encrypt.moc"
