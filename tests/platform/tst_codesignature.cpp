// Reading macOS's signing tools, on any system: outputs recorded from codesign and spctl
// (tests/data/macsign) decide whether a downloaded installer may be opened. Only an
// installer Gatekeeper accepted, signed by this application's own team, passes.

#include "platform/CodeSignature.h"

#include <QFile>
#include <QTest>

using namespace tamrix;

namespace {

// Needs TAMRIX_TEST_DATA to name the test data directory. A missing file ends the whole run:
// returned as empty text, it would let the rows that expect a refusal pass for the wrong reason.
QString recorded(const QString &name)
{
    QFile file(qEnvironmentVariable("TAMRIX_TEST_DATA") + QStringLiteral("/macsign/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing recorded output %s", qPrintable(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

} // namespace

// Texts and exit codes are handed straight to CodeSignature, so no signing tool is run and a row
// can pair outputs and codes that seldom occur together.
class TestCodeSignature : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ownTeamId_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("teamId"); // "" for none
        QTest::newRow("Developer ID signed")
            << recorded(QStringLiteral("codesign-app-signed.txt")) << QStringLiteral("7QX2M4K9PB");
        QTest::newRow("ad-hoc: not set") << recorded(QStringLiteral("codesign-app-adhoc.txt")) << QString();
        QTest::newRow("unsigned") << recorded(QStringLiteral("codesign-app-unsigned.txt")) << QString();
        // Two different teams in one output give no answer at all; taking the first or the last
        // would be a guess.
        QTest::newRow("two different answers")
            << QStringLiteral("TeamIdentifier=7QX2M4K9PB\nTeamIdentifier=3HZ8R2W6TN\n") << QString();
        // The length is right but the letters are small, so the value is not accepted as a Team
        // ID.
        QTest::newRow("not the shape of a Team ID") << QStringLiteral("TeamIdentifier=7qx2m4k9pb\n") << QString();
        // The key counts at the start of a line, so text inside another field cannot supply a
        // team.
        QTest::newRow("key inside another line") << QStringLiteral("Comment=TeamIdentifier=7QX2M4K9PB\n") << QString();
    }

    void ownTeamId()
    {
        QFETCH(QString, output);
        QFETCH(QString, teamId);
        // No Team ID becomes empty text here, which equals the QString() of the rows that expect
        // none.
        QCOMPARE(CodeSignature::teamIdFromCodesign(output).value_or(QString()), teamId);
    }

    void installerIsOpenedOnlyForOurTeam_data()
    {
        QTest::addColumn<QString>("own");
        QTest::addColumn<int>("ownExit");
        QTest::addColumn<QString>("installer");
        QTest::addColumn<int>("installerExit");
        QTest::addColumn<bool>("opened");
        // Shared by the rows that vary the installer or an exit code, so that the varied part
        // alone decides their result.
        const QString signedApp = recorded(QStringLiteral("codesign-app-signed.txt"));
        QTest::newRow("package, our team")
            << signedApp << 0 << recorded(QStringLiteral("spctl-pkg-accepted.txt")) << 0 << true;
        QTest::newRow("disk image, our team")
            << signedApp << 0 << recorded(QStringLiteral("spctl-dmg-accepted.txt")) << 0 << true;
        // Gatekeeper's acceptance is not enough: the installer's team must also be this
        // application's.
        QTest::newRow("another team, notarized")
            << signedApp << 0 << recorded(QStringLiteral("spctl-dmg-other-team.txt")) << 0 << false;
        QTest::newRow("unsigned image") << signedApp << 0 << recorded(QStringLiteral("spctl-dmg-rejected.txt")) << 3
                                        << false;
        QTest::newRow("our team, but rejected (revoked)")
            << signedApp << 0 << recorded(QStringLiteral("spctl-pkg-revoked.txt")) << 3 << false;
        // This row and the next each break one half of the verdict. The text and the exit code
        // must both say accepted.
        QTest::newRow("accepted text with a failing exit")
            << signedApp << 0 << recorded(QStringLiteral("spctl-pkg-accepted.txt")) << 1 << false;
        QTest::newRow("rejected text with a zero exit")
            << signedApp << 0 << recorded(QStringLiteral("spctl-pkg-revoked.txt")) << 0 << false;
        // Accepted, but without an origin there is no team to compare with our own.
        QTest::newRow("accepted, no origin")
            << signedApp << 0 << recorded(QStringLiteral("spctl-dmg-accepted-no-origin.txt")) << 0 << false;
        // The installer is the one accepted above. With no Team ID of its own, the application has
        // nothing to match it against.
        QTest::newRow("this application ad-hoc signed")
            << recorded(QStringLiteral("codesign-app-adhoc.txt")) << 0
            << recorded(QStringLiteral("spctl-dmg-accepted.txt")) << 0 << false;
        QTest::newRow("this application unsigned") << recorded(QStringLiteral("codesign-app-unsigned.txt")) << 1
                                                   << recorded(QStringLiteral("spctl-dmg-accepted.txt")) << 0 << false;
        // The printed Team ID is right, but a failing exit makes codesign's output unusable as
        // well.
        QTest::newRow("codesign failed after printing")
            << signedApp << 1 << recorded(QStringLiteral("spctl-dmg-accepted.txt")) << 0 << false;
        // Empty output with exit code -1 represents a tool that gave no verdict; that must refuse
        // too.
        QTest::newRow("spctl did not run") << signedApp << 0 << QString() << -1 << false;
    }

    void installerIsOpenedOnlyForOurTeam()
    {
        QFETCH(QString, own);
        QFETCH(int, ownExit);
        QFETCH(QString, installer);
        QFETCH(int, installerExit);
        QFETCH(bool, opened);
        const std::optional<QString> why = CodeSignature::refusal(own, ownExit, installer, installerExit);
        // refusal() returns the reason for not opening the installer, so an empty optional is the
        // permission to open it.
        QCOMPARE(!why.has_value(), opened);
        // An empty reason would still block the installer, but without saying why.
        if (why)
            QVERIFY(!why->isEmpty());
    }

    void teamIdIsTheLastBracketedGroup()
    {
        // The company's own brackets come first; the Team ID closes the line.
        const auto read = CodeSignature::readAssessment(recorded(QStringLiteral("spctl-pkg-accepted.txt")), 0);
        QVERIFY(read.accepted);
        QCOMPARE(read.teamId.value_or(QString()), QStringLiteral("7QX2M4K9PB"));
    }

    // The value is four fields joined by semicolons. The time is in seconds, written in
    // hexadecimal: 1797500000 is 6b23ac60. The event id is in capitals and without the braces that
    // QUuid's default text form has.
    void quarantineValue()
    {
        const QDateTime when = QDateTime::fromSecsSinceEpoch(1797500000, Qt::UTC);
        const QUuid event(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
        QCOMPARE(CodeSignature::quarantineValue(when, QStringLiteral("TamrixTV"), event),
                 QByteArrayLiteral("0081;6b23ac60;TamrixTV;0F8FAD5B-D9CB-469F-A165-70867728950E"));
    }
};

QTEST_GUILESS_MAIN(TestCodeSignature)
#include "tst_codesignature.moc"
