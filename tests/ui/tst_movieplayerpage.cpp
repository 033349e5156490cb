// The player page in a real window (Xvfb, OpenGL) against the reference service: the
// picture with its loading indicator until the first frame, the back panel with the
// title's name at the top left, the back arrow clicked as a user does; the subtitles as
// playback, the show switch and an episode change drive them; and both tracks measured
// inside their layer in the 300 x 200 mini window.
#include "UiTestSupport.h"

#include "core/EventBus.h"
#include "core/PlayerFirstFrameEvent.h"
#include "devservice/AccountKit.h"
#include "pages/player/MoviePlayerV3Model.h"
#include "pages/player/PlayerControlsModel.h"
#include "pages/player/PlayerSubtitleModel.h"
#include "pages/player/SubtitleSettingModel.h"
#include "player/ExtVideo.h"
#include "player/MpvCore.h"
#include "router/AppRoter.h"
#include "support/BusFlush.h"
#include "support/PageView.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <memory>

using namespace tamrix;
using tamrix::test::centreOf;
using tamrix::test::findItem;

namespace {

constexpr int kWaitMs = 20000;
const QString kName = QStringLiteral("يىپەك يولىدىكى كارۋان");

QList<qint64> selectedIds(const PlayerSubtitleModel *subs)
{
    QList<qint64> out;
    for (const QVariant &row : subs->selectedRows())
        out << row.toMap().value(QStringLiteral("id")).toLongLong();
    return out;
}

// Every cue of the reference service ends with the second it starts at, "(0:SS)"; -1 for none.
int cueSecond(const QString &text)
{
    static const QRegularExpression stamp(QStringLiteral("\\(0:(\\d\\d)\\)"));
    const QRegularExpressionMatch m = stamp.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The pixels of one colour (give or take the video's blending at the edges).
QRect inkOf(const QImage &image, QRgb colour)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAbs(qRed(p) - qRed(colour)) <= 12 && qAbs(qGreen(p) - qGreen(colour)) <= 12
                && qAbs(qBlue(p) - qBlue(colour)) <= 12)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QString describe(const QRectF &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestMoviePlayerPage : public QObject
{
    Q_OBJECT

    test::PageView m_view;

    // The page as the stack shows it: over another route, so that leaving has somewhere to go.
    std::unique_ptr<QQuickWindow> open(const QString &route)
    {
        AppRoter::router()->push(QStringLiteral("/movieDetail?id=1"));
        AppRoter::router()->push(route);
        return m_view.showPage("MoviePlayerV3", route, "black");
    }

    // A click on the item once it and its panel have faded in and the page has settled.
    static void click(QQuickWindow *window, QQuickItem *target)
    {
        QVERIFY(target);
        const auto settled = [target] {
            for (QQuickItem *i = target; i; i = i->parentItem()) {
                if (i->opacity() < 1)
                    return false;
            }
            return target->isVisible();
        };
        QTRY_VERIFY(settled());
        QTRY_VERIFY(!QQuickTest::qIsPolishScheduled(window));
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(target));
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = m_view.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));

        const QString signedIn = test::signInMember(kWaitMs);
        QVERIFY2(signedIn.isEmpty(), qPrintable(signedIn));
    }

    void init() { AppRoter::router()->reset(); }

