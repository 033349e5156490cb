// One redirect rule for every kind of request the client sends. Within the origin (scheme,
// host, port) a redirect is followed as the server asks; to another origin only a GET goes on,
// without the sign-in token; a POST is never replayed there; https never leads to http. The
// second listener never sees the token or a body.
#include "core/LocalStore.h"
#include "core/UtileStore.h"
#include "model/JsonMap.h"
#include "net/DownloadTask.h"
#include "net/HttpRequest.h"
#include "services/JavaApi.h"
#include "support/ClientSetup.h"
#include "support/FutureWait.h"
#include "support/HttpsTestServer.h"
#include "support/LogCapture.h"
#include "window/ImageNetworkFactory.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace tamrix;
using test::HttpsTestServer;
using test::ScriptedAnswer;

namespace {

// One entry for each way the client sends requests. Api and Report are POSTs, the other three are
// GETs, and the expected outcome depends on that difference.
enum class Kind { Api, Subtitle, Picture, Report, Installer };
// Where the first listener sends the request on.
enum class Target { SameOrigin, OtherPort, OtherHost, PlainHttp };

const QByteArray kToken = QByteArrayLiteral("secret-token-27");
// Both listeners give this by default. It is a valid success answer for the API calls, while
// pictures and installers only need some bytes to arrive.
const QByteArray kAnswer = QByteArrayLiteral("{\"code\":1,\"msg\":\"\",\"data\":{}}");

// The path each kind is asked for on the first listener.
QString startPath(Kind kind)
{
    // The report call builds its own path, so the redirect has to be scripted there. The other
    // kinds take whatever address they are given.
    return kind == Kind::Report ? QStringLiteral("/api/v1/playing/") : QStringLiteral("/moved");
}

} // namespace

// The data table keeps these values in QVariant, which needs both enums known as meta types. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Target)

class TestRedirectRule : public QObject
{
    Q_OBJECT

    HttpsTestServer m_origin;
    // Same host as the first listener but another port, which already makes it another origin.
    HttpsTestServer m_other;
    QTcpServer m_plain; // counts any plain-http connection
    int m_plainConnections = 0;
    ImageNetworkFactory m_factory;
    // Created with the test object as parent, which therefore deletes it.
    QNetworkAccessManager *m_pictures = nullptr;
    QTemporaryDir m_dir;
    // Raised on each send. It gives every request its own query and every installer its own
    // folder.
    int m_run = 0;

    // Every target ends in /final, which is how rule() recognises a followed redirect. The
    // listeners must be running, since their ports go into the address.
    QString targetUrl(Target target) const
    {
        switch (target) {
        case Target::SameOrigin:
            return m_origin.baseUrl() + QStringLiteral("final");
        case Target::OtherPort:
            return m_other.baseUrl() + QStringLiteral("final");
        case Target::OtherHost:
            return m_origin.otherHostUrl() + QStringLiteral("final");
        case Target::PlainHttp:
            return QStringLiteral("http://127.0.0.1:%1/final").arg(m_plain.serverPort());
        }
        return {};
    }

