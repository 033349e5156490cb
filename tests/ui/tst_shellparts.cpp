// The shell's shared parts as the screens use them: icons, pictures, toasts, scale, frames.
#include "UiTestSupport.h"

#include "config/AppFonts.h"
#include "config/IconFont.h"
#include "config/ScreenScale.h"
#include "window/ImageActivity.h"
#include "window/NetImageView.h"
#include "window/Toast.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestShellParts : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQuickItem> load(QQmlEngine &engine, const QByteArray &qml)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/Probe.qml")));
        std::unique_ptr<QObject> object(component.create());
        if (!object) {
            qWarning() << component.errors();
            return {};
        }
        return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem *>(object.release()));
    }

private Q_SLOTS:
    void initTestCase() { tamrix::AppFonts::install(); }

    void iconNamesResolveToGlyphs_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *n :
             {"home",     "filmstrip", "television",   "microphone",    "emoticon", "view-grid",  "inbox",
              "magnify",  "play",      "chevron-left", "chevron-right", "star",     "plus",       "check-circle",
              "bookmark", "arrow-up",  "refresh",      "alert-circle",  "close",    "arrow-left", "minus"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void iconNamesResolveToGlyphs()
    {
        QFETCH(QString, name);
        const QString glyph = tamrix::IconFont::glyph(name);
        QCOMPARE(glyph.toUcs4().size(), 1);
        // Material Design Icons live in the private use area.
        QVERIFY(glyph.toUcs4().first() >= 0xF000);
        QVERIFY(QFontMetrics(QFont(tamrix::IconFont::instance()->family())).inFontUcs4(glyph.toUcs4().first()));
    }

    void unknownIconIsEmpty() { QCOMPARE(tamrix::IconFont::glyph(QStringLiteral("no-such-icon")), QString()); }

    void screenFamiliesMapToBundledFonts_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("family");
        QTest::newRow("body") << "ALKATIPBasmaTom"
                              << "UKIJ Tuz Tom";
        QTest::newRow("titles") << "ZomriKitabBold"
                                << "UKIJ Tuz Kitab";
        QTest::newRow("regular") << "ZomriKitabRegular"
                                 << "UKIJ Tuz";
        QTest::newRow("sansm") << "sansm"
                               << "DejaVu Sans";
        QTest::newRow("Halvetica") << "Halvetica"
                                   << "DejaVu Sans";
    }
    void screenFamiliesMapToBundledFonts()
    {
        QFETCH(QString, asked);
        QFETCH(QString, family);
        QCOMPARE(QFontInfo(QFont(asked)).family(), family);
    }

    void iconTakesItsSize()
    {
        QQmlEngine engine;
        tamrix::test::addUiImportPath(engine);
        auto item = load(engine, "import QtQuick\nimport Tamrix.Ui\nIcon { name: \"home\"; size: 18 }");
        QVERIFY(item);
        QCOMPARE(item->implicitWidth(), 18.0);
        QCOMPARE(item->implicitHeight(), 18.0);
    }

    void emptyAddressKeepsItsBox_data()
    {
        QTest::addColumn<QByteArray>("props");
        QTest::newRow("plain") << QByteArray("width: 120; height: 80");
        QTest::newRow("with padding and radius") << QByteArray("width: 120; height: 80; padding: 6; radius: 10");
    }
    void emptyAddressKeepsItsBox()
    {
        QFETCH(QByteArray, props);
        QQmlEngine engine;
        tamrix::test::addUiImportPath(engine);
        const int before = tamrix::ImageActivity::instance()->pending();
        auto item = load(engine,
                         "import QtQuick\nimport Tamrix.Ui\nItem { width: 400; height: 400\n"
                         "NetImage { objectName: \"pic\"; src: \"\"; "
                             + props + " } }");
        QVERIFY(item);
        auto *pic = item->findChild<QQuickItem *>(QStringLiteral("pic"));
        QVERIFY(pic);
        QCOMPARE(pic->width(), 120.0);
        QCOMPARE(pic->height(), 80.0);
        QCOMPARE(tamrix::ImageActivity::instance()->pending(), before);
        QVERIFY(pic->property("failed").toBool());
    }

    void emptyAddressShowsFallback()
    {
        QQmlEngine engine;
        tamrix::test::addUiImportPath(engine);
        auto item = load(engine,
                         "import QtQuick\nimport Tamrix.Ui\nNetImage { width: 60; height: 60; src: \"\"\n"
                         "fallback: Component { Rectangle { objectName: \"fb\" } } }");
        QVERIFY(item);
        QTRY_VERIFY(item->findChild<QQuickItem *>(QStringLiteral("fb")));
    }

    void decodeAtShownSize_data()
    {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<int>("fill");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("crop covers the box") << QSize(1000, 500) << QSizeF(100, 100) << 2 << QSize(200, 100);
        QTest::newRow("fit stays inside") << QSize(1000, 500) << QSizeF(100, 100) << 1 << QSize(100, 50);
        QTest::newRow("stretch takes the box") << QSize(1000, 500) << QSizeF(100, 100) << 0 << QSize(100, 100);
        QTest::newRow("never enlarged") << QSize(50, 40) << QSizeF(300, 300) << 2 << QSize(50, 40);
        QTest::newRow("no box yet") << QSize(640, 480) << QSizeF(0, 0) << 2 << QSize(640, 480);
    }
    void decodeAtShownSize()
    {
        QFETCH(QSize, natural);
        QFETCH(QSizeF, box);
        QFETCH(int, fill);
        QFETCH(QSize, expected);
        QCOMPARE(tamrix::NetImageView::decodeSize(natural, box, fill), expected);
    }

    void toastCarriesTextAndPlace()
    {
        auto *toast = tamrix::Toast::instance();
        QSignalSpy spy(toast, &tamrix::Toast::shown);
        toast->show(QStringLiteral("ساقلاندى"), 3.0);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("ساقلاندى"));
        QCOMPARE(spy.at(0).at(1).toReal(), 1.0); // beyond the bottom edge is the bottom edge
        QCOMPARE(spy.at(0).at(2).toInt(), 1500);
    }

    void scaleFollowsWindowWidth()
    {
        auto *scale = tamrix::ScreenScale::instance();
        QSignalSpy spy(scale, &tamrix::ScreenScale::factorChanged);
        scale->setWindowWidth(1605);
        QCOMPARE(scale->factor(), 1.5);
        QCOMPARE(scale->dp(20), 30.0);
        QCOMPARE(spy.count(), 1);
        scale->setWindowWidth(1070);
        QCOMPARE(scale->factor(), 1.0);
    }

    void framesHoldTheirContent_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::newRow("FluentApp") << QByteArray("FluentApp { width: 300; height: 200; barHeight: 30\n"
                                                 "bar: Component { Item { objectName: \"bar\" } }\n"
                                                 "Item { objectName: \"body\"; anchors.fill: parent } }");
        QTest::newRow("WindowBarContiner") << QByteArray("WindowBarContiner { width: 300; height: 200\n"
                                                         "Item { objectName: \"body\"; anchors.fill: parent } }");
        QTest::newRow("UnversalWindow") << QByteArray("UnversalWindow { width: 300; height: 200\n"
                                                      "Item { objectName: \"body\"; anchors.fill: parent } }");
    }
    void framesHoldTheirContent()
    {
        QFETCH(QByteArray, qml);
        QQmlEngine engine;
        tamrix::test::addUiImportPath(engine);
        auto item = load(engine, "import QtQuick\nimport Tamrix.Ui\n" + qml);
        QVERIFY(item);
        auto *body = item->findChild<QQuickItem *>(QStringLiteral("body"));
        QVERIFY(body);
        QCOMPARE(body->width(), 300.0);
        QCOMPARE(body->height(), 200.0);
        if (auto *bar = item->findChild<QQuickItem *>(QStringLiteral("bar")))
            QCOMPARE(bar->parentItem()->height(), 30.0);
    }

    void loadingAnimationLoads()
    {
        QQmlEngine engine;
        tamrix::test::addUiImportPath(engine);
        auto item = load(engine, "import QtQuick\nimport Tamrix.Ui\nDiyLoading {}");
        QVERIFY(item);
        QCOMPARE(item->implicitWidth(), 60.0);
    }
};

QTEST_MAIN(TestShellParts)
#include "tst_shellparts.moc"
