// The sign-in and customer-service dialogs offscreen against the reference service: the
// three modes and their texts, the mode buttons, the input boxes, the masked password, the
// QR picture, how the view ends; which customer-service picture the configuration names.
#include "UiTestSupport.h"

#include "config/AppSession.h"
#include "core/AppState.h"
#include "core/UtileStore.h"
#include "devservice/AccountKit.h"
#include "dialogs/LoginContinerModel.h"
#include "dialogs/QrContinerModel.h"
#include "model/AppConfigData.h"
#include "router/AppRoter.h"
#include "services/AppConfigModel.h"
#include "support/PageView.h"

#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tamrix;
using tamrix::test::centreOf;
using tamrix::test::findItem;
using tamrix::test::itemsNamed;

namespace {

// Sends one key press and release per character to the window, so the text lands in whichever item
// holds the active focus. Call forceActiveFocus() on the input box first. toLatin1() turns a
// character outside Latin-1 into 0, so only Latin letters and digits suit.
void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// Builds a configuration with nothing but customerInfo filled in. The entries go in unchecked,
// which lets a test row hand over malformed ones, such as a bare number in place of an object.
AppConfigData configWithCustomerInfo(const QJsonArray &entries)
{
    Config config;
    config.customerInfo = entries;
    AppConfigData data;
    data.config = config;
    return data;
}

} // namespace

// One PageView serves all tests: initTestCase starts it and cleanupTestCase drops its engine. Each
// dialog test gets a window of its own from show(), while the configuration and the router are
// shared by the process and are put back by init().
class TestLoginView : public QObject
{
    Q_OBJECT

    test::PageView m_view;

