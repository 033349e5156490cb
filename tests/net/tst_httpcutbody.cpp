// A reply whose status line said 200 but whose connection dropped before the announced
// length arrived is a failure, not a short file; a whole file still comes through.
#include "core/ServiceProfile.h"
#include "net/HttpError.h"
#include "net/HttpRequest.h"
#include "support/ClientSetup.h"
#include "support/DevServiceProcess.h"
#include "support/FutureWait.h"

#include <QTest>

using namespace tamrix;

class TestHttpCutBody : public QObject
{
    Q_OBJECT

    test::DevServiceProcess m_service;

    QString staticUrl(const QString &path) const { return ServiceProfile::current().staticBaseUrl + path; }

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestStore();
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
        m_service.pointClientHere();
    }

    void droppedConnectionFailsTheRequest()
    {
        // Title 90's English track is served with its full length announced and half its body.
        const QFuture<QJsonValue> cut =
            HttpRequest::instance().get(staticUrl(QStringLiteral("cdn/subtitle/90/1/en.srt")));
        QVERIFY(test::waitFor(cut, 20000));
        const std::optional<HttpError> error = test::failureAs<HttpError>(cut);
        QVERIFY2(error, "a cut-off body was taken as a whole answer");
        QCOMPARE(error->kind(), HttpError::Kind::ConnectionError);
        QCOMPARE(error->statusCode(), 200);
    }

    void wholeBodyStillArrives()
    {
        const QFuture<QJsonValue> whole =
            HttpRequest::instance().get(staticUrl(QStringLiteral("cdn/subtitle/90/1/ug.srt")));
        QVERIFY(test::waitFor(whole, 20000));
        QVERIFY(!test::failureOf(whole));
        const QString text = whole.result().toString();
        QVERIFY(text.startsWith(QStringLiteral("1\n")));
        QVERIFY(text.contains(QStringLiteral("\n12000\n")));
    }
};

QTEST_GUILESS_MAIN(TestHttpCutBody)
#include "tst_httpcutbody.moc"
