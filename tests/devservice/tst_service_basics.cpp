// The reference service as a whole: its profile, the configuration and release answers,
// the envelope's refusals, scrambling switched per endpoint, and how it refuses to start.
#include "DevKeys.h"
#include "core/AppState.h"
#include "model/AppConfigData.h"
#include "net/Http.h"
#include "services/AppConfigModel.h"
#include "services/IndexServer.h"
#include "support/ClientSetup.h"
#include "support/DevServiceProcess.h"
#include "support/FutureWait.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace tamrix;
using namespace tamrix::test;

// The secret column of hooksWantTheSecret carries this type through QVariant, so it has to be
// known to the meta-type system. The optional keeps two rows apart: no header at all, and a header
// whose value is empty.
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class TestServiceBasics : public QObject
{
    Q_OBJECT

private:
    // One process serves the test functions in turn, so whatever a hook switches stays switched
    // for the functions after it. A test that changes the scrambling, the release, the review flag
    // or a fixed answer has to undo it.
    DevServiceProcess m_service;

    // Blocks until the client call ends and gives its envelope. A time-out or a failure gives an
    // empty object, so the caller's own comparison fails on a missing value.
    QJsonObject envelopeOf(QFuture<QJsonObject> future)
    {
        // result() would block on an unfinished future and rethrow a stored exception, so both
        // cases are ruled out before it is read.
        if (!waitFor(future, 30000) || failureOf(future))
            return {};
        return future.result();
    }

private Q_SLOTS:
    void initTestCase()
    {
        useTestStore();
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
        // From here on the client's own calls reach this process. clockSkewShiftsServerTime points
        // them elsewhere for a while and has to come back.
        m_service.pointClientHere();
    }

    void profileIsWhatTheClientAccepts()
    {
        // The client refuses a profile with any malformed value, so loading it is the check.
        QString error;
        const auto profile = ServiceProfile::load(m_service.profilePath(), &error);
        QVERIFY2(profile, qPrintable(error));
        QVERIFY(profile->apiBaseUrl.startsWith(QLatin1String("https://127.0.0.1:")));
        QVERIFY(QFile::exists(profile->caFile));
        // The mask leaves just the two read bits, and both must be clear: mode 0600 leaves
        // nothing, while 0640 would leave ReadGroup and fail.
        QCOMPARE(QFile::permissions(m_service.profilePath()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        // Three distinct servers.
        QCOMPARE(QSet<QString>({profile->apiBaseUrl, profile->staticBaseUrl, profile->reportBaseUrl}).size(), 3);
    }

    void configurationArrivesScrambledAndParses()
    {
        // Posted past the client, because the client hands out the data already descrambled and
        // the flag has to be seen as it is on the wire.
        const QJsonObject raw = QJsonDocument::fromJson(m_service
                                                            .post(m_service.profile().apiBaseUrl
                                                                      + QStringLiteral("tvapi/Index/getAppConfig"),
                                                                  {}, "application/json")
                                                            .body)
                                    .object();
        QCOMPARE(raw.value(QLatin1String("isJiami")).toBool(), true);
        // While scrambled, the data is one string. Through the client, the same field below is an
        // object again.
        QVERIFY(raw.value(QLatin1String("data")).isString());

        const QJsonObject envelope = envelopeOf(AppConfigModel::getApi());
        QCOMPARE(envelope.value(QLatin1String("code")).toInt(), 1);
        const AppConfigData config = AppConfigData::fromJson(envelope.value(QLatin1String("data")).toObject());
        QVERIFY(config.config.has_value());
        QVERIFY(config.V.has_value());
        QCOMPARE(*config.V, false);
        QVERIFY(config.serverTimeOffset.has_value());
        // The offset compares two clocks read at different moments, so a difference of up to 2
        // either way is let through.
        QVERIFY(qAbs(*config.serverTimeOffset) <= 2);
        QVERIFY(config.config->labels && !config.config->labels->isEmpty());
        QVERIFY(config.config->ratings && !config.config->ratings->isEmpty());
    }

    void scramblingIsSwitchedPerEndpoint()
    {
        // The hook takes the path with its leading slash. The base address already ends in one, so
        // the direct post below drops the first character with mid(1).
        const QString path = QStringLiteral("/tvapi/Index/getAppConfig");
        // Taken first, while the switch is still on, so that the comparison below has a scrambled
        // answer to set against the plain one.
        const QJsonObject scrambled = envelopeOf(AppConfigModel::getApi());
        QCOMPARE(m_service.call(QStringLiteral("/dev/scramble"), {{"path", path}, {"on", false}})
                     .value(QLatin1String("code"))
                     .toInt(),
                 1);
        const QJsonObject plain =
            QJsonDocument::fromJson(
                m_service.post(m_service.profile().apiBaseUrl + path.mid(1), {}, "application/json").body)
                .object();
        // Switched back before the plain answer is checked: a failing QCOMPARE leaves the function
        // at once, and later tests expect the configuration scrambled.
        m_service.call(QStringLiteral("/dev/scramble"), {{"path", path}, {"on", true}});
        QCOMPARE(plain.value(QLatin1String("isJiami")).toBool(), false);
        // Same payload either way, the clock aside.
        QJsonObject a = scrambled.value(QLatin1String("data")).toObject();
        QJsonObject b = plain.value(QLatin1String("data")).toObject();
        a.remove(QLatin1String("SERVER_TIME"));
        b.remove(QLatin1String("SERVER_TIME"));
        QCOMPARE(a, b);
        // Uyghur texts survive the byte-per-character descrambling.
        QVERIFY(QJsonDocument(a).toJson().contains("\xd9\x85")); // an Arabic-script letter in UTF-8
    }

    // The rows lie around the served release, 1120: 1119 is offered the update, 1120 itself and
    // 1200 are not.
    void updateCheckFollowsTheVersionHeader_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<int>("code");
        QTest::addColumn<QJsonValue>("checkUpdate");
        QTest::newRow("older") << QByteArray("1119") << 1 << QJsonValue(true);
        QTest::newRow("same") << QByteArray("1120") << 1 << QJsonValue(false);
        QTest::newRow("newer") << QByteArray("1200") << 1 << QJsonValue(false);
        // A refused request has no check_update. Reading an absent key gives Undefined, and so
        // does reading it from data that is no object, so this row holds in both cases.
        QTest::newRow("not a number") << QByteArray("x") << 0 << QJsonValue(QJsonValue::Undefined);
    }

    void updateCheckFollowsTheVersionHeader()
    {
        QFETCH(QByteArray, version);
        QFETCH(int, code);
        QFETCH(QJsonValue, checkUpdate);
        // The version travels as a request header and the body stays empty. Posting directly lets
        // each row choose the version, which the client would otherwise fill in with its own.
        const QJsonObject answer = QJsonDocument::fromJson(m_service
                                                               .post(m_service.profile().apiBaseUrl
                                                                         + QStringLiteral("api/version/checkUpdateApp"),
                                                                     {}, "application/json", {{"version", version}})
                                                               .body)
                                       .object();
        QCOMPARE(answer.value(QLatin1String("code")).toInt(), code);
        QCOMPARE(answer.value(QLatin1String("data")).toObject().value(QLatin1String("check_update")), checkUpdate);
    }

    void clientUpdateCheckAndReleaseDownload()
    {
        const QFuture<QJsonObject> check = IndexServer::checkUpdateApp();
        QVERIFY(waitFor(check, 30000));
        // IndexServer hands out the inner data, not the envelope, so the field is read straight
        // from the result.
        QCOMPARE(check.result().value(QLatin1String("check_update")).toBool(), true); // the client is 1119

        const QFuture<QJsonObject> release = IndexServer::updateTamrixHD();
        QVERIFY(waitFor(release, 30000));
        const QJsonObject info = release.result();
        QCOMPARE(info.value(QLatin1String("versioncode")).toInt(), 1120);
        QVERIFY(info.value(QLatin1String("infos")).toArray().size() >= 1);
        const QString url = info.value(QLatin1String("url")).toString();
        QVERIFY2(url.startsWith(m_service.profile().staticBaseUrl), qPrintable(url));
        const auto file = m_service.get(url);
        QCOMPARE(file.status, 200);
        // Exactly 1 MiB, 1048576 bytes.
        QCOMPARE(file.body.size(), 1 << 20);
        // The release names the digest of exactly what is served.
        QCOMPARE(info.value(QLatin1String("sha256")).toString(),
                 QString::fromLatin1(QCryptographicHash::hash(file.body, QCryptographicHash::Sha256).toHex()));
        // One letter more in the address names another file, which must not be answered with the
        // installer.
        QCOMPARE(m_service.get(url + QStringLiteral("x")).status, 404);
    }

    void tamperSwitchServesAnInstallerThatFailsTheDigest()
    {
        const QFuture<QJsonObject> release = IndexServer::updateTamrixHD();
        QVERIFY(waitFor(release, 30000));
        const QString url = release.result().value(QLatin1String("url")).toString();
        const QString digest = release.result().value(QLatin1String("sha256")).toString();
        // toHex() writes lower-case digits, so the comparison with the release's text also holds
        // the service to lower case.
        const auto sha = [](const QByteArray &bytes) {
            return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        };

        QCOMPARE(m_service.call(QStringLiteral("/dev/release"), {{QStringLiteral("tampered"), true}})
                     .value(QLatin1String("code"))
                     .toInt(),
                 1);
        const auto changed = m_service.get(url);
        QCOMPARE(changed.status, 200);
        // The changed file has the same length as the genuine one, so a check of the size alone
        // would not notice it; the digest does.
        QCOMPARE(changed.body.size(), 1 << 20);
        QVERIFY(sha(changed.body) != digest);
        // The answer keeps the genuine digest, so a client can tell.
        const QFuture<QJsonObject> again = IndexServer::updateTamrixHD();
        QVERIFY(waitFor(again, 30000));
        QCOMPARE(again.result().value(QLatin1String("sha256")).toString(), digest);

        m_service.call(QStringLiteral("/dev/release"), {{QStringLiteral("tampered"), false}});
        // The address has stayed the same throughout, and with the switch off it serves the
        // genuine bytes again.
        QCOMPARE(sha(m_service.get(url).body), digest);
    }

    void pacedInstallerArrivesWhole()
    {
        const QFuture<QJsonObject> release = IndexServer::updateTamrixHD();
        QVERIFY(waitFor(release, 30000));
        const QString url = release.result().value(QLatin1String("url")).toString();
        // 4 MiB a second: the 1 MiB file takes about a quarter of a second, in many pieces.
        m_service.call(QStringLiteral("/dev/release"), {{QStringLiteral("kib_per_second"), 4096}});
        const auto paced = m_service.get(url);
        // The pace goes back to 0 before the checks, so a failed check does not leave later
        // downloads slowed.
        m_service.call(QStringLiteral("/dev/release"), {{QStringLiteral("kib_per_second"), 0}});
        QCOMPARE(paced.status, 200);
        // The digest covers order and content as well as length, so a piece lost, doubled or
        // swapped on the way would show here.
        QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(paced.body, QCryptographicHash::Sha256).toHex()),
                 release.result().value(QLatin1String("sha256")).toString());
    }

    void releaseSwitchRefusesMalformedBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        // This row is no JSON at all. The others are well-formed but carry a value of the wrong
        // type or range; a number written as text is not converted.
        QTest::newRow("not JSON") << QByteArray("tampered");
        QTest::newRow("tampered as text") << QByteArray(R"({"tampered":"yes"})");
        QTest::newRow("negative pace") << QByteArray(R"({"kib_per_second":-1})");
        QTest::newRow("pace as text") << QByteArray(R"({"kib_per_second":"64"})");
    }

    void releaseSwitchRefusesMalformedBodies()
    {
        QFETCH(QByteArray, body);
        // Posted raw because a row may hold bytes that are no JSON object. The secret goes along
        // so that the body is what gets refused; without it the answer would be a 403, as
        // hooksWantTheSecret shows.
        const auto answer =
            m_service.post(m_service.profile().apiBaseUrl + QStringLiteral("dev/release"), body, "application/json",
                           {{DevServiceProcess::hookSecretHeader(), m_service.hookSecret()}});
        // The default of -1 matters: an answer without a readable code would otherwise count as 0
        // and pass for a refusal.
        QCOMPARE(QJsonDocument::fromJson(answer.body).object().value(QLatin1String("code")).toInt(-1), 0);
    }

    void malformedRequestsAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        // The body is valid JSON here and is refused merely for being there.
        QTest::newRow("a body where none belongs") << QStringLiteral("api/version/updateTamrixHD") << QByteArray("{}");
        QTest::newRow("not JSON") << QStringLiteral("tvapi/Index/getAppConfig") << QByteArray("{");
    }

    void malformedRequestsAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        // A body is only refused where the endpoint takes none; the configuration takes none too.
        const auto reply = m_service.post(m_service.profile().apiBaseUrl + path, body, "application/json");
        // On a known path the refusal is told inside the envelope, with HTTP 200. The 404 is kept
        // for paths that do not exist.
        QCOMPARE(reply.status, 200);
        const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
        QVERIFY(answer.value(QLatin1String("code")).toInt() != 1);
        // An answer that is no envelope would read as code 0 and pass the line above; asking for a
        // message rules that out.
        QVERIFY(!answer.value(QLatin1String("msg")).toString().isEmpty());
    }

    void unknownPathAndWrongMethod()
    {
        QCOMPARE(
            m_service.post(m_service.profile().apiBaseUrl + QStringLiteral("api/no/such"), "{}", "application/json")
                .status,
            404);
        // Paths are case-sensitive: the wrong capitalisation is another path.
        QCOMPARE(m_service
                     .post(m_service.profile().apiBaseUrl + QStringLiteral("tvapi/index/getAppConfig"), {},
                           "application/json")
                     .status,
                 404);
        // The path exists but is meant for POST. Only the code is looked at, so the check does not
        // depend on which HTTP status the service picks.
        const auto get = m_service.get(m_service.profile().apiBaseUrl + QStringLiteral("api/version/checkUpdateApp"));
        QVERIFY(QJsonDocument::fromJson(get.body).object().value(QLatin1String("code")).toInt() != 1);
    }

    void reviewFlagHook()
    {
        m_service.call(QStringLiteral("/dev/config"), {{"V", true}});
        const QJsonObject envelope = envelopeOf(AppConfigModel::getApi());
        // Cleared before the comparison, so a failure here does not leave the flag on for
        // hooksWantTheSecret, which expects it off.
        m_service.call(QStringLiteral("/dev/config"), {{"V", false}});
        QCOMPARE(envelope.value(QLatin1String("data")).toObject().value(QLatin1String("V")), QJsonValue(true));
    }

    // Any local user reaches the port: a hook without the data directory's secret is refused
    // and changes nothing.
    void hooksWantTheSecret_data()
    {
        QTest::addColumn<QString>("hook");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<std::optional<QByteArray>>("secret");
        const QString answer = QStringLiteral("/dev/answer");
        // The inner body is itself JSON text, to be served as the configuration's answer. It has V
        // on and no isJiami, so if the hook took it, both checks after the refusal would notice.
        const QJsonObject fixed{{"path", "/tvapi/Index/getAppConfig"}, {"body", R"({"code":1,"data":{"V":true}})"}};
        const QByteArray right = m_service.hookSecret();
        QByteArray wrong = right;
        // The last character becomes '1' if it was '0', and '0' otherwise: "...a" turns into
        // "...0" and "...0" into "...1". The result therefore differs from the right secret
        // whatever was drawn, in one place only.
        wrong[wrong.size() - 1] = wrong.back() == '0' ? '1' : '0';
        QTest::newRow("no header") << answer << fixed << std::optional<QByteArray>();
        QTest::newRow("empty") << answer << fixed << std::optional<QByteArray>(QByteArray(""));
        QTest::newRow("last digit wrong") << answer << fixed << std::optional<QByteArray>(wrong);
        // A correct beginning must not be enough.
        QTest::newRow("cut short") << answer << fixed << std::optional<QByteArray>(right.left(right.size() - 1));
        // Here the whole secret is present and something follows it, so a comparison that stops at
        // the secret's length would wrongly accept it.
        QTest::newRow("twice over") << answer << fixed << std::optional<QByteArray>(right + right);
        QTest::newRow("review flag, none")
            << QStringLiteral("/dev/config") << QJsonObject{{"V", true}} << std::optional<QByteArray>();
        QTest::newRow("review flag, wrong")
            << QStringLiteral("/dev/config") << QJsonObject{{"V", true}} << std::optional<QByteArray>(wrong);
    }

    void hooksWantTheSecret()
    {
        QFETCH(QString, hook);
        QFETCH(QJsonObject, body);
        QFETCH(std::optional<QByteArray>, secret);
        // With 64 characters, the cut-short row sends 63 and the doubled one 128.
        QCOMPARE(m_service.hookSecret().size(), 64);
        QList<QPair<QByteArray, QByteArray>> headers;
        if (secret)
            headers.append({DevServiceProcess::hookSecretHeader(), *secret});
        // Sent with post() and the row's own headers, since call() supplies the right secret by
        // itself.
        const auto refused =
            m_service.post(m_service.profile().apiBaseUrl + hook.mid(1),
                           QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json", headers);
        QCOMPARE(refused.status, 403);
        // The configuration still answers for itself, scrambled, with the review flag off.
        const QJsonObject raw = QJsonDocument::fromJson(m_service
                                                            .post(m_service.profile().apiBaseUrl
                                                                      + QStringLiteral("tvapi/Index/getAppConfig"),
                                                                  {}, "application/json")
                                                            .body)
                                    .object();
        // The fixed answer of the first rows has no such flag, so true here means it was not put
        // in place. The V check below covers the rows that use the configuration hook.
        QCOMPARE(raw.value(QLatin1String("isJiami")).toBool(), true);
        const QJsonObject envelope = envelopeOf(AppConfigModel::getApi());
        QCOMPARE(envelope.value(QLatin1String("data")).toObject().value(QLatin1String("V")), QJsonValue(false));

        // The same request with the secret does change it (and is undone).
        QCOMPARE(m_service.call(hook, body).value(QLatin1String("code")).toInt(), 1);
        // This shows that the row's request was well formed, so the earlier 403 came from the
        // secret and not from the body.
        const QJsonObject changed = envelopeOf(AppConfigModel::getApi());
        QCOMPARE(changed.value(QLatin1String("data")).toObject().value(QLatin1String("V")), QJsonValue(true));
        // Each hook has its own way back: a null body takes the fixed answer away, while the
        // configuration hook sets V to false. The next row starts by expecting V off and the data
        // scrambled.
        if (hook == QLatin1String("/dev/answer"))
            m_service.call(hook, {{"path", body.value(QLatin1String("path"))}, {"body", QJsonValue::Null}});
        else
            m_service.call(hook, {{"V", false}});
    }

    // Drawn once, kept owner-only, and the same on every later start.
    void hookSecretIsKeptOwnerOnly()
    {
        const QString path = m_service.dataDir() + QLatin1Char('/') + QLatin1String(dev::DevKeys::hookSecretFile);
        // None of the four bits for group and others may be set, neither reading nor writing.
        QCOMPARE(
            QFile::permissions(path)
                & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
        QString error;
        // Loading from the running service's directory must give the value that service uses, so
        // an existing file is read and not drawn anew.
        QCOMPARE(dev::DevKeys::loadOrCreateHookSecret(m_service.dataDir(), &error),
                 std::optional(m_service.hookSecret()));
        QTemporaryDir fresh;
        // In an empty directory the first call draws a secret and the second, below, must find the
        // same one. It also has to differ from the running service's, which shows that it is drawn
        // per directory.
        const auto first = dev::DevKeys::loadOrCreateHookSecret(fresh.path(), &error);
        QVERIFY2(first, qPrintable(error));
        QVERIFY(*first != m_service.hookSecret());
        QCOMPARE(dev::DevKeys::loadOrCreateHookSecret(fresh.path(), &error), first);
    }

    void clockSkewShiftsServerTime()
    {
        DevServiceProcess skewed({QStringLiteral("--clock-skew"), QStringLiteral("-120")});
        QVERIFY2(skewed.start(), qPrintable(skewed.errorString()));
        skewed.pointClientHere();
        const QJsonObject envelope = envelopeOf(AppConfigModel::getApi());
        // The client returns to the shared service before the checks, because a failing one leaves
        // the function, and the skewed process goes out of scope with it.
        m_service.pointClientHere();
        const AppConfigData config = AppConfigData::fromJson(envelope.value(QLatin1String("data")).toObject());
        QVERIFY(config.serverTimeOffset.has_value());
        // The offset is the client's clock less the server's, so a server 120 behind gives +120. A
        // reading of 121 passes with a difference of 1; an offset with the wrong sign, -120, would
        // be 240 away.
        QVERIFY2(qAbs(*config.serverTimeOffset - 120) <= 2, qPrintable(QString::number(*config.serverTimeOffset)));
    }

    void refusesToStartWithOneLine_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("port taken") << QStringLiteral("port");
        QTest::newRow("data dir in use") << QStringLiteral("lock");
        QTest::newRow("bad option") << QStringLiteral("option");
    }

    void refusesToStartWithOneLine()
    {
        QFETCH(QString, why);
        QTcpServer blocker;
        // Port 0 lets the system pick a free port. The blocker holds it until the function
        // returns, so the service in the "port" row cannot have it.
        QVERIFY(blocker.listen(QHostAddress::LocalHost, 0));
        QStringList args{QStringLiteral("--media-dir"), QStringLiteral(TAMRIX_DEVSERVICE_MEDIA)};
        QTemporaryDir dir;
        // The static and report ports are left to the system and the data directory is fresh, so
        // the API port is the one thing that can clash.
        if (why == QLatin1String("port"))
            args << QStringLiteral("--data-dir") << dir.path() << QStringLiteral("--api-port")
                 << QString::number(blocker.serverPort()) << QStringLiteral("--static-port") << QStringLiteral("0")
                 << QStringLiteral("--report-port") << QStringLiteral("0");
        else if (why == QLatin1String("lock"))
            args << QStringLiteral("--data-dir") << m_service.dataDir();
        else
            args << QStringLiteral("--api-port") << QStringLiteral("http");
        // Started as a bare process, because here the exit code and the output are the result.
        QProcess process;
        process.start(QStringLiteral(TAMRIX_DEVSERVICE_BIN), args);
        // False also when the program could not be started at all, so the checks below judge a
        // process that really ran and ended.
        QVERIFY(process.waitForFinished(120000));
        QVERIFY(process.exitCode() != 0);
        // Without trimmed(), the final line break would make the last element an empty string.
        const QStringList lines = QString::fromLocal8Bit(process.readAllStandardError()).trimmed().split('\n');
        const QString last = lines.last();
        QVERIFY2(last.startsWith(QLatin1String("tamrix-devservice: ")), qPrintable(last));
        QVERIFY(process.readAllStandardOutput().indexOf("ready") < 0);
    }
};

// Runs under a QCoreApplication: no display is needed, and the event loop that the client's
// network calls depend on is still there.
QTEST_GUILESS_MAIN(TestServiceBasics)
#include "tst_service_basics.moc"