    // Wraps the type name in a small piece of QML, so "LoginContiner" becomes an object of that
    // type that fills the window and is named "dialog", the name by which the tests find it. The
    // caller owns the window and must keep it alive for as long as it uses items found in it.
    std::unique_ptr<QQuickWindow> show(const QString &dialog)
    {
        return m_view.show((dialog + QStringLiteral(" { objectName: \"dialog\"; anchors.fill: parent }")).toUtf8(),
                           {400, 520});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // An empty text means success. A failure here makes Qt Test skip all the test functions,
        // so they may rely on a started view.
        const QString error = m_view.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void init()
    {
        // Runs before each data row as well as before each plain test. customerServicePicture
        // leaves its configuration set, while its "no configuration" row and customerServiceDialog
        // need none to be there.
        AppState::setCurrentConfig(std::nullopt);
        AppRoter::router()->reset();
    }

    void cleanupTestCase()
    {
        // The last test may have left a configuration behind, since init() clears it only before a
        // test and not after one.
        AppState::setCurrentConfig(std::nullopt);
        m_view.dropEngine();
    }

    void modesAndTheirTexts()
    {
        auto window = show(QStringLiteral("LoginContiner"));
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QQuickItem *dialog = findItem(root, QStringLiteral("dialog"));
        // The dialog's own preferred size, which does not depend on the window. show() opens a
        // window of the same 400 by 520.
        QCOMPARE(dialog->implicitWidth(), 400.0);
        QCOMPARE(dialog->implicitHeight(), 520.0);
        // The model is reached through the dialog's property, so the test watches the same object
        // the view is bound to. The cast gives null if the property holds another type, hence the
        // check before any use.
        auto *login = qvariant_cast<LoginContinerModel *>(dialog->property("controller"));
        QVERIFY(login);

        QCOMPARE(findItem(root, QStringLiteral("loginTitle"))->property("text").toString(), QStringLiteral("كىرىش"));
        // The comparison covers the order too: QR first, then password, then SMS, matching
        // modeButton0 and modeButton1 used further down.
        QStringList modeTexts;
        for (QQuickItem *text : itemsNamed(root, QStringLiteral("modeText")))
            modeTexts << text->property("text").toString();
        QCOMPARE(
            modeTexts,
            (QStringList{QStringLiteral("ئۈندىدار"), QStringLiteral("مەخپىي نۇمۇر"), QStringLiteral("قىسقا ئۇچۇر")}));

        QQuickItem *qrView = findItem(root, QStringLiteral("qrView"));
        QQuickItem *passwordView = findItem(root, QStringLiteral("passwordView"));
        QQuickItem *smsView = findItem(root, QStringLiteral("smsView"));
        // One view shows at a time, and a freshly opened dialog starts with the QR one.
        QVERIFY(qrView->isVisible() && !passwordView->isVisible() && !smsView->isVisible());

        // QR: the ticket's picture in the grey panel.
        QQuickItem *panel = findItem(root, QStringLiteral("qrPanel"));
        QCOMPARE(panel->size(), QSizeF(280, 280));
        QCOMPARE(panel->property("color").value<QColor>(), QColor(0x48, 0x46, 0x44));
        QCOMPARE(findItem(root, QStringLiteral("qrHint"))->property("text").toString(),
                 QStringLiteral("ئۈندىداردا سىكانېرلاڭ"));
        // Two waits are needed, because the address arrives first and the picture is loaded from
        // it afterwards. Both run the event loop while they wait, for up to 20 seconds each, and
        // go on as soon as the condition holds.
        QTRY_VERIFY_WITH_TIMEOUT(!login->qrImageUrl().isEmpty(), 20000);
        QQuickItem *image = findItem(root, QStringLiteral("qrImage"));
        QCOMPARE(image->property("src").toString(), login->qrImageUrl());
        QTRY_VERIFY_WITH_TIMEOUT(image->property("ready").toBool(), 20000);

        // The mode buttons switch the view; the current one is the blue one.
        QQuickItem *passwordButton = findItem(root, QStringLiteral("modeButton1"));
        // A real click at the button's centre, rather than a call to the model, also proves that
        // the button is reachable and not covered by another item.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(passwordButton));
        QCOMPARE(login->mode(), int(LoginContinerModel::PasswordMode));
        QVERIFY(!qrView->isVisible() && passwordView->isVisible() && !smsView->isVisible());
        // The current mode is told by opacity: its button has alpha 255 and the first one, no
        // longer current, drops to 0. The hue itself is not compared.
        QVERIFY(passwordButton->property("color").value<QColor>().alpha() == 255);
        QCOMPARE(findItem(root, QStringLiteral("modeButton0"))->property("color").value<QColor>().alpha(), 0);
        // Right to left: the first mode sits at the right.
        QVERIFY(findItem(root, QStringLiteral("modeButton0"))->mapToScene(QPointF()).x()
                > passwordButton->mapToScene(QPointF()).x());

        QQuickItem *phone = findItem(root, QStringLiteral("passwordPhone"));
        QQuickItem *password = findItem(root, QStringLiteral("passwordInput"));
        QCOMPARE(phone->property("placeholderText").toString(), QStringLiteral("تېلىفۇن نۇمۇرىڭىزنى كىرگۈزۈڭ"));
        QCOMPARE(password->property("placeholderText").toString(), QStringLiteral("مەخپىي نۇمۇرىڭىزنى كىرگۈزۈڭ"));
        // This is the face of the empty box, which shows the placeholder. Once text is typed the
        // same box changes to another face, size and spacing, so these checks must come before the
        // typing.
        QCOMPARE(phone->property("font").value<QFont>().family(), QStringLiteral("ALKATIPBasmaTom"));
        QCOMPARE(phone->property("font").value<QFont>().pixelSize(), 16);
        QCOMPARE(findItem(root, QStringLiteral("passwordLogin"))->property("text").toString(),
                 QStringLiteral("كىرىمەن"));
        QCOMPARE(findItem(root, QStringLiteral("registerButton"))->property("text").toString(),
                 QStringLiteral("تىزىملىتىمەن"));

        // Typed text reaches the model, in the Latin face.
        phone->forceActiveFocus();
        typeText(window.get(), QStringLiteral("13800000001"));
        QCOMPARE(login->phone(), QStringLiteral("13800000001"));
        // The font is read again because the value taken from a property is a copy and does not
        // follow later changes.
        const QFont typed = phone->property("font").value<QFont>();
        QCOMPARE(typed.family(), QStringLiteral("halvetica"));
        QCOMPARE(typed.pixelSize(), 22);
        QCOMPARE(typed.letterSpacing(), 1.0);

        // The password is masked with "*" except while the peek button is held.
        password->forceActiveFocus();
        typeText(window.get(), QStringLiteral("secret1"));
        QCOMPARE(login->password(), QStringLiteral("secret1"));
        QCOMPARE(password->property("echoMode").toInt(), 2); // TextInput.Password
        QCOMPARE(password->property("passwordCharacter").toString(), QStringLiteral("*"));
        // One star per character: "secret1" has seven letters, so seven stars are shown while the
        // model holds the plain text.
        QCOMPARE(password->property("displayText").toString(), QStringLiteral("*******"));
        const QPoint peek = centreOf(findItem(root, QStringLiteral("passwordPeek")));
        // Press and release are sent separately so that the text can be checked in between. A
        // mouseClick would have let go of the button before the comparison.
        QTest::mousePress(window.get(), Qt::LeftButton, {}, peek);
        QCOMPARE(password->property("displayText").toString(), QStringLiteral("secret1"));
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, peek);
        QCOMPARE(password->property("displayText").toString(), QStringLiteral("*******"));

        // Register leads to the SMS mode, which keeps the number.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(findItem(root, QStringLiteral("registerButton"))));
        QCOMPARE(login->mode(), int(LoginContinerModel::SmsMode));
        QVERIFY(!passwordView->isVisible() && smsView->isVisible());
        // Nothing was typed into this box. The number comes from the password mode, so both boxes
        // must show the same phone value.
        QCOMPARE(findItem(root, QStringLiteral("smsPhone"))->property("text").toString(),
                 QStringLiteral("13800000001"));
        QQuickItem *code = findItem(root, QStringLiteral("smsCode"));
        // The space at the end belongs to the expected text, as the comparison is exact.
        QCOMPARE(code->property("placeholderText").toString(), QStringLiteral("تەستىق كودنى كىرگۈزۈڭ "));
        QCOMPARE(findItem(root, QStringLiteral("smsSend"))->width(), 110.0);
        QCOMPARE(findItem(root, QStringLiteral("smsSendText"))->property("text").toString(),
                 QStringLiteral("يوللايمەن"));
        QCOMPARE(findItem(root, QStringLiteral("smsLogin"))->property("text").toString(), QStringLiteral("كىرىمەن"));
        // The focus has to be moved by hand, or the digits would not be sure to go to the code
        // box. Its letter spacing is 2.0, against 1.0 in the phone box.
        code->forceActiveFocus();
        typeText(window.get(), QStringLiteral("123456"));
        QCOMPARE(login->code(), QStringLiteral("123456"));
        QCOMPARE(code->property("font").value<QFont>().letterSpacing(), 2.0);
    }

