// The subtitle box and panel on screen (under Xvfb): two tracks stacked first above second,
// the Uyghur line shaped and joined as Qt lays out the same string, and the panel's restore
// bubble with both answers, and each panel page with its size, title and labels whole inside it.
// With TAMRIX_SHOT_DIR set it also saves the box and each panel page.
#include "UiTestSupport.h"

#include "config/AppFonts.h"
#include "core/LocalStore.h"
#include "core/UtileStore.h"
#include "pages/player/PlayerSubtitleModel.h"
#include "pages/player/SubtitleSettingModel.h"
#include "support/ClientSetup.h"

#include <QFont>
#include <QJsonArray>
#include <QPainter>
#include <QSettings>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace tamrix;
using namespace tamrix::test;

namespace {

const QString kUyghur = QStringLiteral("بۈگۈن ھاۋا بەك ياخشى");

bool isRed(QRgb p)
{
    return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
}
bool isGreen(QRgb p)
{
    return qGreen(p) > 180 && qRed(p) < 90 && qBlue(p) < 90;
}
bool isBlue(QRgb p)
{
    return qBlue(p) > 180 && qRed(p) < 90 && qGreen(p) < 90;
}

// The rows and columns holding pixels of one kind.
QRect inkOf(const QImage &image, bool (*kind)(QRgb))
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (kind(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Qt's own layout of a string in red on black, as wide as the text's ink.
int qtInkWidth(const QString &text, const QString &family, int pixelSize)
{
    QImage image(1000, 120, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    QFont font(family);
    font.setPixelSize(pixelSize);
    p.setFont(font);
    p.setPen(Qt::red);
    p.drawText(image.rect(), Qt::AlignCenter, text);
    p.end();
    return inkOf(image, isRed).width();
}

void saveShot(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("TAMRIX_SHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(image.save(dir + u'/' + name));
}

// The text items under `root` that are shown and say something.
QList<QQuickItem *> visibleTexts(QQuickItem *root)
{
    QList<QQuickItem *> out;
    if (!root->isVisible() || root->opacity() == 0)
        return out;
    if (root->inherits("QQuickText") && !root->property("text").toString().isEmpty())
        out << root;
    for (QQuickItem *child : root->childItems())
        out << visibleTexts(child);
    return out;
}

// The part of an item its clipping views let show, in scene coordinates (those below `top`).
QRectF shownRect(QQuickItem *item, QQuickItem *top)
{
    QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (QQuickItem *up = item->parentItem(); up && up != top; up = up->parentItem()) {
        if (up->clip())
            rect &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
    }
    return rect;
}

} // namespace

class TestSubtitleView : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;

private Q_SLOTS:
    void initTestCase()
    {
        useTestStore();
        AppFonts::install();
        addUiImportPath(m_engine);
    }

    void twoTracksStackAndUyghurStaysJoined()
    {
        const QByteArray body = "color: '#202830'\n"
                                "SubtitleBox { objectName: 'box'; anchors.fill: parent; anchors.margins: 30;"
                                " fontFamily: 'Alkatip Basma'; firstFontSize: 32; otherFontSize: 26;"
                                " firstColor: '#ff0000'; otherColor: '#00ff00'; boxColor: Qt.rgba(0, 0, 0, 0.75);"
                                " texts: ['"
            + kUyghur.toUtf8() + "', 'Trust me 相信我'] }";
        auto window = showInWindow(m_engine, body, QSize(900, 300));
        QVERIFY(window);
        QTest::qWait(50);
        const QImage shot = window->grabWindow();
        saveShot(shot, QStringLiteral("subtitle-box.png"));

        const QRect red = inkOf(shot, isRed);
        const QRect green = inkOf(shot, isGreen);
        QVERIFY(!red.isEmpty() && !green.isEmpty());
        QVERIFY2(red.bottom() < green.top(), "the first track is not above the second");
        // Both centred on the same axis.
        QVERIFY(qAbs(red.center().x() - green.center().x()) <= 3);

        // Joined letters are far narrower than the same letters kept apart; the box's line
        // must be as wide as Qt's own layout of the string (give or take the outline).
        const int joined = qtInkWidth(kUyghur, QStringLiteral("Alkatip Basma"), 32);
        QString apart;
        for (const QChar c : kUyghur)
            apart += c + QChar(0x200C); // zero-width non-joiner
        const int separate = qtInkWidth(apart, QStringLiteral("Alkatip Basma"), 32);
        QVERIFY2(qAbs(separate - joined) > 12, "the check could not tell joined from separate letters");
        QVERIFY2(qAbs(red.width() - joined) <= 4,
                 qPrintable(QStringLiteral("box line %1 px wide, Qt's layout %2 px").arg(red.width()).arg(joined)));
    }

    void shorterTextLeavesNothingBehind()
    {
        // Only the changed part of the layer is painted again: the old, wider box and its
        // letters must still be gone.
        const QByteArray body = "color: '#202830'\n"
                                "SubtitleBox { objectName: 'box'; anchors.fill: parent; anchors.margins: 30;"
                                " fontFamily: 'Alkatip Basma'; firstFontSize: 32; firstColor: '#ff0000';"
                                " boxColor: '#0000ff'; texts: ['"
            + kUyghur.toUtf8() + " " + kUyghur.toUtf8() + "'] }";
        auto window = showInWindow(m_engine, body, QSize(900, 300));
        QVERIFY(window);
        auto *box = window->findChild<QQuickItem *>(QStringLiteral("box"));
        QVERIFY(box);
        QTRY_VERIFY(inkOf(window->grabWindow(), isRed).width() > 300);
        const QRect wide = inkOf(window->grabWindow(), isBlue);

        box->setProperty("texts", QStringList{QStringLiteral("ھە")});
        const QImage shot = window->grabWindow();
        const QRect narrow =
            box->mapRectToScene(box->property("boxRect").toRectF()).toAlignedRect().adjusted(-2, -2, 2, 2);
        QVERIFY2(wide.width() > narrow.width() + 100, "the first box was not wider");
        QVERIFY(!inkOf(shot, isRed).isEmpty());
        QVERIFY2(narrow.contains(inkOf(shot, isRed)), "letters of the old text left on screen");
        QVERIFY2(narrow.contains(inkOf(shot, isBlue)), "part of the old box left on screen");
    }

    void everySizeChangeLaysTheBoxOutAgain()
    {
        // Two tracks of two lines each; the item's height alone changes.
        const QByteArray body = "SubtitleBox { objectName: 'box'; width: 500; height: 300;"
                                " fontFamily: 'Alkatip Basma'; firstFontSize: 26; otherFontSize: 22;"
                                " texts: ['"
            + kUyghur.toUtf8() + "\\n" + kUyghur.toUtf8() + "', 'Trust me\\nSee you'] }";
        auto window = showInWindow(m_engine, body, QSize(500, 300));
        QVERIFY(window);
        auto *box = window->findChild<QQuickItem *>(QStringLiteral("box"));
        QVERIFY(box);
        const auto rect = [box] { return box->property("boxRect").toRectF(); };
        const auto scale = [box] { return box->property("shownScale").toDouble(); };
        QCOMPARE(rect().bottom(), 300.0);
        QCOMPARE(scale(), 1.0);
        const double natural = rect().height();
        QVERIFY(natural > 100);

        // Lower, still room: the box follows the bottom edge at its own size.
        box->setHeight(natural + 20);
        QCOMPARE(rect().bottom(), natural + 20);
        QCOMPARE(rect().height(), natural);
        // Too low: the text shrinks until both tracks fit whole.
        box->setHeight(natural / 2);
        QVERIFY2(rect().top() >= 0 && qFuzzyCompare(rect().bottom(), natural / 2),
                 qPrintable(QStringLiteral("%1 to %2").arg(rect().top()).arg(rect().bottom())));
        QVERIFY(scale() < 1);
        // Room again: full size.
        box->setHeight(300);
        QCOMPARE(scale(), 1.0);
        QCOMPARE(rect().height(), natural);
        // The mini window's own scale halves the text.
        box->setProperty("textScale", 0.5);
        QVERIFY(rect().height() < natural * 0.6);
        QCOMPARE(rect().bottom(), 300.0);
    }

    void panelPagesAndRestoreBubble()
    {
        LocalStore::settings().remove(QStringLiteral("subtitle_setting_data"));
        const QByteArray body =
            "color: '#202830'\n"
            "PlayerControlsModel { id: controls }\n"
            "PlayerSubtitleModel { id: subs; objectName: 'subs' }\n"
            "SubtitleSettingModel { id: setting; objectName: 'setting' }\n"
            "Item { anchors.fill: parent; LayoutMirroring.enabled: true; LayoutMirroring.childrenInherit: true\n"
            " PlayerSubtitlePanel { objectName: 'panel'; x: 20; y: 20;"
            " controls: controls; subtitles: subs; setting: setting } }";
        auto window = showInWindow(m_engine, body, QSize(380, 440));
        QVERIFY(window);
        auto *subs = window->findChild<PlayerSubtitleModel *>(QStringLiteral("subs"));
        auto *setting = window->findChild<SubtitleSettingModel *>(QStringLiteral("setting"));
        QVERIFY(subs && setting);
        QJsonArray list;
        const QStringList labels{QStringLiteral("ئۇيغۇرچە"), QStringLiteral("中文"), QStringLiteral("English")};
        for (int i = 0; i < labels.size(); ++i) // no "url": nothing is downloaded
            list.append(QJsonObject{{QStringLiteral("id"), i + 1},
                                    {QStringLiteral("is_mt"), i == 2 ? 1 : 0},
                                    {QStringLiteral("lang_label"), labels.at(i)}});
        subs->applyTrackList(QJsonObject{{QStringLiteral("list"), list}});
        setting->setUgColorIndex(10);

        // Each page: its own content, its own size, its title, and every label whole and
        // inside the panel (what scrolls counts where its view shows it).
        QQuickItem *panel = findItem(window->contentItem(), QStringLiteral("panel"));
        QVERIFY(panel);
        struct Page
        {
            const char *name;
            double height;
            QString title;
        };
        const Page pages[] = {
            {"subtitleHomePage", 206, QStringLiteral("فىلىم خېتى")},
            {"subtitleLangPage", 226, QStringLiteral("يېپىق خەت - تىل تاللايمەن")},
            {"subtitleStylePage", 380, QStringLiteral("فىلىم خېتى تەڭشىكى")},
            {"subtitleEditorPage3", 240, QStringLiteral("تەگلىك")},
            {"subtitleEditorPage4", 240, QStringLiteral("خەت چوڭلۇقى")},
            {"subtitleEditorPage5", 240, QStringLiteral("خەت رەڭگى")},
            {"subtitleEditorPage6", 240, QStringLiteral("خەت شەكلى")},
        };
        for (int page = 0; page <= 6; ++page) {
            setting->setSettingPage(page);
            const Page &want = pages[page];
            QQuickItem *content = nullptr;
            QTRY_VERIFY2((content = findItem(panel, QString::fromLatin1(want.name))) && content->isVisible(),
                         want.name);
            QTRY_VERIFY(!QQuickTest::qIsPolishScheduled(window.get()));
            QCOMPARE(panel->width(), 340.0);
            QCOMPARE(panel->height(), want.height);
            const QRectF inside =
                panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height())).adjusted(-1, -1, 1, 1);
            QStringList labels;
            for (QQuickItem *text : visibleTexts(content)) {
                const QString label = text->property("text").toString();
                labels << label;
                const QRectF shown = shownRect(text, panel);
                QVERIFY2(shown.isEmpty() || inside.contains(shown),
                         qPrintable(QStringLiteral("page %1: \"%2\" outside the panel").arg(page).arg(label)));
                QVERIFY2(!text->property("truncated").toBool(),
                         qPrintable(QStringLiteral("page %1: \"%2\" cut short").arg(page).arg(label)));
            }
            QVERIFY2(labels.contains(want.title),
                     qPrintable(QStringLiteral("page %1: %2").arg(page).arg(labels.join(u'|'))));
            saveShot(window->grabWindow(), QStringLiteral("subtitle-panel-%1.png").arg(page));
        }

        // Restore defaults: "ياق" keeps the choice, "ھەئە" brings the defaults back.
        setting->setSettingPage(2);
        QTest::qWait(50);
        QQuickItem *root = window->contentItem();
        QQuickItem *restore = findItem(root, QStringLiteral("styleRestore"));
        QVERIFY(restore);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(restore));
        QQuickItem *no = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (no = findItem(root, QStringLiteral("restoreNo"))) && no->isVisible(); }));
        QTest::qWait(250); // the bubble's opening transition
        saveShot(window->grabWindow(), QStringLiteral("subtitle-panel-2-restore.png"));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(no));
        QTRY_VERIFY(!findItem(root, QStringLiteral("restoreNo"))
                    || !findItem(root, QStringLiteral("restoreNo"))->isVisible());
        QCOMPARE(setting->ugColorIndex(), 10);

        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(restore));
        QQuickItem *yes = nullptr;
        QVERIFY(
            QTest::qWaitFor([&] { return (yes = findItem(root, QStringLiteral("restoreYes"))) && yes->isVisible(); }));
        QTest::qWait(250);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(yes));
        QTRY_COMPARE(setting->subtitleStyle(), SubTitleStyle{});
        QCOMPARE(Utile::getSubtitleSetting(), SubTitleStyle{});
    }
};

QTEST_MAIN(TestSubtitleView)
#include "tst_subtitleview.moc"
