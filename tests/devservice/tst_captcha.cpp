// The slider captcha against the real service, through the client's UserServer and
// EncryptUtil: the pictures match the gap, and only the right answer, enciphered with
// the puzzle's key, from the known client, once, is accepted.
#include "AccountKit.h"

#include "core/ServiceProfile.h"
#include "services/UserServer.h"

#include <QImage>
#include <QJsonDocument>
#include <QtTest>

using namespace tamrix;
using namespace tamrix::test;

namespace {

QImage pictureOf(const QJsonObject &puzzle, const char *key)
{
    return QImage::fromData(QByteArray::fromBase64(puzzle.value(QLatin1String(key)).toString().toLatin1()), "PNG");
}

// Mean lightness of the background under the piece's opaque pixels, with the piece at x.
double lightnessUnderPiece(const QImage &background, const QImage &piece, int x)
{
    double sum = 0;
    int n = 0;
    for (int py = 0; py < piece.height(); ++py) {
        for (int px = 0; px < piece.width(); ++px) {
            if (qAlpha(piece.pixel(px, py)) == 255 && x + px < background.width()) {
                sum += QColor(background.pixel(x + px, py)).lightnessF();
                ++n;
            }
        }
    }
    return n ? sum / n : -1;
}

double lightnessOfPiece(const QImage &piece)
{
    double sum = 0;
    int n = 0;
    for (int py = 0; py < piece.height(); ++py) {
        for (int px = 0; px < piece.width(); ++px) {
            if (qAlpha(piece.pixel(px, py)) == 255) {
                sum += QColor(piece.pixel(px, py)).lightnessF();
                ++n;
            }
        }
    }
    return n ? sum / n : -1;
}

} // namespace

class TestCaptcha : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void puzzlePicturesShowTheGap();
    void check_data();
    void check();
    void eachPuzzleIsCheckedOnce_data();
    void eachPuzzleIsCheckedOnce();
    void puzzleOnlyForTheKnownClient();

private:
    ServiceUnderTest m_env;
};

