// The slider puzzle's controller against the real reference service (which deciphers and
// checks the answer itself) and, for answers that service never gives, a scripted server.
#include "core/Async.h"
#include "core/EventBus.h"
#include "core/ServiceProfile.h"
#include "core/SmsCaptchaEvent.h"
#include "devservice/AccountKit.h"
#include "dialogs/BlockPuzzleCaptchaModel.h"
#include "net/EncryptUtil.h"
#include "net/HttpRequest.h"
#include "support/BusFlush.h"
#include "support/HttpsTestServer.h"
#include "support/LogCapture.h"
#include "support/RequestTrace.h"
#include "support/TestProfile.h"
#include "widgets/WidgetUtil.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace tamrix;
using namespace tamrix::test;
using Model = BlockPuzzleCaptchaModel;

namespace {

// Drives BlockPuzzleCaptchaModel through whole rounds: a puzzle loads, a simulated drag sends an
// answer, a banner shows the verdict, and the model then closes or fetches another puzzle. One
// test object holds two servers, and the current ServiceProfile decides which one the client talks
// to. init() points it at the reference service before each test; a test that needs fixed answers
// calls useScripted() and scripts them before building its model, because a model asks for its
// first puzzle on construction. Results are read from the model's signals, the event bus and the
// requests a server recorded.
constexpr int holdMs = 150;
// Handed with holdMs to the models readyModel() builds, so that the banner's stages end well
// inside the 5 second waits below.
constexpr int slideMs = 40;

// Every SMS captcha event posted while it lives.
struct EventRecorder
{
    // The subscription is tied to this object. The handler captures this, and a QObject member
    // makes the struct impossible to copy, so that pointer cannot end up meaning another recorder.
    QObject context;
    QList<JsonMap> answers;
    EventRecorder()
    {
        EventBus::instance().on<SmsCaptchaEvent>(&context, [this](const SmsCaptchaEvent &e) { answers << e.answer; });
    }
};

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Base64 broken into lines, as some captcha servers send it.
QString wrappedBase64(const QByteArray &bytes)
{
    const QByteArray flat = bytes.toBase64();
    // 100 characters of base64 become a line of 76 and one of 24, both ending in a line break, the
    // last one included.
    QByteArray out;
    for (qsizetype i = 0; i < flat.size(); i += 76)
        out += flat.mid(i, 76) + "\r\n";
    return QString::fromLatin1(out);
}

int widthOfDataUrl(const QString &url)
{
    // Without a comma indexOf gives -1, so the part taken starts at 0 and bare base64 is read too.
    // A picture that cannot be decoded has width 0.
    const qsizetype comma = url.indexOf(QLatin1Char(','));
    return QImage::fromData(QByteArray::fromBase64(url.mid(comma + 1).toLatin1())).width();
}

// Builds the expected point through JsonMap and not through the model's own pointText(), so that
// the comparison has two independent sides. Only x varies; y stays 5.
QString pointOf(double x)
{
    return QString::fromUtf8(JsonMap{{QStringLiteral("x"), x}, {QStringLiteral("y"), 5}}.toCompactJson());
}

// A body that is not a JSON object gives an empty one, so the lookups in the tests fail their
// comparison and need no check of their own.
QJsonObject bodyOf(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

class TestCaptchaModel : public QObject
{
    Q_OBJECT

    ServiceUnderTest m_env;
    HttpsTestServer m_scripted;
    QString m_background; // scripted pictures, with line breaks
    QString m_piece;

    void useService() { m_env.service.pointClientHere(); }

    void useScripted()
    {
        // The same address fills all three places, so whichever of them a request uses, it reaches
        // the scripted server.
        ServiceProfile::setCurrent(testProfile(m_scripted.baseUrl(), m_scripted.baseUrl(), m_scripted.baseUrl(),
                                               HttpsTestServer::trustedCaFile()));
        HttpRequest::instance().configureTls(HttpsTestServer::trustedCaFile());
        // requestsTo() counts from this point on, so requests of an earlier scripted test do not
        // add to a later one's numbers.
        m_scripted.clearRequests();
    }

    // Without withKey the secretKey field is left out altogether, not sent as an empty text.
    QByteArray scriptedPuzzle(const QString &token, bool withKey = false) const
    {
        QJsonObject data{{QStringLiteral("originalImageBase64"), m_background},
                         {QStringLiteral("jigsawImageBase64"), m_piece},
                         {QStringLiteral("token"), token}};
        if (withKey)
            data.insert(QStringLiteral("secretKey"), QStringLiteral("0123456789abcdef"));
        return QJsonDocument(QJsonObject{{QStringLiteral("code"), 1}, {QStringLiteral("data"), data}})
            .toJson(QJsonDocument::Compact);
    }

    int requestsTo(const QString &path) const
    {
        int n = 0;
        for (const RecordedRequest &r : m_scripted.requests())
            n += r.path == path ? 1 : 0;
        return n;
    }

    // A model with its first puzzle shown at natural size, the piece as wide as its picture.
    std::unique_ptr<Model> readyModel()
    {
        auto model = std::make_unique<Model>();
        // Set before any drag, since the first banner must already run with the short times.
        model->setDurationsForTests(holdMs, slideMs);
        // Both conditions are needed: the picture's size is decoded apart from the answer that
        // brings the puzzle. On a timeout the result is null, which callers must check before they
        // use the model.
        if (!QTest::qWaitFor([&] { return model->sizeKnown() && !model->loading(); }, 20000))
            return {};
        // Shown width equals natural width, so one pixel of drag is one pixel of the picture and
        // an offset can be compared with the service's gap without scaling.
        model->setShownImageWidth(model->imageWidth());
        model->setShownPieceWidth(widthOfDataUrl(model->jigsawImage()));
        return model;
    }

    // Asks the reference service where the gap of this model's puzzle lies, so it only works for a
    // token that service gave out. Without an x in the answer it returns -1, which the callers'
    // check for a value above 0 catches.
    int gapOf(const Model &model)
    {
        const QJsonObject gap =
            m_env.service.call(QStringLiteral("/dev/captcha/gap"), {{QStringLiteral("token"), model.token()}});
        return dataOf(gap).value(QLatin1String("x")).toInt(-1);
    }

    static void drag(Model &model, double to)
    {
        // The press is at 25 and the offset counts from there: a drag to 60 passes 25, 55 and 85
        // and ends at offset 60, not 85.
        model.dragStart(25);
        model.dragUpdate(25 + to / 2);
        model.dragUpdate(25 + to);
        model.dragEnd();
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_env.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(m_scripted.start(), qPrintable(m_scripted.errorString()));

        QImage background(310, 155, QImage::Format_RGB32);
        background.fill(QColor(40, 90, 160));
        // An alpha channel is needed here, as all but the 51 by 51 square of the piece is
        // transparent. With the piece 51 wide on a picture of 310, the furthest offset is 259.
        QImage piece(51, 155, QImage::Format_ARGB32);
        piece.fill(Qt::transparent);
        // The painter is a temporary that ends with this statement, so the drawing is finished
        // before the image is encoded below.
        QPainter(&piece).fillRect(QRect(0, 40, 51, 51), Qt::yellow);
        m_background = wrappedBase64(pngOf(background));
        m_piece = wrappedBase64(pngOf(piece));
    }

    // QtTest runs this before each test and each data row, so a test that switched to the scripted
    // server does not leave the next one talking to it.
    void init() { useService(); }

    void pictureSizeArrivesOnTheUiThread_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QRect>("rect"); // empty: decoding fails
        QImage wide(310, 155, QImage::Format_RGB32);
        wide.fill(Qt::darkCyan);
        QImage tall(3, 700, QImage::Format_ARGB32);
        tall.fill(Qt::transparent);
        const QByteArray png = pngOf(wide);
        QTest::newRow("puzzle background") << png << QRect(0, 0, 310, 155);
        QTest::newRow("tall piece") << pngOf(tall) << QRect(0, 0, 3, 700);
        QTest::newRow("not a picture") << QByteArray("plain text, no picture") << QRect();
        // Half a PNG still has the size in its header, so this row shows that the size is only
        // reported when the whole picture decodes.
        QTest::newRow("cut short") << png.left(png.size() / 2) << QRect();
        QTest::newRow("nothing") << QByteArray() << QRect();
    }
    void pictureSizeArrivesOnTheUiThread()
    {
        QFETCH(QByteArray, picture);
        QFETCH(QRect, rect);
        QObject context;
        // Doubles as the sign that an answer came: both callbacks set it, so the wait below ends
        // on success and on failure alike.
        QThread *answeredOn = nullptr;
        std::optional<QRect> measured;
        QString failure;
        async::then(
            WidgetUtil::getImageWH(picture), &context,
            [&](const QRect &r) {
                answeredOn = QThread::currentThread();
                measured = r;
            },
            [&](std::exception_ptr e) {
                answeredOn = QThread::currentThread();
                try {
                    // An exception_ptr does not show its type, so it is thrown again to tell
                    // ImageDecodeError from anything else. The fixed text in the last branch is
                    // what the check further down looks for.
                    std::rethrow_exception(e);
                } catch (const ImageDecodeError &error) {
                    failure = QString::fromStdString(error.what());
                } catch (...) {
                    failure = QStringLiteral("another error");
                }
            });
        QTRY_VERIFY(answeredOn);
        QCOMPARE(answeredOn, QThread::currentThread());
        if (rect.isNull()) {
            QVERIFY(!measured);
            QVERIFY(!failure.isEmpty());
            QVERIFY(failure != QLatin1String("another error"));
        } else {
            QCOMPARE(measured, std::optional<QRect>(rect));
        }
    }

    void rightAnswerIsAcceptedAndHandedToTheSignIn()
    {
        auto model = readyModel();
        QVERIFY(model);
        QCOMPARE(model->imageWidth(), 310);
        QCOMPARE(model->imageHeight(), 155);
        QVERIFY(model->originalImage().startsWith(QLatin1String("data:image/png;base64,")));
        // Token and key are kept from before the drag, because the answer must be compared with
        // the puzzle it was given for.
        const QString token = model->token();
        const QString key = model->secretKey();
        QCOMPARE(key.size(), 16);
        const int gap = gapOf(*model);
        QVERIFY(gap > 0);

        EventRecorder events;
        QSignalSpy succeeded(model.get(), &Model::succeeded);
        QSignalSpy closing(model.get(), &Model::closeRequested);
        QSignalSpy failed(model.get(), &Model::failed);
        // What happens, in order: the banner shows, slides into place, leaves, then the close.
        QStringList steps;
        // stateChanged can come several times while the banner shows, so only the first is written
        // down; otherwise the list of steps would depend on how often the model reports.
        connect(model.get(), &Model::stateChanged, this, [&] {
            if (model->resultShown() && !steps.contains(QLatin1String("shown")))
                steps << QStringLiteral("shown");
        });
        connect(model.get(), &Model::bannerShiftChanged, this, [&] {
            if (model->bannerShift() == 0)
                steps << QStringLiteral("in place");
        });
        connect(model.get(), &Model::closeRequested, this, [&] {
            steps << QStringLiteral("close");
            // Inside a lambda a failing check returns from the lambda only. The failure is still
            // recorded against the test, which itself runs on.
            QCOMPARE(model->bannerShift(), 0.5);
            QVERIFY(!model->resultShown());
        });

        // The half pixel shows that a fraction of the offset survives into the enciphered point
        // and that the service still accepts an answer so close to the gap.
        drag(*model, gap + 0.5);
        QCOMPARE(model->offset(), gap + 0.5);
        // Checked straight after the drag, before the event loop runs again, so the model must
        // enter this state inside dragEnd() and not when the request is under way.
        QVERIFY(model->checking());

        QTRY_VERIFY_WITH_TIMEOUT(model->resultShown(), 10000);
        QVERIFY(model->resultSuccess());
        QVERIFY(!model->checking());
        QCOMPARE(model->resultColor(), QColor::fromRgba(0x7E158C1B));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\ds مۇۋەپىقىيەتلىك بولدى $"))
                     .match(model->resultText())
                     .hasMatch(),
                 qPrintable(model->resultText()));
        QCOMPARE(model->resultText(), Model::durationText(model->dragDurationMs()));
        QVERIFY(events.answers.isEmpty()); // nothing goes out while the banner shows

        QTRY_COMPARE_WITH_TIMEOUT(closing.size(), 1, 5000);
        // The event is waited for separately, since the bus may deliver it after closeRequested
        // has already been seen.
        QTRY_COMPARE(events.answers.size(), 1);
        QCOMPARE(steps, (QStringList{QStringLiteral("shown"), QStringLiteral("in place"), QStringLiteral("close")}));
        QCOMPARE(succeeded.size(), 1);
        QCOMPARE(failed.size(), 0);

        // The check's own body, in its order, the answer enciphered with the puzzle's key.
        const JsonMap answer = events.answers.first();
        QCOMPARE(answer.keys(),
                 (QStringList{QStringLiteral("pointJson"), QStringLiteral("captchaType"), QStringLiteral("token")}));
        QCOMPARE(answer.value(QStringLiteral("captchaType")).toString(), QStringLiteral("blockPuzzle"));
        QCOMPARE(answer.value(QStringLiteral("token")).toString(), token);
        const QString pointJson = answer.value(QStringLiteral("pointJson")).toString();
        // The cipher text is deciphered with the puzzle's key and the plain point compared, so the
        // test does not depend on the exact cipher text.
        QCOMPARE(EncryptUtil::aesDecode(pointJson, key), pointOf(gap + 0.5));
        QCOMPARE(succeeded.first().at(1).toMap().value(QStringLiteral("pointJson")).toString(), pointJson);
        QCOMPARE(EncryptUtil::aesDecode(succeeded.first().at(0).toString(), key),
                 token + QStringLiteral("---") + pointOf(gap + 0.5));

        // The service takes that answer for the SMS request.
        const QString mobile = QStringLiteral("13800000002");
        m_env.service.call(QStringLiteral("/dev/sms/expire"), {{QStringLiteral("mobile"), mobile}});
        const QJsonObject sent = answerOf(UserServer::sendSmsV2(mobile, token, pointJson));
        QCOMPARE(codeOf(sent), 1);
        QTRY_COMPARE(closing.size(), 1);
        // With the bus emptied, a second event or a second close would have shown up in the two
        // counts that follow.
        QVERIFY(flushEventBus());
        QCOMPARE(events.answers.size(), 1);
        QCOMPARE(closing.size(), 1);
    }

