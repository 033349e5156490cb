/*
 * Checks how a service profile is read from JSON and where its file is looked for. The tests start
 * from one complete object that loads; the table then spoils a single field per row and expects a
 * one-line error that names it. Two further tests use real paths: one loads a profile from disk to
 * see how a relative ca_file is resolved, the other walks through the sources of the profile path
 * in order of rank. The path test changes the process environment.
 */
#include "core/ServiceProfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tamrix;

namespace {
// Each call builds a new object, so a test may change its copy freely. All fields must stay
// acceptable, otherwise a row in the table could be refused for a field other than the one it
// spoils.
QJsonObject validProfile()
{
    return QJsonObject{
        {"api_base_url", "https://127.0.0.1:8441/"},
        {"static_base_url", "https://127.0.0.1:8442/"},
        {"report_base_url", "https://127.0.0.1:8443/"},
        {"ca_file", ""},
        {"scramble_key", "24b8182f9e1d41da85e9b692e194edb3"},
        {"empty_sentinels", QJsonArray{"W10=", "bnVsbA=="}},
        {"api_app_id", "2690"},
        {"api_app_key_parts", QJsonArray{"d1667f", "5cae32c4b", "0884cdfb6", "be025301"}},
        {"report_app_id", "47726078"},
        {"report_secret", "BF1B88B3746596D80D358843CFB94243"},
        {"base64_alphabet", "YdmU+qAvn8KrTDZNsLXb92Mzu1p7WB0y/4cJkeal6GxPCS3FQjEOwI5iVohgRfHt="},
        {"captcha_serial_id", "8lskfitn6x4an"},
    };
}
} // namespace

class TestServiceProfile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void validProfileLoads()
    {
        QString error;
        const auto p = ServiceProfile::fromJsonText(QJsonDocument(validProfile()).toJson(), QString(), &error);
        QVERIFY2(p, qPrintable(error));
        // The parts are joined in order with nothing between them: 6 + 9 + 9 + 8 characters make
        // the 32 of the key.
        QCOMPARE(p->apiAppKey(), QStringLiteral("d192fa756e042b56550b58606fc979a8"));
        QCOMPARE(p->emptySentinels.size(), 2);
    }

    void badFieldIsNamed_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("value"); // undefined = removed
        QTest::newRow("missing key") << "scramble_key" << QJsonValue(QJsonValue::Undefined);
        // The same digits as in the valid profile; only the case differs. The report secret has
        // the opposite rule, and its row below fails for being lower-case.
        QTest::newRow("upper-case scramble key") << "scramble_key" << QJsonValue("24B8182F9E1D41DA85E9B692E194EDB3");
        QTest::newRow("plain http") << "api_base_url" << QJsonValue("http://127.0.0.1:8441/");
        QTest::newRow("no trailing slash") << "static_base_url" << QJsonValue("https://127.0.0.1:8442");
        QTest::newRow("one sentinel") << "empty_sentinels" << QJsonValue(QJsonArray{"W10="});
        // The first part has 5 characters instead of 6; the other three are unchanged, so each
        // part's length matters.
        QTest::newRow("key part of wrong length")
            << "api_app_key_parts" << QJsonValue(QJsonArray{"d1667", "5cae32c4b", "0884cdfb6", "be025301"});
        QTest::newRow("app id with letters") << "api_app_id" << QJsonValue("26a0");
        QTest::newRow("report id too short") << "report_app_id" << QJsonValue("4772607");
        QTest::newRow("lower-case secret") << "report_secret" << QJsonValue("bf9543adab3baad511846f75d371ba1b");
        // The second symbol, d, is replaced by another Y. The length stays right, so only a check
        // for repeats can find this.
        QTest::newRow("alphabet with a repeated symbol")
            << "base64_alphabet" << QJsonValue("YYmU+qAvn8KrTDZNsLXb92Mzu1p7WB0y/4cJkeal6GxPCS3FQjEOwI5iVohgRfHt=");
        QTest::newRow("alphabet without padding")
            << "base64_alphabet" << QJsonValue("YdmU+qAvn8KrTDZNsLXb92Mzu1p7WB0y/4cJkeal6GxPCS3FQjEOwI5iVohgRfHt");
        QTest::newRow("serial id with capitals") << "captcha_serial_id" << QJsonValue("8LSKFITN6X4AN");
        // The digits are those of the valid profile, but a JSON number is not accepted where text
        // is expected.
        QTest::newRow("number instead of text") << "api_app_id" << QJsonValue(2690);
        // The path is absolute, so the profile's own folder plays no part. A missing file is
        // reported on loading, not at first use.
        QTest::newRow("ca file that is not there") << "ca_file" << QJsonValue("/nonexistent/ca.pem");
    }
    void badFieldIsNamed()
    {
        QFETCH(QString, field);
        QFETCH(QJsonValue, value);
        QJsonObject o = validProfile();
        if (value.isUndefined())
            o.remove(field);
        else
            o.insert(field, value);
        QString error;
        QVERIFY(!ServiceProfile::fromJsonText(QJsonDocument(o).toJson(), QString(), &error));
        // The quotes around the name tie the match to the whole field name, so a mention of a
        // longer name does not count.
        QVERIFY2(error.contains(u'"' + field + u'"'), qPrintable(error));
        QVERIFY(!error.contains(u'\n'));
    }

    void relativeCaFileIsBesideTheProfile()
    {
        // The folder and its files are removed when the test returns, also when a check fails
        // half-way.
        QTemporaryDir dir;
        QFile ca(dir.filePath(QStringLiteral("ca.pem")));
        QVERIFY(ca.open(QIODevice::WriteOnly));
        // One letter is no certificate, yet the profile must load: the file has to exist, but its
        // content is not examined at this point.
        ca.write("x");
        ca.close();
        QJsonObject o = validProfile();
        o.insert(QStringLiteral("ca_file"), QStringLiteral("ca.pem"));
        QFile file(dir.filePath(QStringLiteral("profile.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(o).toJson());
        // Closing writes out the buffered text; load() opens the file by name and could otherwise
        // find it empty.
        file.close();
        QString error;
        const auto p = ServiceProfile::load(file.fileName(), &error);
        QVERIFY2(p, qPrintable(error));
        // The profile holds the full path, not the bare "ca.pem" from the JSON, so later use does
        // not depend on the working directory.
        QCOMPARE(p->caFile, ca.fileName());
    }

    void pathPrecedence()
    {
        qputenv("TAMRIX_PROFILE", "/from/env.json");
        // With the variable set, a given path still wins; only an empty one lets the variable
        // decide.
        QCOMPARE(ServiceProfile::resolvePath(QStringLiteral("/given.json")), QStringLiteral("/given.json"));
        QCOMPARE(ServiceProfile::resolvePath(QString()), QStringLiteral("/from/env.json"));
        qunsetenv("TAMRIX_PROFILE");
        // With neither source the default applies. Only its end is compared, because the folder
        // before it depends on the machine.
        QVERIFY(ServiceProfile::resolvePath(QString()).endsWith(QStringLiteral("/tamrix-devservice/profile.json")));
    }
};

QTEST_GUILESS_MAIN(TestServiceProfile)
#include "tst_serviceprofile.moc"