    // Sends one request of `kind` to the first listener; true when it came through.
    bool send(Kind kind)
    {
        // A query of its own per run: no cached picture answers for the network.
        const QString url = m_origin.baseUrl() + startPath(kind).mid(1) + QStringLiteral("?run=%1").arg(++m_run);
        switch (kind) {
        case Kind::Api: {
            const auto future =
                HttpRequest::instance().post(url, JsonMap{{QStringLiteral("password"), QStringLiteral("digest")}});
            // A refused redirect has to surface as a failed future; a request that neither ends
            // nor fails within 15 seconds counts as not come through too.
            return test::waitFor(future, 15000) && !test::failureOf(future);
        }
        case Kind::Subtitle: {
            const auto future = HttpRequest::instance().get(url);
            return test::waitFor(future, 15000) && !test::failureOf(future);
        }
        case Kind::Report: {
            // The address built above is not used here: the call makes its own from the base
            // address the client was pointed at.
            const auto future = JavaApi::playing(JsonMap{{QStringLiteral("movieId"), 5}});
            return test::waitFor(future, 15000) && !test::failureOf(future);
        }
        case Kind::Picture: {
            QNetworkReply *reply = m_pictures->get(QNetworkRequest(QUrl(url)));
            QSignalSpy done(reply, &QNetworkReply::finished);
            // A reply that is already finished would send no further signal, and waiting for one
            // would run into the timeout.
            const bool finished = reply->isFinished() || done.wait(15000);
            // The absence of an error is not enough: a reply that ends without a body does not
            // count as come through.
            const bool ok = finished && reply->error() == QNetworkReply::NoError && !reply->readAll().isEmpty();
            reply->deleteLater();
            return ok;
        }
        case Kind::Installer: {
            // A folder of its own per run, so a file from an earlier row cannot be taken for this
            // download.
            DownloadTask task(QUrl(url), QStringLiteral("id"), m_dir.filePath(QString::number(m_run)),
                              QStringLiteral("setup.bin"));
            QSignalSpy finished(&task, &DownloadTask::finished);
            task.start();
            // The signal only says that the task has ended; the status tells whether the file
            // arrived.
            return finished.wait(15000) && task.status() == DownloadTask::Status::Complete;
        }
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first, so that the user id and tokens set later go to the test's store.
        test::useTestStore();
        QVERIFY(m_dir.isValid());
        QVERIFY2(test::pointClientAt(m_origin), qPrintable(m_origin.errorString()));
        QVERIFY2(m_other.start(), qPrintable(m_other.errorString()));
        // Port 0 lets the system choose a free one, which targetUrl() then reads back.
        QVERIFY(m_plain.listen(QHostAddress::LocalHost, 0));
        connect(&m_plain, &QTcpServer::newConnection, this, [this] {
            ++m_plainConnections;
            // The connection is counted and closed at once. Nothing answers over plain http, since
            // the mere attempt already breaks the rule.
            delete m_plain.nextPendingConnection();
        });
        LocalStore::setUserId(27);
        m_pictures = m_factory.create(this);
        m_origin.setDefaultAnswer(ScriptedAnswer::json(kAnswer));
        m_other.setDefaultAnswer(ScriptedAnswer::json(kAnswer));
    }

    // All rows share the listeners, so requests left from the row before would be counted again.
    // The token is set anew for each row as well.
    void init()
    {
        m_origin.clearRequests();
        m_other.clearRequests();
        m_plainConnections = 0;
        Utile::setToken(QString::fromLatin1(kToken));
    }

    // A row is followed when it stays within the origin, or when it is a GET going to another
    // https origin. POSTs to elsewhere and any step down to http are refused.
    void rule_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<Target>("target");
        QTest::addColumn<bool>("followed");

        QTest::newRow("API POST, 307 within the origin") << Kind::Api << 307 << Target::SameOrigin << true;
        QTest::newRow("API POST, 307 to another port") << Kind::Api << 307 << Target::OtherPort << false;
        QTest::newRow("API POST, 302 to another host") << Kind::Api << 302 << Target::OtherHost << false;
        QTest::newRow("API POST, 308 to http") << Kind::Api << 308 << Target::PlainHttp << false;
        QTest::newRow("subtitle GET, 302 within the origin") << Kind::Subtitle << 302 << Target::SameOrigin << true;
        QTest::newRow("subtitle GET, 301 to another port") << Kind::Subtitle << 301 << Target::OtherPort << true;
        QTest::newRow("subtitle GET, 307 to another host") << Kind::Subtitle << 307 << Target::OtherHost << true;
        QTest::newRow("subtitle GET, 302 to http") << Kind::Subtitle << 302 << Target::PlainHttp << false;
        QTest::newRow("picture GET, 302 to another port") << Kind::Picture << 302 << Target::OtherPort << true;
        QTest::newRow("picture GET, 302 to http") << Kind::Picture << 302 << Target::PlainHttp << false;
        QTest::newRow("report POST, 307 within the origin") << Kind::Report << 307 << Target::SameOrigin << true;
        QTest::newRow("report POST, 307 to another port") << Kind::Report << 307 << Target::OtherPort << false;
        // A 303 asks for the POST to be continued as a GET. It is refused all the same, because
        // what counts is the method the client started with.
        QTest::newRow("report POST, 303 to another port") << Kind::Report << 303 << Target::OtherPort << false;
        QTest::newRow("installer GET, 302 to another port") << Kind::Installer << 302 << Target::OtherPort << true;
        QTest::newRow("installer GET, 302 to http") << Kind::Installer << 302 << Target::PlainHttp << false;
    }

    void rule()
    {
        QFETCH(Kind, kind);
        QFETCH(int, status);
        QFETCH(Target, target);
        QFETCH(bool, followed);

        // Only the starting path redirects; /final gets the default answer, so a followed request
        // ends after one step.
        m_origin.script(startPath(kind), ScriptedAnswer::redirect(targetUrl(target), status));
        // Limited to the network category and started just before the request, so the line counts
        // below belong to this row alone.
        test::LogCapture log(QByteArrayLiteral("tamrix.net"));
        QCOMPARE(send(kind), followed);

        const QList<test::RecordedRequest> &first = m_origin.requests();
        QVERIFY(!first.isEmpty());
        const test::RecordedRequest asked = first.first();
        QList<test::RecordedRequest> arrived;
        // Both listeners are searched because the other-host target is the first listener under a
        // different name. A request that went there is recorded by m_origin, not by m_other.
        for (const HttpsTestServer *server : {&m_origin, &m_other}) {
            for (const test::RecordedRequest &request : server->requests()) {
                if (request.path == QLatin1String("/final"))
                    arrived << request;
            }
        }

        if (!followed) {
            QVERIFY(arrived.isEmpty());
            // Plain http never shows up among the recorded requests, so it needs this count of its
            // own.
            QCOMPARE(m_plainConnections, 0);
            // The refusal is written down once.
            QCOMPARE(log.lines().size(), 1);
        } else {
            QCOMPARE(arrived.size(), 1);
            const test::RecordedRequest &final = arrived.first();
            QVERIFY(log.lines().isEmpty());
            // The method may be compared as it is because the rows within the origin pair POST
            // with 307 and GET with 302. A row with POST and 303 would need another expectation,
            // since the method changes to GET.
            if (target == Target::SameOrigin) {
                // As the server asked: a 307 repeats the POST and its body, the token goes along.
                QCOMPARE(final.method, asked.method);
                QCOMPARE(final.body, asked.body);
                QCOMPARE(final.header("token"), asked.header("token"));
            } else {
                QCOMPARE(final.method, QByteArray("GET"));
                // This check covers the other-host rows, whose requests the loop over m_other
                // below cannot see.
                QVERIFY2(!final.hasHeader("token"), "the token went to another origin");
                QVERIFY(final.body.isEmpty());
            }
        }
        // What the client sends with a token, it sends to the first listener only.
        if (kind == Kind::Api || kind == Kind::Subtitle)
            QCOMPARE(asked.header("token"), kToken);
        // Runs for refused rows as well, and looks at every path, not just /final.
        for (const test::RecordedRequest &request : m_other.requests()) {
            QVERIFY2(!request.hasHeader("token"), "the second listener saw the token");
            QVERIFY2(request.body.isEmpty(), "the second listener saw a body");
        }
    }
};

QTEST_MAIN(TestRedirectRule)
#include "tst_redirectrule.moc"
