// The CA file handed to a TLS stack that trusts one file instead of the system's store (the
// player's): the system's certificates and the profile's extra CA, both, so a publicly
// certified address still works while a development CA is set.
#include "net/CaBundle.h"
#include "support/HttpsTestServer.h"
#include "support/OwnFolders.h"

#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QtTest>

using namespace tamrix;

class TestCaBundle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { (void)test::ownFolders(); }

    void systemAndExtra()
    {
        const QString extraFile = test::TestPki::shared().trustedCaFile();
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(extraFile, QSsl::Pem);
        QCOMPARE(extra.size(), 1);
        const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
        QVERIFY2(!system.isEmpty(), "this machine has no system certificates to check against");

        const QString bundle = caBundleWith(extraFile);
        QVERIFY(!bundle.isEmpty());
        const QList<QSslCertificate> inBundle = QSslCertificate::fromPath(bundle, QSsl::Pem);
        QVERIFY(inBundle.contains(extra.first()));
        for (const QSslCertificate &certificate : system)
            QVERIFY2(inBundle.contains(certificate), qPrintable(certificate.subjectDisplayName()));
        // Qt lists some certificates twice (a file and its hashed link): compare distinct ones.
        const QSet<QSslCertificate> distinctSystem(system.cbegin(), system.cend());
        QCOMPARE(QSet<QSslCertificate>(inBundle.cbegin(), inBundle.cend()).size(), distinctSystem.size() + 1);
        // Asked again for the same trust, the same file.
        QCOMPARE(caBundleWith(extraFile), bundle);
    }

    void noExtraMeansTheSystemStore() { QCOMPARE(caBundleWith(QString()), QString()); }
};

QTEST_GUILESS_MAIN(TestCaBundle)
#include "tst_cabundle.moc"