    // Each row pairs a dialog type with the object name of its own closing cross, so one test body
    // covers both dialogs.
    void viewEnds_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("close");

        QTest::newRow("sign-in") << "LoginContiner"
                                 << "loginClose";
        QTest::newRow("customer service") << "QrContiner"
                                          << "qrContentClose";
    }

    // The cross at the upper right ends the dialog without a result.
    void viewEnds()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, close);

        auto window = show(dialog);
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QQuickItem *view = findItem(root, QStringLiteral("dialog"));
        // The view is known here only as a QQuickItem, which has no such member, so the signal
        // must be named by its text form. The spy has to exist before the click or it would miss
        // the signal.
        QSignalSpy finished(view, SIGNAL(finished(QVariant)));
        QQuickItem *cross = findItem(root, close);
        // Checks the cross's own upper left corner in scene coordinates: right of the middle,
        // which is x above 200 in a window 400 wide, and less than 50 from the top.
        QVERIFY(cross->mapToScene(QPointF()).x() > view->width() / 2);
        QVERIFY(cross->mapToScene(QPointF()).y() < 50);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(cross));
        QCOMPARE(finished.count(), 1);
        // A null value is what tells a closed dialog from a finished sign-in, which ends with
        // "ok".
        QVERIFY(finished.at(0).at(0).isNull());
    }

    void signedInEndsWithOk()
    {
        auto window = show(QStringLiteral("LoginContiner"));
        QVERIFY(window);
        QQuickItem *view = findItem(window->contentItem(), QStringLiteral("dialog"));
        QSignalSpy finished(view, SIGNAL(finished(QVariant)));
        auto *login = qvariant_cast<LoginContinerModel *>(view->property("controller"));
        // The signal is raised by hand, so no account is needed and only the step from signedIn to
        // the dialog's result is tested. The count is read straight afterwards, so the dialog must
        // answer within the emit.
        Q_EMIT login->signedIn();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("ok"));
    }

    void customerServicePicture_data()
    {
        QTest::addColumn<bool>("configured");
        QTest::addColumn<QJsonArray>("entries");
        QTest::addColumn<QString>("url");

        // Two usable entries and two unusable ones, one without an address and one with an empty
        // address. Taking {a, b, noUrl, emptyUrl} from the end, d and c are passed over and b
        // gives the picture.
        const QJsonObject a{{"title", "a"}, {"url", "cdn/customer/a.png"}};
        const QJsonObject b{{"title", "b"}, {"url", "cdn/customer/b.png"}};
        const QJsonObject noUrl{{"title", "c"}};
        const QJsonObject emptyUrl{{"title", "d"}, {"url", ""}};

        QTest::newRow("no configuration") << false << QJsonArray() << "";
        QTest::newRow("empty list") << true << QJsonArray() << "";
        QTest::newRow("the last of two") << true << QJsonArray{a, b} << "cdn/customer/b.png";
        QTest::newRow("the last that has one") << true << QJsonArray{a, b, noUrl, emptyUrl} << "cdn/customer/b.png";
        // The 7 is not an object at all. It must be passed over like an entry without an address,
        // leaving an empty result.
        QTest::newRow("none has one") << true << QJsonArray{noUrl, 7, emptyUrl} << "";
    }

    void customerServicePicture()
    {
        QFETCH(bool, configured);
        QFETCH(QJsonArray, entries);
        QFETCH(QString, url);

        // The unconfigured row sets nothing and relies on init() having cleared the configuration,
        // which differs from a configuration with an empty list.
        if (configured)
            AppState::setCurrentConfig(configWithCustomerInfo(entries));
        QCOMPARE(QrContinerModel::customerServiceUrl(), url);
    }

    // Opened before the configuration has arrived, it shows the picture once it does.
    void customerServiceDialog()
    {
        auto window = show(QStringLiteral("QrContiner"));
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        QCOMPARE(findItem(root, QStringLiteral("qrContentTitle"))->property("text").toString(),
                 QStringLiteral("مۇلازىمەتچى"));
        QCOMPARE(findItem(root, QStringLiteral("qrContentPanel"))->size(), QSizeF(240, 240));
        QCOMPARE(findItem(root, QStringLiteral("qrContentHint"))->property("text").toString(),
                 QStringLiteral("ئۈندىداردا سىكانېرلاڭ"));
        QQuickItem *image = findItem(root, QStringLiteral("qrContentImage"));
        // No configuration is set at this point, so the address is empty. That makes the later
        // change proof that the open dialog follows the configuration.
        QCOMPARE(image->property("src").toString(), QString());

        bool loaded = false;
        // The answer comes later, through the event loop. The session is refreshed before the flag
        // is set, so when the wait below ends the new address must already have reached the image.
        AppConfigModel::instance().reload([&loaded](const QJsonObject &) {
            AppSession::instance()->refresh();
            loaded = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(loaded, 20000);
        // The seed's one entry.
        QCOMPARE(image->property("src").toString(), QStringLiteral("cdn/customer/service.png"));
        QTRY_VERIFY_WITH_TIMEOUT(image->property("ready").toBool(), 20000);
    }
};

// The class is declared in a .cpp file, so the moc output has to be included here by hand. Without
// it the class's meta-object code would be missing.
QTEST_MAIN(TestLoginView)
#include "tst_loginview.moc"
