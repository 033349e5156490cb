// Every kind of answer against a server that sends too much or nothing: an endless body, a
// body past the cap, and an answer that never comes. The request fails as it fails for any
// broken answer, after one log line, having taken no more than its cap; the installer alone
// takes a long body whole, to disk.
#include "core/LocalStore.h"
#include "core/ServiceProfile.h"
#include "model/JsonMap.h"
#include "net/DownloadTask.h"
#include "net/HttpError.h"
#include "net/HttpRequest.h"
#include "net/ReplyGuard.h"
#include "services/JavaApi.h"
#include "support/ClientSetup.h"
#include "support/FaultProxy.h"
#include "support/FutureWait.h"
#include "support/HttpsTestServer.h"
#include "support/LogCapture.h"
#include "support/TestProfile.h"
#include "window/ImageNetworkFactory.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tamrix;
using test::Fault;
using test::FaultProxy;

namespace {

constexpr int kSilenceMs = 800;
constexpr int kWaitMs = 30000;
constexpr qint64 kMiB = 1024 * 1024;
// What may be on its way (the proxy's queue, both sockets' kernel buffers) when the client stops.
constexpr qint64 kInFlight = 8 * kMiB;

} // namespace

Q_DECLARE_METATYPE(tamrix::RequestKind)
Q_DECLARE_METATYPE(tamrix::test::Fault)

class TestReplyLimits : public QObject
{
    Q_OBJECT

    std::unique_ptr<FaultProxy> m_proxy;
    ImageNetworkFactory m_factory;
    QNetworkAccessManager *m_pictures = nullptr;
    QTemporaryDir m_dir;
    int m_run = 0;