    void picturePanelAndIndicator()
    {
        int firstFrames = 0;
        // Cancelled on every way out: a later page's event must not reach this frame's counter.
        EventBus::Subscription counting = EventBus::instance().on<PlayerFirstFrameEvent>(
            this, [&firstFrames](const PlayerFirstFrameEvent &) { ++firstFrames; });
        const auto cancel = qScopeGuard([&counting] { counting.cancel(); });
        auto window = open(QStringLiteral("/player?id=1&curKisimIndex=1"));
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QQuickItem *loading = findItem(root, QStringLiteral("playerLoading"));
        QQuickItem *view = findItem(root, QStringLiteral("playerView"));
        QQuickItem *panel = findItem(root, QStringLiteral("playerBackPanel"));
        QVERIFY(loading && view && panel);
        QVERIFY(loading->isVisible());

        // The name arrives with the title; the panel sits at the top left in a right-to-left page.
        QTRY_COMPARE_WITH_TIMEOUT(findItem(root, QStringLiteral("playerTitle"))->property("text").toString(), kName,
                                  kWaitMs);
        QTRY_VERIFY(!QQuickTest::qIsPolishScheduled(window.get()));
        QCOMPARE(panel->mapToScene(QPointF()).toPoint(), QPoint(30, 30));
        QQuickItem *back = findItem(root, QStringLiteral("playerBack"));
        QVERIFY(back->mapToScene(QPointF()).x()
                < findItem(root, QStringLiteral("playerTitle"))->mapToScene(QPointF()).x());

        // Once the video's first picture is up the indicator goes (and stops), and the event fires once.
        QTRY_VERIFY_WITH_TIMEOUT(view->property("hasFrame").toBool(), kWaitMs);
        QVERIFY(view->isVisible());
        QVERIFY(!loading->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(firstFrames, 1, kWaitMs);
        // Later pictures must not fire it again: let the video run on, then let the bus deliver
        // everything fired so far.
        QObject *model = findItem(root, QStringLiteral("page"))->property("model").value<QObject *>();
        QVERIFY(model);
        QTRY_VERIFY_WITH_TIMEOUT(model->property("positionSeconds").toLongLong() >= 2, kWaitMs);
        QVERIFY(test::flushEventBus());
        QCOMPARE(firstFrames, 1);
    }

    void backArrowLeavesOnceEvenOnADoubleClick()
    {
        auto window = open(QStringLiteral("/player?id=1&curKisimIndex=2&curSec=3"));
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QQuickItem *page = findItem(root, QStringLiteral("page"));
        QObject *model = page->property("model").value<QObject *>();
        QVERIFY(model);
        QSignalSpy reports(model, SIGNAL(reportSent(QVariantMap)));
        QSignalSpy answered(model, SIGNAL(reportAnswered()));
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root, QStringLiteral("playerView"))->property("hasFrame").toBool(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(reports.count(), 1, kWaitMs); // the start of the episode
        QCOMPARE(AppRoter::router()->depth(), 3);

        QTRY_VERIFY(!QQuickTest::qIsPolishScheduled(window.get()));
        QTest::mouseDClick(window.get(), Qt::LeftButton, {}, centreOf(findItem(root, QStringLiteral("playerBack"))));
        QTRY_COMPARE(AppRoter::router()->depth(), 2);
        // Both clicks are behind us once every report sent has its answer.
        QTRY_VERIFY_WITH_TIMEOUT(answered.count() >= reports.count(), kWaitMs);
        QCOMPARE(AppRoter::router()->depth(), 2);
        QCOMPARE(reports.count(), 2);
        QCOMPARE(reports.last().at(0).toMap().value(QStringLiteral("action")).toInt(), 4);
        QCOMPARE(reports.last().at(0).toMap().value(QStringLiteral("setIndex")).toInt(), 2);
        QVERIFY(reports.last().at(0).toMap().value(QStringLiteral("curSec")).toInt() >= 3);
    }

    // A player route from a link or a second launch while a player is open takes the open
    // one's place: the old page saves as on leaving and goes with its engine, so there is one
    // page, one engine and one report chain. The same route again opens nothing.
    void aNewPlayerRouteReplacesTheOpenOne()
    {
        // The window's page stack as the main window has it.
        QQmlComponent component(&m_view.engine());
        component.setData("import QtQuick\nimport QtQuick.Templates as T\nimport Tamrix.Ui\n"
                          "Window { width: 1070; height: 720; visible: true; color: \"black\"\n"
                          "T.StackView { id: stack; anchors.fill: parent; initialItem: Item {}\n"
                          "pushEnter: null; pushExit: null; popEnter: null; popExit: null; replaceEnter: null; "
                          "replaceExit: null }\n"
                          "Component { id: host; RouteHost {} }\n"
                          "Connections { target: AppRoter\n"
                          "function onPushed(route) { stack.push(host, { route: route }) }\n"
                          "function onReplaced(route) { stack.replace(host, { route: route }) }\n"
                          "function onPopped() { stack.pop() } } }",
                          QUrl(QStringLiteral("qrc:/test/StackWindow.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QQuickItem *root = window->contentItem();
        const auto pages = [root] { return test::itemsNamed(root, QStringLiteral("playerPage")); };
        AppRoter *router = AppRoter::router();

        router->push(QStringLiteral("/player?id=1&curKisimIndex=1"));
        QTRY_COMPARE(pages().size(), 1);
        QPointer<QObject> first = pages().at(0)->property("model").value<QObject *>();
        QVERIFY(first);
        QSignalSpy firstReports(first.data(), SIGNAL(reportSent(QVariantMap)));
        QTRY_COMPARE_WITH_TIMEOUT(firstReports.count(), 1, kWaitMs); // the start of the episode
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root, QStringLiteral("playerView"))->property("hasFrame").toBool(), kWaitMs);
        QTRY_COMPARE(MpvCore::liveCount(), 1);

        // The same page with the same values (in another order) is on top already.
        router->push(QStringLiteral("/player?curKisimIndex=1&id=1"));
        QCOMPARE(router->depth(), 2);
        QCOMPARE(pages().size(), 1);
        QCOMPARE(pages().at(0)->property("model").value<QObject *>(), first.data());

        router->push(QStringLiteral("/player?id=1&curKisimIndex=2"));
        QCOMPARE(router->stack(), (QStringList{"/index", "/player?id=1&curKisimIndex=2"}));
        // The old page ended its chain with the final report, then went.
        QTRY_VERIFY(!first);
        QCOMPARE(firstReports.count(), 2);
        QCOMPARE(firstReports.last().at(0).toMap().value(QStringLiteral("action")).toInt(), 4);
        QCOMPARE(firstReports.last().at(0).toMap().value(QStringLiteral("setIndex")).toInt(), 1);
        QTRY_COMPARE(pages().size(), 1);
        QObject *second = pages().at(0)->property("model").value<QObject *>();
        QVERIFY(second);
        QSignalSpy secondReports(second, SIGNAL(reportSent(QVariantMap)));
        QTRY_COMPARE_WITH_TIMEOUT(secondReports.count(), 1, kWaitMs);
        QCOMPARE(secondReports.at(0).at(0).toMap().value(QStringLiteral("setIndex")).toInt(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root, QStringLiteral("playerView"))->property("hasFrame").toBool(), kWaitMs);
        QTRY_COMPARE(MpvCore::liveCount(), 1);

        // Its own way back still saves once and leaves one page.
        QMetaObject::invokeMethod(second, "goBack");
        QCOMPARE(router->depth(), 1);
        QTRY_COMPARE(pages().size(), 0);
        QTRY_COMPARE(secondReports.count(), 2);
        QCOMPARE(secondReports.last().at(0).toMap().value(QStringLiteral("action")).toInt(), 4);
        QTRY_COMPARE(MpvCore::liveCount(), 0);
    }

    void subtitlesFollowPlaybackTheSwitchAndTheEpisode()
    {
        auto window = open(QStringLiteral("/player?id=1&curKisimIndex=2"));
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QQuickItem *page = findItem(root, QStringLiteral("page"));
        auto *model = page->property("model").value<MoviePlayerV3Model *>();
        auto *controls = page->property("controls").value<PlayerControlsModel *>();
        auto *subs = page->property("subtitles").value<PlayerSubtitleModel *>();
        QQuickItem *layer = findItem(root, QStringLiteral("subtitleLayer"));
        QQuickItem *box = findItem(root, QStringLiteral("subtitleBox"));
        QVERIFY(model && controls && subs && layer && box);
        controls->setHideDelayForTests(600000);

        // The episode's list, its first two tracks shown (Uyghur, and Chinese descrambled).
        QTRY_COMPARE_WITH_TIMEOUT(selectedIds(subs), (QList<qint64>{10021, 10022}), kWaitMs);
        // Each track's cues come in their own answer: both in before the texts are compared.
        QTRY_COMPARE_WITH_TIMEOUT(subs->loadedCount(), 2, kWaitMs);

        // The text follows playback: each cue shows while the position is inside it, both
        // tracks on the same cue, and the box shows what the model says.
        struct Seen
        {
            QStringList texts;
            QStringList boxTexts;
            qint64 second;
        };
        QList<Seen> seen;
        const auto watch = connect(subs, &PlayerSubtitleModel::textsChanged, this, [&] {
            seen.append({subs->texts(), box->property("texts").toStringList(), model->positionSeconds()});
        });
        const auto cueStarts = [&] {
            QSet<int> starts;
            for (const Seen &s : std::as_const(seen))
                starts << cueSecond(s.texts.value(0));
            starts.remove(-1);
            return starts.size();
        };
        QTRY_VERIFY_WITH_TIMEOUT(cueStarts() >= 3, kWaitMs);
        for (const Seen &s : std::as_const(seen)) {
            QCOMPARE(s.boxTexts, s.texts);
            const int start = cueSecond(s.texts.value(0));
            if (start < 0)
                continue;
            QVERIFY2(s.second >= start && s.second <= start + 2,
                     qPrintable(QStringLiteral("cue of %1 s shown at %2 s").arg(start).arg(s.second)));
            QCOMPARE(cueSecond(s.texts.value(1)), start);
        }
        QVERIFY(layer->isVisible());

        // The switch, as the viewer reaches it: S opens the panel on its home page.
        QTest::keyClick(window.get(), Qt::Key_S);
        QTRY_VERIFY(controls->subtitlePanelShown());
        click(window.get(), findItem(root, QStringLiteral("subtitleShownSwitch")));
        QTRY_VERIFY(!layer->isVisible());
        // Hidden, not unloaded: the tracks stay and their text still moves on underneath.
        QCOMPARE(selectedIds(subs), (QList<qint64>{10021, 10022}));
        QCOMPARE(subs->loadedCount(), 2);
        const qsizetype before = seen.size();
        QTRY_VERIFY_WITH_TIMEOUT(seen.size() > before + 1, kWaitMs);
        click(window.get(), findItem(root, QStringLiteral("subtitleShownSwitch")));
        QTRY_VERIFY(layer->isVisible());
        controls->setSubtitlePanelShown(false);

        // Another episode from the episode panel: the old text goes at once, the new list comes.
        QTRY_VERIFY_WITH_TIMEOUT(!subs->texts().value(0).isEmpty(), kWaitMs);
        click(window.get(), findItem(root, QStringLiteral("playerKisimButton")));
        QTRY_VERIFY(controls->kisimListShown());
        click(window.get(), findItem(root, QStringLiteral("playerKisim_3")));
        QCOMPARE(model->curKisimIndex(), 3);
        QVERIFY(subs->texts().isEmpty());
        QVERIFY(box->property("texts").toStringList().isEmpty());
        QVERIFY(box->property("boxRect").toRectF().isEmpty());
        QVERIFY(!subs->hasTracks());
        QTRY_COMPARE_WITH_TIMEOUT(selectedIds(subs), (QList<qint64>{10031, 10032}), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(subs->loadedCount() == 2 && cueSecond(subs->texts().value(0)) >= 0, kWaitMs);
        disconnect(watch);
    }

    void miniWindowFitsBothTracks()
    {
        auto window = open(QStringLiteral("/player?id=1&curKisimIndex=1"));
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QQuickItem *page = findItem(root, QStringLiteral("page"));
        auto *controls = page->property("controls").value<PlayerControlsModel *>();
        auto *subs = page->property("subtitles").value<PlayerSubtitleModel *>();
        auto *setting = page->property("subtitleSetting").value<SubtitleSettingModel *>();
        QQuickItem *layer = findItem(root, QStringLiteral("subtitleLayer"));
        QQuickItem *box = findItem(root, QStringLiteral("subtitleBox"));
        QVERIFY(controls && subs && setting && layer && box);
        // Colours the clip never shows: a yellow box, the first track blue, the second purple.
        const QRgb yellow = SubTitleStyle::bgColors().at(10).color;
        const QRgb blue = SubTitleStyle::bgColors().at(15).color;
        const QRgb purple = SubTitleStyle::bgColors().at(17).color;
        const auto restore = qScopeGuard([setting] { setting->restoreDefaults(); });
        setting->setBgColorIndex(10);
        setting->setBgOpacityIndex(4);
        setting->setUgColorIndex(19 - 15); // the text colours run backwards
        setting->setOtherColorIndex(19 - 17);
        // Large letters: two tracks of two lines fill the layer at half size.
        setting->setUgSizeIndex(7);
        setting->setOtherSizeIndex(7);

        controls->setHideDelayForTests(600000);
        click(window.get(), findItem(root, QStringLiteral("playerMini")));
        QTRY_COMPARE(window->size(), QSize(300, 200));
        QTRY_VERIFY(!findItem(root, QStringLiteral("playerControlBar"))->isVisible());
        QTRY_VERIFY(!QQuickTest::qIsPolishScheduled(window.get()));

        // The first cue names the title and the episode over two lines, in both tracks.
        QTRY_VERIFY_WITH_TIMEOUT(subs->loadedCount() == 2 && !subs->texts().value(0).isEmpty()
                                     && !subs->texts().value(1).isEmpty(),
                                 kWaitMs);
        QImage shot;
        QRect boxInk, first, second;

        // A grab between two cues shows no box; take the next one that has both.
        const bool both = QTest::qWaitFor(
            [&] {
                shot = window->grabWindow();
                boxInk = inkOf(shot, yellow);
                first = inkOf(shot, blue);
                second = inkOf(shot, purple);
                return !boxInk.isEmpty() && !first.isEmpty() && !second.isEmpty();
            },
            kWaitMs);
        const QString dir = qEnvironmentVariable("TAMRIX_SHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(shot.save(dir + QStringLiteral("/player-mini-subtitles-measured.png")));
        QVERIFY2(both,
                 qPrintable(QStringLiteral("box %1, first %2, second %3; drawn at %4 in %5, %6")
                                .arg(describe(boxInk), describe(first), describe(second),
                                     describe(box->mapRectToScene(box->property("boxRect").toRectF())),
                                     describe(layer->mapRectToScene(QRectF(0, 0, layer->width(), layer->height()))),
                                     box->property("texts").toStringList().join(u'|'))));

        const QRectF layerRect = layer->mapRectToScene(QRectF(0, 0, layer->width(), layer->height()));
        const QString where = QStringLiteral("layer %1, box %2, first %3, second %4")
                                  .arg(describe(layerRect), describe(boxInk), describe(first), describe(second));
        // The box stands whole inside the layer and the window, with room above its first line.
        QVERIFY2(layerRect.adjusted(-1, -1, 1, 1).contains(QRectF(boxInk)), qPrintable(where));
        QVERIFY2(QRect(QPoint(0, 0), window->size()).contains(boxInk), qPrintable(where));
        QVERIFY2(boxInk.top() < first.top() - 2, qPrintable(where));
        QVERIFY2(boxInk.contains(first) && boxInk.contains(second), qPrintable(where));
        QVERIFY2(first.bottom() < second.top(), qPrintable(where));
        QVERIFY2(second.bottom() < boxInk.bottom() - 2, qPrintable(where));
        // The text shrank with the window.
        QVERIFY(box->property("shownScale").toDouble() <= 0.5);

        // As a viewer sees it, in the default style.
        if (!dir.isEmpty()) {
            setting->restoreDefaults();
            QQuickItem *view = findItem(root, QStringLiteral("playerView"));
            QVERIFY(QTest::qWaitFor(
                [&] {
                    shot = window->grabWindow();
                    return view->property("hasFrame").toBool() && cueSecond(subs->texts().value(0)) >= 3
                        && cueSecond(subs->texts().value(1)) >= 3;
                },
                kWaitMs));
            QVERIFY(shot.save(dir + QStringLiteral("/player-mini-subtitles.png")));
        }
    }
};

int main(int argc, char *argv[])
{
    // The video draws through OpenGL, chosen before the application exists.
    ExtVideo::useOpenGl();
    QGuiApplication app(argc, argv);
    TestMoviePlayerPage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_movieplayerpage.moc"
