// The detail page offscreen against the real reference service: a series with its banner,
// episode chips and sections, the two dialogs, a collection's groups, and the not-found view.
#include "UiTestSupport.h"

#include "config/AppFonts.h"
#include "core/AppState.h"
#include "core/UtileStore.h"
#include "devservice/AccountKit.h"
#include "model/UserModel.h"
#include "router/AppRoter.h"
#include "window/ImageNetworkFactory.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <memory>

using namespace tamrix;

namespace {

using tamrix::test::itemsNamed;

QQuickItem *itemNamed(QQuickItem *root, const QString &name)
{
    return itemsNamed(root, name).value(0);
}

// Texts of the visible items of that name, in tree order.
QStringList visibleTexts(QQuickItem *root, const QString &name)
{
    QStringList out;
    for (QQuickItem *item : itemsNamed(root, name)) {
        if (item->isVisible())
            out << item->property("text").toString();
    }
    return out;
}

// The content is placed: no polish pending, the sections below the banner and the
// section headers one under the other.
bool laidOut(QQuickItem *root)
{
    if (QQuickTest::qIsPolishScheduled(root->window()))
        return false;
    QQuickItem *content = itemNamed(root, QStringLiteral("detailContent"));
    if (!content || !content->isVisible())
        return true;
    QQuickItem *banner = itemNamed(root, QStringLiteral("detailBanner"));
    QQuickItem *sections = itemNamed(root, QStringLiteral("detailSections"));
    if (sections->mapToScene(QPointF()).y() < banner->mapToScene(QPointF(0, banner->height())).y())
        return false;
    qreal last = -1;
    for (QQuickItem *title : itemsNamed(root, QStringLiteral("deviderTitle"))) {
        if (!title->isVisible())
            continue;
        const qreal y = title->mapToScene(QPointF()).y();
        if (y <= last)
            return false;
        last = y;
    }
    return true;
}

QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

class TestMovieDetailPage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    test::DevServiceProcess m_service;
    ImageNetworkFactory m_factory;
    std::unique_ptr<QQmlEngine> m_engine;