    // One request of `kind` through the proxy; true when it came through.
    bool send(RequestKind kind, QString *savedFile)
    {
        const QString url = m_proxy->baseUrl() + QStringLiteral("some/answer?run=%1").arg(++m_run);
        switch (kind) {
        case RequestKind::Api: {
            const auto future = HttpRequest::instance().post(url, JsonMap{});
            return test::waitFor(future, kWaitMs) && !test::failureOf(future);
        }
        case RequestKind::Subtitle: {
            const auto future = HttpRequest::instance().get(url);
            return test::waitFor(future, kWaitMs) && !test::failureOf(future);
        }
        case RequestKind::Report: {
            const auto future = JavaApi::playing(JsonMap{{QStringLiteral("movieId"), 5}});
            return test::waitFor(future, kWaitMs) && !test::failureOf(future);
        }
        case RequestKind::Picture: {
            QNetworkReply *reply = m_pictures->get(QNetworkRequest(QUrl(url)));
            QSignalSpy done(reply, &QNetworkReply::finished);
            const bool finished = reply->isFinished() || done.wait(kWaitMs);
            const bool ok = finished && reply->error() == QNetworkReply::NoError;
            reply->deleteLater();
            return ok;
        }
        case RequestKind::Installer: {
            DownloadTask task(QUrl(url), QStringLiteral("id"), m_dir.filePath(QString::number(m_run)),
                              QStringLiteral("setup.bin"));
            QSignalSpy finished(&task, &DownloadTask::finished);
            task.start();
            const bool ok = finished.wait(kWaitMs) && task.status() == DownloadTask::Status::Complete;
            *savedFile = task.filePath();
            return ok;
        }
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestStore();
        QVERIFY(m_dir.isValid());
        const test::TestPki &pki = test::TestPki::shared();
        QVERIFY2(pki.isValid(), qPrintable(pki.error()));
        // Nothing is forwarded in these cases: every answer is the proxy's own.
        m_proxy = std::make_unique<FaultProxy>(QStringLiteral("https://127.0.0.1:9/"), pki.trustedCaFile(),
                                               pki.serverCertFile(true), pki.serverKeyFile(true));
        QVERIFY2(m_proxy->start(), qPrintable(m_proxy->errorString()));
        const QString base = m_proxy->baseUrl();
        ServiceProfile::setCurrent(test::testProfile(base, base, base, pki.trustedCaFile()));
        HttpRequest::instance().configureTls(pki.trustedCaFile());
        HttpRequest::instance().setTimeouts(kSilenceMs, kSilenceMs);
        for (const RequestKind kind : {RequestKind::Picture, RequestKind::Report, RequestKind::Installer})
            setSilenceLimit(kind, kSilenceMs);
        LocalStore::setUserId(27);
        m_pictures = m_factory.create(this);
    }

    void limits_data()
    {
        QTest::addColumn<RequestKind>("kind");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<qint64>("oversize");
        QTest::addColumn<bool>("comesThrough");

        const qint64 past = 17 * kMiB;
        const auto failing = [&](const char *name, RequestKind kind) {
            const qint64 cap = limitsOf(kind).maxBytes;
            QTest::addRow("%s, endless body", name) << kind << Fault::Endless << past << false;
            // Far past the cap: a client that read it all before judging would be caught.
            QTest::addRow("%s, body past the cap", name) << kind << Fault::Oversized << 2 * cap + 16 * kMiB << false;
            QTest::addRow("%s, no answer", name) << kind << Fault::Stall << past << false;
        };
        failing("API", RequestKind::Api);
        failing("subtitle", RequestKind::Subtitle);
        failing("picture", RequestKind::Picture);
        failing("report", RequestKind::Report);
        QTest::addRow("installer, long body") << RequestKind::Installer << Fault::Oversized << past << true;
        QTest::addRow("installer, no answer") << RequestKind::Installer << Fault::Stall << past << false;
    }

    void limits()
    {
        QFETCH(RequestKind, kind);
        QFETCH(Fault, fault);
        QFETCH(qint64, oversize);
        QFETCH(bool, comesThrough);

        m_proxy->clearFaults();
        m_proxy->clearCounts();
        m_proxy->setFault(QStringLiteral("*"), fault);
        m_proxy->setOversize(oversize);
        test::LogCapture log(QByteArrayLiteral("tamrix.net"));
        QElapsedTimer clock;
        clock.start();
        QString savedFile;
        QCOMPARE(send(kind, &savedFile), comesThrough);
        // Given up within its limits, not at the test's patience.
        QVERIFY2(clock.elapsed() < kWaitMs / 2, qPrintable(QString::number(clock.elapsed())));
        if (comesThrough) {
            QCOMPARE(QFileInfo(savedFile).size(), oversize);
            QVERIFY(log.lines().isEmpty());
            return;
        }
        QCOMPARE(log.lines().size(), 1);
        const qint64 cap = limitsOf(kind).maxBytes;
        QVERIFY2(m_proxy->streamed() <= cap + kInFlight,
                 qPrintable(QStringLiteral("%1 bytes sent for a cap of %2").arg(m_proxy->streamed()).arg(cap)));
    }

    // An error answer is kept up to its own small cap; past it the status still reaches the
    // caller (a 401 still asks for sign-in), without the body.
    void errorBody_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("kept");
        QTest::newRow("small") << 1000 << true;
        QTest::newRow("past 64 KiB") << 70 * 1024 << false;
    }

    void errorBody()
    {
        QFETCH(int, size);
        QFETCH(bool, kept);
        test::HttpsTestServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        const QByteArray body(size, 'e');
        server.setDefaultAnswer({401, "text/plain", body, false, {}});
        test::LogCapture log(QByteArrayLiteral("tamrix.net"));
        const auto future = HttpRequest::instance().post(server.baseUrl() + QStringLiteral("api/x"), JsonMap{});
        QVERIFY(test::waitFor(future, kWaitMs));
        const auto error = test::failureAs<HttpError>(future);
        QVERIFY(error);
        QCOMPARE(error->kind(), HttpError::Kind::BadResponse);
        QCOMPARE(error->statusCode(), 401);
        QCOMPARE(error->body(), kept ? body : QByteArray());
        QCOMPARE(log.lines().size(), kept ? 0 : 1);
    }

    void cleanupTestCase()
    {
        for (const RequestKind kind : {RequestKind::Picture, RequestKind::Report, RequestKind::Installer})
            setSilenceLimit(kind, 30000);
    }
};

QTEST_MAIN(TestReplyLimits)
#include "tst_replylimits.moc"
