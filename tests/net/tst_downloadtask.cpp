// A background download's ends against a scripted HTTPS server: a whole file under its
// name; an error answer, a wrong digest or a folder that cannot be made leave nothing
// under the final name (nor a temporary file) and say how the download ended.
#include "net/DownloadTask.h"
#include "support/ClientSetup.h"
#include "support/HttpsTestServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tamrix;
using test::HttpsTestServer;
using test::ScriptedAnswer;
using Status = DownloadTask::Status;
using Failure = DownloadTask::Failure;

// Registers the enum with Qt's meta-type system, because addColumn and QFETCH carry row values in
// type-checked storage that has to know the type.
Q_DECLARE_METATYPE(tamrix::DownloadTask::Status)
Q_DECLARE_METATYPE(tamrix::DownloadTask::Failure)

class TestDownloadTask : public QObject
{
    Q_OBJECT

    HttpsTestServer m_server;
    // Lives for the whole run, so files left by one row are still there in the next. The rows
    // therefore use different folders; a shared one would put an earlier out.bin into a later
    // row's listing.
    QTemporaryDir m_dir;
    // 200003 bytes whose tail differs from the filler, so a file that lost its end cannot compare
    // equal.
    const QByteArray m_body = QByteArray(200000, 'x') + "end";

    QString sha(const QByteArray &bytes) const
    {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }

private Q_SLOTS:
    // The scripted paths start with a slash, while the rows name files without one: baseUrl()
    // already ends in it.
    void initTestCase()
    {
        QVERIFY(test::pointClientAt(m_server));
        QVERIFY(m_dir.isValid());
        m_server.script(QStringLiteral("/file.bin"), {200, "application/octet-stream", m_body});
        m_server.script(QStringLiteral("/gone.bin"), {404, "text/plain", "no such file"});
        m_server.script(QStringLiteral("/broken.bin"), {500, "text/plain", "server error"});
    }

    void ends_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");   // under the test's directory
        QTest::addColumn<QString>("expected"); // digest the file must have; "" for none, "body" for the right one
        QTest::addColumn<Status>("status");
        QTest::addColumn<Failure>("failure");
        QTest::newRow("whole, digest matches") << "file.bin"
                                               << "a"
                                               << "body" << Status::Complete << Failure::None;
        QTest::newRow("whole, no digest") << "file.bin"
                                          << "b"
                                          << "" << Status::Complete << Failure::None;
        // toHex() gives lower-case digits, so this row passes only if the digest comparison
        // ignores case.
        QTest::newRow("digest in capitals") << "file.bin"
                                            << "c"
                                            << "BODY" << Status::Complete << Failure::None;
        // 64 characters is the length of a SHA-256 in hex, so the digest is well formed and the
        // task fails on the comparison, after a transfer that itself succeeded.
        QTest::newRow("digest differs") << "file.bin"
                                        << "d" << QString(64, QLatin1Char('0')) << Status::Failed
                                        << Failure::DigestMismatch;
        // A 404 has a status of its own, while the 500 below ends as plain Failed; both report
        // Failure::Transfer.
        QTest::newRow("not found") << "gone.bin"
                                   << "e"
                                   << "" << Status::NotFound << Failure::Transfer;
        QTest::newRow("server error") << "broken.bin"
                                      << "f"
                                      << "" << Status::Failed << Failure::Transfer;
        // ends() creates "blocker" as a plain file, so no folder can be made beneath it.
        QTest::newRow("folder cannot be made") << "file.bin"
                                               << "blocker/sub"
                                               << "" << Status::Failed << Failure::NoDirectory;
    }

    void ends()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QFETCH(Status, status);
        QFETCH(Failure, failure);
        // A plain file where a folder should be made.
        QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        const QString directory = m_dir.filePath(folder);
        DownloadTask task(QUrl(m_server.baseUrl() + path), QStringLiteral("id"), directory, QStringLiteral("out.bin"));
        // The two words stand for digests computed from m_body. Other values go in as they are,
        // and the empty one means that no digest is checked.
        if (expected == QLatin1String("body"))
            task.setExpectedSha256(sha(m_body));
        else if (expected == QLatin1String("BODY"))
            task.setExpectedSha256(sha(m_body).toUpper());
        else
            task.setExpectedSha256(expected);
        // Attached before start(), so that a finish signalled straight away is counted too.
        QSignalSpy finished(&task, &DownloadTask::finished);
        task.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCOMPARE(task.status(), status);
        QCOMPARE(task.failure(), failure);

        // Hidden and system entries are listed as well, so a leftover temporary file with a dot
        // name would show up. A folder that was never made lists as empty, which suits the blocked
        // row.
        const QStringList files = QDir(directory).entryList(QDir::Files | QDir::Hidden | QDir::System);
        if (status == Status::Complete) {
            QCOMPARE(files, QStringList{QStringLiteral("out.bin")});
            QFile out(task.filePath());
            QVERIFY(out.open(QIODevice::ReadOnly));
            QCOMPARE(out.readAll(), m_body);
            QCOMPARE(task.progress(), 1.0);
        } else {
            QCOMPARE(files, QStringList());
        }
    }
};

QTEST_MAIN(TestDownloadTask)
#include "tst_downloadtask.moc"