    void wrongAnswerBringsANewPuzzle()
    {
        auto model = readyModel();
        QVERIFY(model);
        const QString oldToken = model->token();
        const int gap = gapOf(*model);
        QVERIFY(gap > 0);
        // Far from the gap, on whichever side has room.
        const double wrong = gap > 150 ? gap - 60 : gap + 60;

        EventRecorder events;
        QSignalSpy closing(model.get(), &Model::closeRequested);
        QSignalSpy failed(model.get(), &Model::failed);
        // With the gap at 200 the drag goes to 140, with the gap at 100 to 160: both miss by 60
        // and stay between 0 and 259, so the offset is not clamped towards the gap.
        drag(*model, wrong);
        QTRY_VERIFY_WITH_TIMEOUT(model->resultShown(), 10000);
        QVERIFY(!model->resultSuccess());
        QCOMPARE(model->resultText(), QStringLiteral("قايتا سىناڭ"));
        QCOMPARE(model->resultColor(), QColor::fromRgba(0x66C86464));

        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 5000);
        QVERIFY(!model->resultShown());
        // Both parts are needed: the old token can still be in place when loading is false, before
        // the new request starts.
        QTRY_VERIFY_WITH_TIMEOUT(!model->loading() && model->token() != oldToken, 10000);
        QVERIFY(!model->token().isEmpty());
        QCOMPARE(model->offset(), 0.0);
        QVERIFY(flushEventBus());
        QVERIFY(events.answers.isEmpty());
        QCOMPARE(closing.size(), 0);
    }

    // The offset is held between 0 and the shown picture's width less the piece's. 310 - 51 gives
    // 259 and 200 - 33 gives 167; 40 - 51 would be -11, so there the only place left is 0.
    void offsetStaysInsideThePicture_data()
    {
        QTest::addColumn<double>("shownImage");
        QTest::addColumn<double>("shownPiece");
        QTest::addColumn<double>("moved"); // pointer travel from the press
        QTest::addColumn<double>("offset");
        QTest::newRow("left of the start") << 310.0 << 51.0 << -30.0 << 0.0;
        QTest::newRow("inside") << 310.0 << 51.0 << 118.5 << 118.5;
        QTest::newRow("at the far end") << 310.0 << 51.0 << 259.0 << 259.0;
        QTest::newRow("beyond the far end") << 310.0 << 51.0 << 400.0 << 259.0;
        QTest::newRow("narrower picture") << 200.0 << 33.0 << 300.0 << 167.0;
        QTest::newRow("piece wider than the picture") << 40.0 << 51.0 << 20.0 << 0.0;
    }
    void offsetStaysInsideThePicture()
    {
        QFETCH(double, shownImage);
        QFETCH(double, shownPiece);
        QFETCH(double, moved);
        QFETCH(double, offset);
        auto model = readyModel();
        QVERIFY(model);
        model->setShownImageWidth(shownImage);
        model->setShownPieceWidth(shownPiece);
        QSignalSpy moves(model.get(), &Model::offsetChanged);
        model->dragStart(30); // grabbed 30 inside the knob, which sits at 0
        model->dragUpdate(30 + moved);
        QCOMPARE(model->offset(), offset);
        // At offset 0 the knob is drawn 2 in from the edge; at the other offsets tested its place
        // is the offset itself.
        QCOMPARE(model->knobX(), offset == 0 ? 2.0 : offset);
        // A move that is clamped back to 0 leaves the value as it was, so no signal may come; a
        // real change gives exactly one.
        QCOMPARE(moves.size(), offset == 0 ? 0 : 1);
    }

    void pointText_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("text");
        // Whole offsets keep their ".0", so x reads as a decimal number in the text for every row.
        QTest::newRow("start") << 0.0 << QStringLiteral("{\"x\":0.0,\"y\":5}");
        QTest::newRow("whole") << 118.0 << QStringLiteral("{\"x\":118.0,\"y\":5}");
        QTest::newRow("fraction") << 118.25 << QStringLiteral("{\"x\":118.25,\"y\":5}");
    }
    void pointText()
    {
        QFETCH(double, x);
        QFETCH(QString, text);
        QCOMPARE(Model::pointText(x), text);
        // An empty key means no enciphering, so the token, three dashes and the point come back
        // readable.
        QCOMPARE(Model::verificationText(QStringLiteral("tok"), x, QString()), QStringLiteral("tok---") + text);
        const QString key = QStringLiteral("0123456789abcdef");
        QCOMPARE(EncryptUtil::aesDecode(Model::encipher(text, key), key), text);
        QCOMPARE(EncryptUtil::aesDecode(Model::verificationText(QStringLiteral("tok"), x, key), key),
                 QStringLiteral("tok---") + text);
    }

    void durationText_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        const QString done = QStringLiteral("s مۇۋەپىقىيەتلىك بولدى ");
        QTest::newRow("1440 ms") << qint64(1440) << QStringLiteral("1.44") + done;
        QTest::newRow("nothing") << qint64(0) << QStringLiteral("0.00") + done;
        // The time is rounded to hundredths of a second: 12345 ms is 1234.5 hundredths, which goes
        // up to 1235 and reads 12.35. In the same way 999 ms is 99.9, so 100 and 1.00, and 7 ms is
        // 0.7, so 1 and 0.01.
        QTest::newRow("half up") << qint64(12345) << QStringLiteral("12.35") + done;
        QTest::newRow("rounds into the next second") << qint64(999) << QStringLiteral("1.00") + done;
        QTest::newRow("a few ms") << qint64(7) << QStringLiteral("0.01") + done;
    }
    void durationText()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(Model::durationText(ms), text);
    }

    void panelWidth_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("panel");
        QTest::newRow("narrow") << 329.0 << 329.0;
        // From 330 on the panel takes nine tenths of the width: 330 gives 297 and 380 gives 342.
        // Below that it takes all of it, so 329 leaves a wider panel than 330 does.
        QTest::newRow("from 330") << 330.0 << 297.0;
        QTest::newRow("dialog") << 380.0 << 342.0;
    }
    void panelWidth()
    {
        QFETCH(double, available);
        QFETCH(double, panel);
        QCOMPARE(Model::panelWidth(available), panel);
    }

    // A puzzle without a key (the reference service always gives one): line breaks in the
    // pictures are dropped and the answer travels as plain text.
    void puzzleWithoutKeyIsAnsweredInPlainText()
    {
        useScripted();
        m_scripted.script(QStringLiteral("/api/LoginV2/getCaptchaV2"),
                          ScriptedAnswer::json(scriptedPuzzle(QStringLiteral("t-plain"))));
        m_scripted.script(QStringLiteral("/api/LoginV2/checkCaptchaV2"),
                          ScriptedAnswer::json(R"({"code":1,"data":{"repCode":"0000","success":true}})"));
        auto model = readyModel();
        QVERIFY(model);
        QCOMPARE(model->imageWidth(), 310);
        QVERIFY(!model->originalImage().contains(QLatin1Char('\n')));
        QVERIFY(!model->jigsawImage().contains(QLatin1Char('\r')));
        QCOMPARE(model->secretKey(), QString());

        EventRecorder events;
        QSignalSpy succeeded(model.get(), &Model::succeeded);
        drag(*model, 100);
        QTRY_COMPARE_WITH_TIMEOUT(succeeded.size(), 1, 5000);
        // An accepted answer closes the dialog without fetching another puzzle, so the last
        // request recorded is still the check.
        const QJsonObject sent = bodyOf(m_scripted.lastRequest());
        QCOMPARE(m_scripted.lastRequest().path, QStringLiteral("/api/LoginV2/checkCaptchaV2"));
        QCOMPARE(sent.value(QLatin1String("pointJson")).toString(), pointOf(100));
        QCOMPARE(sent.value(QLatin1String("token")).toString(), QStringLiteral("t-plain"));
        QCOMPARE(succeeded.first().at(0).toString(), QStringLiteral("t-plain---") + pointOf(100));
        QTRY_COMPARE(events.answers.size(), 1);
        QCOMPARE(events.answers.first().value(QStringLiteral("pointJson")).toString(), pointOf(100));
    }

    void verdictNeedsBothCodeAndSuccess_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("refused") << QByteArray(R"({"code":0,"data":{"repCode":"6111","success":false}})");
        QTest::newRow("success without 0000") << QByteArray(R"({"code":1,"data":{"repCode":"6110","success":true}})");
        QTest::newRow("0000 without success") << QByteArray(R"({"code":1,"data":{"repCode":"0000","success":false}})");
        // The text "true" must not pass for the boolean, so the verdict depends on the JSON type
        // as well as the value.
        QTest::newRow("success as text") << QByteArray(R"({"code":1,"data":{"repCode":"0000","success":"true"}})");
        QTest::newRow("no data") << QByteArray(R"({"code":1})");
    }
    void verdictNeedsBothCodeAndSuccess()
    {
        QFETCH(QByteArray, answer);
        useScripted();
        m_scripted.script(QStringLiteral("/api/LoginV2/getCaptchaV2"),
                          ScriptedAnswer::json(scriptedPuzzle(QStringLiteral("t-verdict"), true)));
        m_scripted.script(QStringLiteral("/api/LoginV2/checkCaptchaV2"), ScriptedAnswer::json(answer));
        auto model = readyModel();
        QVERIFY(model);
        QSignalSpy failed(model.get(), &Model::failed);
        drag(*model, 80);
        // The request itself succeeds in all these rows, so even a refusal or an answer without
        // data ends in a failure banner, unlike the HTTP error in the next test.
        QTRY_VERIFY_WITH_TIMEOUT(model->resultShown(), 5000);
        QVERIFY(!model->resultSuccess());
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 5000);
        // One request for the first puzzle and one for the puzzle that follows the failure.
        QTRY_COMPARE(requestsTo(QStringLiteral("/api/LoginV2/getCaptchaV2")), 2);
    }

    void failedCheckBringsANewPuzzleWithoutBanner()
    {
        useScripted();
        m_scripted.script(QStringLiteral("/api/LoginV2/getCaptchaV2"),
                          ScriptedAnswer::json(scriptedPuzzle(QStringLiteral("t-lost"), true)));
        m_scripted.script(QStringLiteral("/api/LoginV2/checkCaptchaV2"), ScriptedAnswer::json("{}", 500));
        auto model = readyModel();
        QVERIFY(model);
        // Gathered over every state change, because a banner that came and went before the final
        // checks would otherwise be missed.
        bool bannerSeen = false;
        connect(model.get(), &Model::stateChanged, this, [&] { bannerSeen = bannerSeen || model->resultShown(); });
        QSignalSpy failed(model.get(), &Model::failed);
        drag(*model, 80);
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo(QStringLiteral("/api/LoginV2/getCaptchaV2")), 2, 5000);
        QTRY_VERIFY(!model->loading());
        QCOMPARE(model->offset(), 0.0);
        QVERIFY(!model->checking());
        // The check's answer was dealt with before the new puzzle was asked for, and
        // "failed" only comes at the banner's end: with no banner under way none can come.
        QVERIFY(test::flushEventBus());
        QVERIFY(!model->bannerBusy());
        QVERIFY(!bannerSeen);
        QCOMPARE(failed.size(), 0);
    }

    // Another answer than code 1 takes the key away and leaves the pictures.
    void refusedPuzzleKeepsPicturesAndDropsTheKey()
    {
        useScripted();
        m_scripted.script(QStringLiteral("/api/LoginV2/getCaptchaV2"),
                          ScriptedAnswer::json(scriptedPuzzle(QStringLiteral("t-first"), true)));
        auto model = readyModel();
        QVERIFY(model);
        QCOMPARE(model->secretKey(), QStringLiteral("0123456789abcdef"));
        const QString picture = model->originalImage();
        // Replaces the puzzle script only once the first puzzle is in, so that refresh() is the
        // request that gets the refusal.
        m_scripted.script(QStringLiteral("/api/LoginV2/getCaptchaV2"),
                          ScriptedAnswer::json(R"({"code":0,"msg":"busy","data":{}})"));
        model->refresh();
        QVERIFY(model->loading());
        QTRY_VERIFY_WITH_TIMEOUT(!model->loading(), 5000);
        QCOMPARE(model->secretKey(), QString());
        QCOMPARE(model->originalImage(), picture);
        QVERIFY(model->sizeKnown());
    }

    // A press without a drag sends nothing; nor does a drag while a check is out.
    void onlyADragChecks()
    {
        useScripted();
        m_scripted.script(QStringLiteral("/api/LoginV2/getCaptchaV2"),
                          ScriptedAnswer::json(scriptedPuzzle(QStringLiteral("t-press"), true)));
        // This check is never answered, so the model stays in its checking state for the rest of
        // the test.
        m_scripted.script(QStringLiteral("/api/LoginV2/checkCaptchaV2"), ScriptedAnswer::silent());
        auto model = readyModel();
        QVERIFY(model);
        // The client traces each request as it sends it.
        test::LogCapture trace(QByteArrayLiteral("tamrix.http"));
        const auto traced = [&trace](const QString &path) { return test::tracedCount(trace, path); };
        // Neither call follows a dragStart(), so they must neither move the piece nor send a
        // check.
        model->dragEnd();
        model->dragUpdate(100);
        QCOMPARE(model->offset(), 0.0);
        drag(*model, 60);
        QVERIFY(model->checking());
        // Both this drag and the refresh after it come while the first check is out; the offset
        // staying at 60 instead of 120 shows that the drag was ignored from its start.
        drag(*model, 120);
        model->refresh();
        QCOMPARE(model->offset(), 60.0);
        QTRY_COMPARE(requestsTo(QStringLiteral("/api/LoginV2/checkCaptchaV2")), 1);
        QVERIFY(test::flushEventBus());
        QCOMPARE(traced(QStringLiteral("/api/LoginV2/checkCaptchaV2")), 1);
        QCOMPARE(traced(QStringLiteral("/api/LoginV2/getCaptchaV2")), 0);
        QCOMPARE(requestsTo(QStringLiteral("/api/LoginV2/checkCaptchaV2")), 1);
        QCOMPARE(requestsTo(QStringLiteral("/api/LoginV2/getCaptchaV2")), 1);
    }

    void destroyedMidRequestIsHarmless_data()
    {
        QTest::addColumn<bool>("duringCheck");
        QTest::newRow("while the puzzle loads") << false;
        QTest::newRow("while the answer is checked") << true;
    }
    void destroyedMidRequestIsHarmless()
    {
        QFETCH(bool, duringCheck);
        EventRecorder events;
        auto model = duringCheck ? readyModel() : std::make_unique<Model>();
        QVERIFY(model);
        if (duringCheck) {
            // The drag ends on the gap, so the check still out is one that would be accepted. An
            // event posted despite the model's end would therefore show in the recorder.
            drag(*model, gapOf(*model));
            QVERIFY(model->checking());
        } else {
            QVERIFY(model->loading());
        }
        // The model goes while its request is still pending, so the late answer must not reach
        // callbacks that use the destroyed object.
        model.reset();
        // The answers of what was out still arrive; a later request finishing shows they are in.
        QCOMPARE(codeOf(answerOf(UserServer::getCaptchaV2())), 1);
        QVERIFY(flushEventBus());
        QVERIFY(events.answers.isEmpty());
    }
};

QTEST_MAIN(TestCaptchaModel)
#include "tst_captchamodel.moc"
