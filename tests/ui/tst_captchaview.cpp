// The captcha dialog offscreen against the reference service: spinner, then the puzzle
// and its slider; a mouse drag moves knob and piece; the close cross and a solved puzzle
// end the dialog.
#include "UiTestSupport.h"

#include "config/AppFonts.h"
#include "devservice/AccountKit.h"
#include "dialogs/BlockPuzzleCaptchaModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tamrix;
using tamrix::test::findItem;

namespace {

QPointF centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

// Press and move in steps, drifting up and down as a hand does (the answer's y stays 5).
void mouseDrag(QQuickWindow *window, QPointF from, qreal dx)
{
    QTest::mousePress(window, Qt::LeftButton, {}, from.toPoint());
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        const QPointF at = from + QPointF(dx * i / steps, (i % 2 ? 25 : -20));
        QTest::mouseMove(window, at.toPoint());
    }
}

} // namespace

class TestCaptchaView : public QObject
{
    Q_OBJECT

    test::ServiceUnderTest m_env;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_dialog = nullptr;

    QQuickItem *item(const char *name) { return findItem(m_window->contentItem(), QString::fromLatin1(name)); }

    BlockPuzzleCaptchaModel *model()
    {
        return item("captchaPage")->property("model").value<BlockPuzzleCaptchaModel *>();
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_env.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        AppFonts::install();
        m_engine = std::make_unique<QQmlEngine>();
        test::addUiImportPath(*m_engine);
    }

    void init()
    {
        m_window = test::showInWindow(*m_engine, "SmsCaptchaContiner { objectName: \"dialog\"; x: 300; y: 150 }");
        QVERIFY(m_window);
        m_dialog = item("dialog");
        QVERIFY(m_dialog);
        model()->setDurationsForTests(100, 30);
    }

    void cleanup() { m_window.reset(); }

    void showsSpinnerThenThePuzzle()
    {
        // Before the answer: the spinner in a 310 × 155 area, no slider.
        QVERIFY(item("captchaSpinner")->isVisible());
        QCOMPARE(item("captchaPicture")->size(), QSizeF(310, 155));
        QVERIFY(!item("captchaSlider")->isVisible());
        QCOMPARE(item("captchaTitle")->property("text").toString(), QStringLiteral("  دەلىللەڭ"));
        QCOMPARE(m_dialog->implicitHeight(), 350.0);
        QCOMPARE(item("captchaPanel")->width(), 342.0);

        QTRY_VERIFY_WITH_TIMEOUT(item("captchaSlider")->isVisible(), 20000);
        QTRY_VERIFY(!item("captchaSpinner")->isVisible());
        QCOMPARE(item("captchaBackground")->property("status").toInt(), 1); // Image.Ready
        QCOMPARE(item("captchaPicture")->width(), 310.0);
        QQuickItem *piece = item("captchaPiece");
        QTRY_VERIFY(piece->isVisible() && piece->width() > 0);
        QCOMPARE(piece->height(), 155.0);
        QCOMPARE(piece->x(), 0.0);
        QCOMPARE(item("captchaSlider")->width(), 310.0);
        QCOMPARE(item("captchaHint")->property("text").toString(), QStringLiteral("يانغا سېرىپ بوش ئورۇننى تولدۇرۇڭ"));
        QCOMPARE(item("captchaKnob")->x(), 2.0);
        QVERIFY(!item("captchaBanner")->isVisible());
        // Left to right: the knob starts at the left end, the refresh button is at the right.
        QVERIFY(centreOf(item("captchaKnob")).x() < centreOf(item("captchaTrack")).x());
        QVERIFY(centreOf(item("captchaRefresh")).x() > centreOf(item("captchaPicture")).x());
    }

    void dragMovesKnobAndPieceAndClosesWhenSolved()
    {
        QTRY_VERIFY_WITH_TIMEOUT(item("captchaSlider")->isVisible() && item("captchaPiece")->width() > 0, 20000);
        BlockPuzzleCaptchaModel *puzzle = model();
        QSignalSpy finished(m_dialog, SIGNAL(finished(QVariant)));

        // A press on the knob's arrow that does not move sends nothing: once the knob has
        // seen the release, a check would already be under way.
        QSignalSpy released(item("captchaKnobArea"), SIGNAL(released(QQuickMouseEvent *)));
        QVERIFY(released.isValid());
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(item("captchaKnob")).toPoint());
        QTRY_COMPARE(released.count(), 1);
        QVERIFY(!puzzle->checking());
        QCOMPARE(puzzle->offset(), 0.0);

        const QJsonObject gap =
            m_env.service.call(QStringLiteral("/dev/captcha/gap"), {{QStringLiteral("token"), puzzle->token()}});
        const int gapX = test::dataOf(gap).value(QLatin1String("x")).toInt(-1);
        QVERIFY(gapX > 0);

        // The knob rests at 2 and then follows the pointer: a travel of gap − 2 reaches the gap.
        const QPointF grab = centreOf(item("captchaKnob"));
        mouseDrag(m_window.get(), grab, gapX - 2);
        QCOMPARE(puzzle->offset(), qreal(gapX));
        QCOMPARE(item("captchaPiece")->x(), qreal(gapX));
        QCOMPARE(item("captchaKnob")->x(), qreal(gapX));
        QCOMPARE(item("captchaFill")->width(), qreal(gapX));
        QVERIFY(!puzzle->checking());

        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, (grab + QPointF(gapX - 2, 0)).toPoint());
        QVERIFY(puzzle->checking());
        QTRY_VERIFY_WITH_TIMEOUT(item("captchaBanner")->isVisible(), 10000);
        QVERIFY(
            item("captchaBannerText")->property("text").toString().endsWith(QStringLiteral("s مۇۋەپىقىيەتلىك بولدى ")));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QCOMPARE(finished.first().first().toString(), QStringLiteral("ok"));
    }

    void closeCrossEndsWithoutResult()
    {
        QSignalSpy finished(m_dialog, SIGNAL(finished(QVariant)));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(item("captchaClose")).toPoint());
        QCOMPARE(finished.size(), 1);
        QVERIFY(finished.first().first().isNull());
    }
};

QTEST_MAIN(TestCaptchaView)
#include "tst_captchaview.moc"
