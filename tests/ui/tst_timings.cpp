// The waits the user sees, as a freshly made part has them: the other tests shorten
// every one of them, so this is where the real values are held.
#include "dialogs/BlockPuzzleCaptchaModel.h"
#include "dialogs/LoginContinerModel.h"
#include "net/HttpRequest.h"

#include <QTest>

using namespace tamrix;

class TestTimings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults_data()
    {
        QTest::addColumn<int>("actual");
        QTest::addColumn<int>("expected");
        const LoginContinerModel login;
        const BlockPuzzleCaptchaModel captcha;
        QTest::newRow("QR poll every 3 s") << login.pollInterval() << 3000;
        QTest::newRow("SMS countdown ticks each second") << login.countdownTick() << 1000;
        QTest::newRow("SMS countdown of 60 ticks") << LoginContinerModel::countdownTicks << 60;
        QTest::newRow("captcha banner held 1 s") << captcha.holdDuration() << 1000;
        QTest::newRow("captcha banner slides 500 ms") << captcha.slideDuration() << 500;
        QTest::newRow("connect time-out 30 s") << HttpRequest::instance().connectTimeout() << 30000;
        QTest::newRow("receive time-out 30 s") << HttpRequest::instance().receiveTimeout() << 30000;
    }
    void defaults()
    {
        QFETCH(int, actual);
        QFETCH(int, expected);
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(TestTimings)
#include "tst_timings.moc"
