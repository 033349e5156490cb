// The blocked-account notice: how it reads the server's data, and its button quitting.
#include "UiTestSupport.h"

#include "dialogs/BlackNoticeModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace tamrix;
using tamrix::test::findItem;

class TestBlackNotice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsInOrderUntilTheFirstBadValue_data()
    {
        QTest::addColumn<QVariantMap>("data");
        QTest::addColumn<QStringList>("texts"); // title, reason, btn_text, icon
        const QVariantMap full{{"title", "t"}, {"reason", "r"}, {"btn_text", "b"}, {"icon", "i.png"}};
        QTest::newRow("all texts") << full << QStringList{"t", "r", "b", "i.png"};
        QVariantMap noReason = full;
        noReason.remove("reason");
        QTest::newRow("missing reason: it and all after it empty") << noReason << QStringList{"t", "", "", ""};
        QVariantMap numberButton = full;
        // A QVariant holding 3 could be converted to "3"; the empty result shows that read() goes
        // by the stored type. The valid icon after it is lost as well.
        numberButton.insert("btn_text", 3);
        QTest::newRow("a number is not a text") << numberButton << QStringList{"t", "r", "", ""};
        QVariantMap nullTitle = full;
        nullTitle.insert("title", QVariant::fromValue(nullptr));
        QTest::newRow("null title: nothing") << nullTitle << QStringList{"", "", "", ""};
        QVariantMap noIcon = full;
        noIcon.remove("icon");
        QTest::newRow("no icon: only the icon empty") << noIcon << QStringList{"t", "r", "b", ""};
        QTest::newRow("empty data") << QVariantMap{} << QStringList{"", "", "", ""};
    }
    void readsInOrderUntilTheFirstBadValue()
    {
        QFETCH(QVariantMap, data);
        QFETCH(QStringList, texts);
        const BlackNoticeModel::Texts read = BlackNoticeModel::read(data);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((QStringList{read.title, read.reason, read.btnText, read.icon}), texts);
    }

    void showsTheNoticeAndItsButtonQuitsWithZero()
    {
        QQmlEngine engine;
        test::addUiImportPath(engine);
        const std::unique_ptr<QQuickWindow> window = test::showInWindow(
            engine,
            "BlackNoticeContiner { dialogArgs: ({ data: { title: \"ئاكونتىڭىز چەكلەندى\", reason: \"سەۋەب\","
            " btn_text: \"بىلدىم\", icon: \"\" } }) }");
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QCOMPARE(findItem(root, "blackNoticeTitle")->property("text").toString(),
                 QStringLiteral("ئاكونتىڭىز چەكلەندى"));
        QCOMPARE(findItem(root, "blackNoticeReason")->property("text").toString(), QStringLiteral("سەۋەب"));

        // Starts at -1 so that a click that never reaches the handler fails the comparison with 0.
        int status = -1;
        BlackNoticeModel::setQuitHandlerForTests([&status](int code) { status = code; });
        QQuickItem *button = findItem(root, "blackNoticeButton");
        QVERIFY(button);
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
        // Cleared before the comparison, because a failing QCOMPARE returns at once and the
        // handler refers to the local status.
        BlackNoticeModel::setQuitHandlerForTests({});
        QCOMPARE(status, 0);
    }
};

QTEST_MAIN(TestBlackNotice)
#include "tst_blacknotice.moc"