    std::unique_ptr<QQuickWindow> open(const QString &route)
    {
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick\nimport Tamrix.Ui\nWindow { width: 1070; height: 720; visible: true\n"
                          "MovieDetailPage { objectName: \"page\"; anchors.fill: parent; route: \""
                              + route.toUtf8() + "\" } }",
                          QUrl(QStringLiteral("qrc:/test/Window.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
        if (!window) {
            qWarning() << component.errors();
            return {};
        }
        QQuickItem *page = itemNamed(window->contentItem(), QStringLiteral("page"));
        if (!page || !QTest::qWaitForWindowExposed(window.get())
            || !QTest::qWaitFor([page] { return page->property("loaded").toBool(); }, 20000))
            return {};
        // Nested rows and columns settle over a few polish passes once the content shows.
        if (!QTest::qWaitFor([&window] { return laidOut(window->contentItem()); }, 5000))
            return {};
        return window;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
        test::useTestStore();
        AppFonts::install();
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
        m_service.pointClientHere();
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->setNetworkAccessManagerFactory(&m_factory);
        test::addUiImportPath(*m_engine);
    }

    void init()
    {
        AppState::reset();
        AppRoter::router()->reset();
    }

    void seriesShowsBannerEpisodesAndSections()
    {
        auto window = open(QStringLiteral("/movieDetail?id=1"));
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QVERIFY(itemNamed(root, "detailContent")->isVisible());
        QVERIFY(!itemNamed(root, "notFound")->isVisible());
        QVERIFY(!itemNamed(root, "detailLoading")->isVisible());
        QCOMPARE(itemNamed(root, "barTitle")->property("text").toString(), QStringLiteral("فىلىم تەپسىلاتى"));
        QCOMPARE(itemNamed(root, "detailName")->property("text").toString(), QStringLiteral("يىپەك يولىدىكى كارۋان"));
        QVERIFY(itemNamed(root, "playButton")->isVisible());
        QCOMPARE(itemNamed(root, "playText")->property("text").toString(), QStringLiteral("كۆرىمەن"));
        QCOMPARE(itemNamed(root, "favouriteText")->property("text").toString(), QStringLiteral("قوشىمەن"));
        // One chip per tag text.
        const QStringList tags =
            itemNamed(root, "page")->property("model").value<QObject *>()->property("tags").toStringList();
        QVERIFY(!tags.isEmpty());
        QCOMPARE(itemsNamed(root, "detailTag").size(), tags.size());
        QVERIFY(itemNamed(root, "detailRating")->isVisible());

        // Right to left: the poster at the right, the play button right of the favourite.
        QQuickItem *poster = itemNamed(root, "detailPoster");
        QVERIFY(centreOf(poster).x() > 535);
        QVERIFY(centreOf(itemNamed(root, "playButton")).x() > centreOf(itemNamed(root, "favouriteButton")).x());

        QCOMPARE(visibleTexts(root, "deviderTitle"), (QStringList{"قىسىم", "ئاكتيورلار", "تەۋسىيە", "توپلام"}));
        QCOMPARE(itemNamed(root, "episodeSummary")->property("text").toString(), QStringLiteral(" 10 قىسىم تامام"));
        const QStringList chips = visibleTexts(root, "episodeChipText");
        QVERIFY(chips.size() >= 5);
        QCOMPARE(chips.first(), QStringLiteral("1-قىسىم"));
        // The chosen episode (1) has the gold edge, the others not.
        const QList<QQuickItem *> boxes = itemsNamed(root, "episodeChip");
        QCOMPARE(boxes.at(0)->property("border").value<QObject *>()->property("color").value<QColor>(),
                 QColor("#F5C618"));
        QVERIFY(boxes.at(1)->property("border").value<QObject *>()->property("color").value<QColor>()
                != QColor("#F5C618"));
        QVERIFY(itemNamed(root, "collectionBanner")->isVisible());
    }

    void dialogsOpenFromTheBannerAndTheHeader()
    {
        auto window = open(QStringLiteral("/movieDetail?id=1"));
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QObject *page = itemNamed(root, "page");
        QObject *description = page->findChild<QObject *>(QStringLiteral("descriptionDialog"));
        QObject *episodes = page->findChild<QObject *>(QStringLiteral("episodeDialog"));
        QVERIFY(description && episodes);

        QQuickItem *shortText = itemNamed(root, "detailDescription");
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(shortText));
        QTRY_VERIFY(description->property("visible").toBool());
        QQuickItem *full = itemNamed(window->contentItem(), "descriptionFull");
        QVERIFY(full);
        QVERIFY(full->property("text").toString().startsWith(QStringLiteral("    بىر كارۋانباشى")));
        const qreal width = description->property("width").toReal();
        QVERIFY(width >= 400 && width <= 1000);
        QVERIFY(description->property("height").toReal() <= 820);
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          centreOf(itemNamed(window->contentItem(), "descriptionClose")));
        QTRY_VERIFY(!description->property("visible").toBool());

        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(itemNamed(root, "deviderAll")));
        QTRY_VERIFY(episodes->property("visible").toBool());
        QTRY_COMPARE(visibleTexts(itemNamed(window->contentItem(), "episodeGrid"), "episodeChipText").size(), 10);
        // The dialog grows to its rows once they are laid out, up to 620.
        QTRY_VERIFY(episodes->property("height").toReal() > 150);
        QVERIFY(episodes->property("height").toReal() <= 620);

        // A chip in the dialog closes it and plays that episode.
        UserModel member;
        member.id = 10001;
        AppState::setCurrentUser(member);
        QSignalSpy pushed(AppRoter::router(), &AppRoter::pushed);
        QQuickItem *chip = itemsNamed(itemNamed(window->contentItem(), "episodeGrid"), "episodeChip").at(6);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(chip));
        QCOMPARE(pushed.count(), 1);
        QCOMPARE(pushed.at(0).at(0).toString(), QStringLiteral("/player?id=1&curKisimIndex=7"));
        QTRY_VERIFY(!episodes->property("visible").toBool());
    }

    void collectionShowsItsGroups()
    {
        auto window = open(QStringLiteral("/movieDetail?id=501&isToplam=1"));
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QCOMPARE(itemNamed(root, "detailName")->property("text").toString(), QStringLiteral("يىپەك يولى توپلىمى"));
        QVERIFY(!itemNamed(root, "playButton")->isVisible());
        QVERIFY(!itemNamed(root, "detailTagLine")->isVisible());
        QCOMPARE(visibleTexts(root, "deviderTitle"), (QStringList{"تىياتىر", "كىنو"}));
        QTRY_COMPARE(visibleTexts(root, "posterName").size(), 3);
    }

    void missingTitleShowsTheNotFoundView()
    {
        AppRoter::router()->push(QStringLiteral("/movieDetail?id=0"));
        auto window = open(QStringLiteral("/movieDetail?id=0"));
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QVERIFY(itemNamed(root, "notFound")->isVisible());
        QVERIFY(!itemNamed(root, "detailContent")->isVisible());
        QCOMPARE(itemNamed(root, "notFoundText")->property("text").toString(), QStringLiteral("بۇ فىلىم تېپىلمىدى"));
        QSignalSpy popped(AppRoter::router(), &AppRoter::popped);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(itemNamed(root, "notFoundBack")));
        QCOMPARE(popped.count(), 1);
    }
};

QTEST_MAIN(TestMovieDetailPage)
#include "tst_moviedetailpage.moc"
