// The real client program against the reference service: the order of the start-up
// requests in its own request trace, its command-line options, and a bad profile.
#include "support/DevServiceProcess.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QStringList errLines;
};

const QString kConfigSent = QStringLiteral("----path--:/tvapi/Index/getAppConfig------");
const QString kRefreshSent = QStringLiteral("----path--:/api/UserCenter/refreshInfo------");
const QString kUpdateSent = QStringLiteral("----path--:/api/version/checkUpdateApp------");
const QString kFeedPage1Params = QStringLiteral("----params:{id: 0, page: 1, movie_type: 0, last_id: 0}------");

qsizetype firstStarting(const QStringList &lines, const QString &start)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(start))
            return i;
    }
    return -1;
}

} // namespace

class TestClientRun : public QObject
{
    Q_OBJECT

    tamrix::test::DevServiceProcess m_service;
    QTemporaryDir m_home;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Settings, caches and the single-instance socket of this test only.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("TAMRIX_TOKEN_STORE"), QStringLiteral("file"));
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        env.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
        // Under the sanitizers the client's leak check at exit would replace its exit code,
        // which these cases check; address errors still fail it.
        if (env.contains(QStringLiteral("ASAN_OPTIONS")))
            env.insert(QStringLiteral("ASAN_OPTIONS"),
                       env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        return env;
    }

    // Runs the client to its end, or until `enough` holds for what it has written to the
    // console so far; then it is asked to quit.
    Run run(const QStringList &arguments, const std::function<bool(const QStringList &)> &enough = {})
    {
        Run result;
        QProcess child;
        child.setProcessEnvironment(environment());
        QByteArray err;
        QObject::connect(&child, &QProcess::readyReadStandardError, [&] { err += child.readAllStandardError(); });
        QSignalSpy finished(&child, &QProcess::finished);
        child.start(QStringLiteral(TAMRIX_CLIENT_BIN), arguments);
        if (!child.waitForStarted(10000))
            return result;
        auto lines = [&err] { return QString::fromUtf8(err).split(u'\n', Qt::SkipEmptyParts); };
        if (enough) {
            QTest::qWaitFor([&] { return enough(lines()) || child.state() == QProcess::NotRunning; }, 60000);
            child.terminate();
        }
        if (!finished.count() && !finished.wait(60000)) {
            child.kill();
            child.waitForFinished();
        }
        err += child.readAllStandardError();
        result.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
        result.out = QString::fromUtf8(child.readAllStandardOutput());
        result.errLines = lines();
        return result;
    }

    // The reference service's profile with one field replaced (or removed for an undefined value).
    QString profileWith(const QString &field, const QJsonValue &value)
    {
        QFile in(m_service.profilePath());
        if (!in.open(QIODevice::ReadOnly))
            return {};
        QJsonObject profile = QJsonDocument::fromJson(in.readAll()).object();
        if (value.isUndefined())
            profile.remove(field);
        else
            profile.insert(field, value);
        // Kept beside the original: the CA file is named relative to it.
        const QString path = m_service.dataDir() + QStringLiteral("/bad-") + field + QStringLiteral(".json");
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        out.write(QJsonDocument(profile).toJson());
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("run"))));
        QFile::setPermissions(m_home.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
    }

    void startUpOrder()
    {
        const QString configAnswered = QStringLiteral("[/tvapi/Index/getAppConfig, ");
        const Run r = run({QStringLiteral("--profile"), m_service.profilePath()}, [](const QStringList &lines) {
            return firstStarting(lines, QStringLiteral("[/api/version/checkUpdateApp, ")) >= 0;
        });
        const QStringList &lines = r.errLines;
        const qsizetype config = lines.indexOf(kConfigSent);
        const qsizetype refresh = lines.indexOf(kRefreshSent);
        const qsizetype update = lines.indexOf(kUpdateSent);
        QVERIFY2(config >= 0 && refresh >= 0 && update >= 0, qPrintable(lines.join(u'\n')));
        // The root view's home feed asks for its first page first, and only once, although
        // the request leaves before the window is built.
        const qsizetype feed = lines.indexOf(kFeedPage1Params);
        QVERIFY2(feed > 0 && feed < config && lines.at(feed - 1) == QLatin1String("----path--:/api/Index/homeV4------"),
                 qPrintable(lines.join(u'\n')));
        // Both asked before either answer is handled.
        const qsizetype firstAnswer = std::min(firstStarting(lines, configAnswered),
                                               firstStarting(lines, QStringLiteral("[/api/UserCenter/refreshInfo, ")));
        QVERIFY2(firstAnswer > std::max(config, refresh), qPrintable(lines.join(u'\n')));
        QCOMPARE(lines.first(firstAnswer).count(kFeedPage1Params), qsizetype(1));
        // The update check only once the configuration is in.
        QVERIFY2(update > firstStarting(lines, configAnswered), qPrintable(lines.join(u'\n')));
        QCOMPARE(lines.count(kUpdateSent), qsizetype(1));
        // The trace lines are printed as written, with no category in front.
        QVERIFY(lines.contains(QStringLiteral("===========post============")));
        QVERIFY(lines.contains(QStringLiteral("===========end============")));
        QVERIFY2(!lines.join(u'\n').contains(QLatin1String("tamrix.http")), qPrintable(lines.join(u'\n')));
    }

    void commandLineOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // in the standard output
        QTest::newRow("version") << QStringList{"--version"} << 0 << "tamrix 1119";
        QTest::newRow("help names the options") << QStringList{"--help"} << 0 << "--profile <FILE>";
        QTest::newRow("unknown option") << QStringList{"--nothing"} << 1 << QString();
    }
    void commandLineOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        const Run r = run(arguments);
        QCOMPARE(r.exitCode, exitCode);
        if (!out.isEmpty())
            QVERIFY2(r.out.contains(out), qPrintable(r.out));
        else
            QVERIFY2(r.errLines.join(u'\n').contains(QLatin1String("Unknown option 'nothing'")),
                     qPrintable(r.errLines.join(u'\n')));
    }

    void screenshotOfARoute()
    {
        const QString png = m_home.filePath(QStringLiteral("detail.png"));
        const Run r = run({QStringLiteral("--profile"), m_service.profilePath(), QStringLiteral("--route"),
                           QStringLiteral("/movieDetail?id=1"), QStringLiteral("--screenshot"), png});
        QVERIFY2(r.exitCode == 0, qPrintable(r.errLines.join(u'\n')));
        const QImage shot(png);
        QCOMPARE(shot.size(), QSize(1070, 720));
        // The detail page was asked for, so the picture is of the route and not the start page.
        QVERIFY(r.errLines.contains(QStringLiteral("----path--:/api/movieController/getDetailV5------")));
    }

    void badProfileIsRefusedNamingTheField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("scramble key not hexadecimal") << "scramble_key" << QJsonValue("not a key");
        QTest::newRow("api address over http") << "api_base_url" << QJsonValue("http://127.0.0.1:1/");
        QTest::newRow("report id missing") << "report_app_id" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("key parts not a list") << "api_app_key_parts" << QJsonValue(7);
    }
    void badProfileIsRefusedNamingTheField()
    {
        QFETCH(QString, field);
        QFETCH(QJsonValue, value);
        const QString path = profileWith(field, value);
        QVERIFY(!path.isEmpty());
        const Run r = run({QStringLiteral("--profile"), path});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.errLines.size() == 1, qPrintable(r.errLines.join(u'\n')));
        QVERIFY2(r.errLines.first().startsWith(QLatin1String("tamrix: service profile: \"") + field + u'"'),
                 qPrintable(r.errLines.first()));
    }
};

QTEST_GUILESS_MAIN(TestClientRun)
#include "tst_clientrun.moc"