void TestCaptcha::initTestCase()
{
    const QString error = m_env.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestCaptcha::cleanup()
{
    m_env.service.pointClientHere(); // undo a changed serial-id
}

void TestCaptcha::puzzlePicturesShowTheGap()
{
    const Puzzle p = newPuzzle(m_env.service);
    QVERIFY(p.gapX > 0);
    QCOMPARE(p.key.size(), 16);
    QVERIFY(!p.token.isEmpty());

    const QImage background = pictureOf(p.data, "originalImageBase64");
    const QImage piece = pictureOf(p.data, "jigsawImageBase64");
    QVERIFY(!background.isNull());
    QVERIFY(!piece.isNull());
    // The client slides the piece sideways only: it is as high as the background.
    QCOMPARE(piece.height(), background.height());
    QVERIFY(piece.width() < background.width() / 3);

    // The opaque rows of the piece are at the gap's height.
    int top = -1;
    for (int y = 0; y < piece.height() && top < 0; ++y) {
        for (int x = 0; x < piece.width(); ++x) {
            if (qAlpha(piece.pixel(x, y)) > 0) {
                top = y;
                break;
            }
        }
    }
    QVERIFY(qAbs(top - p.gapY) <= 1);

    // The gap is the darkened copy of the piece: at gapX the background under the piece
    // is clearly darker than the piece itself.
    const QImage bg = background.convertToFormat(QImage::Format_ARGB32);
    const QImage pc = piece.convertToFormat(QImage::Format_ARGB32);
    QVERIFY(lightnessUnderPiece(bg, pc, p.gapX) < lightnessOfPiece(pc) - 0.1);
}

void TestCaptcha::check_data()
{
    QTest::addColumn<double>("dx"); // answer minus the gap
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("cipher"); // "key", "other-key" or "plain"
    QTest::addColumn<bool>("accepted");

    QTest::newRow("on the gap") << 0.0 << 5.0 << "key" << true;
    QTest::newRow("a fraction off") << 0.37 << 5.0 << "key" << true;
    QTest::newRow("just inside the tolerance") << -4.5 << 5.0 << "key" << true;
    QTest::newRow("outside the tolerance") << 9.0 << 5.0 << "key" << false;
    QTest::newRow("far off") << -50.0 << 5.0 << "key" << false;
    QTest::newRow("enciphered with another key") << 0.0 << 5.0 << "other-key" << false;
    QTest::newRow("plain although a key was given") << 0.0 << 5.0 << "plain" << false;
    QTest::newRow("y other than 5") << 0.0 << 40.0 << "key" << false;
}

void TestCaptcha::check()
{
    QFETCH(double, dx);
    QFETCH(double, y);
    QFETCH(QString, cipher);
    QFETCH(bool, accepted);

    const Puzzle p = newPuzzle(m_env.service);
    QVERIFY(p.gapX > 0);
    const QString key = cipher == QLatin1String("key") ? p.key
        : cipher == QLatin1String("other-key")         ? QStringLiteral("0123456789abcdef")
                                                       : QString();
    const QJsonObject answer = answerOf(UserServer::checkCaptchaV2(pointJsonFor(p.gapX + dx, key, y), p.token));
    const QJsonObject data = dataOf(answer);
    QCOMPARE(data.value(QLatin1String("repCode")).toString() == QLatin1String("0000"), accepted);
    QCOMPARE(data.value(QLatin1String("success")).toBool(), accepted);
    QCOMPARE(codeOf(answer) == 1, accepted);
}

void TestCaptcha::eachPuzzleIsCheckedOnce_data()
{
    QTest::addColumn<double>("firstDx");
    QTest::newRow("after a right answer") << 0.0;
    QTest::newRow("after a wrong answer") << 30.0;
}

void TestCaptcha::eachPuzzleIsCheckedOnce()
{
    QFETCH(double, firstDx);
    const Puzzle p = newPuzzle(m_env.service);
    answerOf(UserServer::checkCaptchaV2(pointJsonFor(p.gapX + firstDx, p.key), p.token));
    const QJsonObject again = answerOf(UserServer::checkCaptchaV2(pointJsonFor(p.gapX, p.key), p.token));
    QVERIFY(codeOf(again) != 1);
    QVERIFY(dataOf(again).value(QLatin1String("repCode")).toString() != QLatin1String("0000"));
}

void TestCaptcha::puzzleOnlyForTheKnownClient()
{
    const Puzzle p = newPuzzle(m_env.service);
    for (const QString &serial : {QString(), QStringLiteral("0000000000000")}) {
        ServiceProfile profile = m_env.service.profile();
        profile.captchaSerialId = serial;
        ServiceProfile::setCurrent(profile);
        QVERIFY(codeOf(answerOf(UserServer::getCaptchaV2())) != 1);
        const QJsonObject check = answerOf(UserServer::checkCaptchaV2(pointJsonFor(p.gapX, p.key), p.token));
        QVERIFY(dataOf(check).value(QLatin1String("repCode")).toString() != QLatin1String("0000"));
    }
    // Without the header at all.
    const auto raw = m_env.service.post(m_env.service.profile().apiBaseUrl + QStringLiteral("api/LoginV2/getCaptchaV2"),
                                        QByteArrayLiteral("{\"mobile\":\"\"}"), QByteArrayLiteral("application/json"));
    QCOMPARE(raw.status, 200);
    QVERIFY(codeOf(QJsonDocument::fromJson(raw.body).object()) != 1);

    // The refused checks did not use the puzzle up.
    m_env.service.pointClientHere();
    QCOMPARE(codeOf(answerOf(UserServer::checkCaptchaV2(pointJsonFor(p.gapX, p.key), p.token))), 1);
}

QTEST_MAIN(TestCaptcha)
#include "tst_captcha.moc"
