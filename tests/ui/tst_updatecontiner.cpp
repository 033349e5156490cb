// The update dialog against the reference service: the saved file's name, the progress
// text, the release reading, a verified download shown in the file manager (recorded, not
// opened), a tampered one refused and removed, closing mid-download leaving no file, the
// progress layer on screen; only https addresses fetched, a release without a digest
// downloaded but not called verified, a failed release request, a body that breaks off,
// and a forced update trying again in the same dialog.
#include "UiTestSupport.h"

#include "config/AppFonts.h"
#include "devservice/AccountKit.h"
#include "dialogs/UpdateContinerModel.h"
#include "platform/FileReveal.h"
#include "services/IndexServer.h"
#include "support/TlsTestServer.h"
#include "window/Toast.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <memory>

using namespace tamrix;
using tamrix::test::centreOf;
using Stage = UpdateContinerModel::Stage;

namespace {

// What version code 1120 and a ".dmg" address give under the naming rule that fileName() checks.
// The download tests expect exactly this file.
const QString installerName = QStringLiteral("TamrixTV-1120.dmg");

// Both answerRelease() and cleanup() send this path, so the hook that one sets is the hook the
// other takes out.
const QString pathRelease = QStringLiteral("/api/version/updateTamrixHD");

// An installer host with the reference service's certificate. Each answer announces the
// whole length; the first `breakOffs` answers send a quarter of the bytes and hang up.
class InstallerHost : public test::TlsTestServer
{
public:
    // Content-Length is taken from this for each request, so it has to be filled before a test
    // points a release here.
    QByteArray body;
    // Counts down by one per request until it reaches 0. A test sets it before pressing the
    // button.
    int breakOffs = 0;
    // Counts broken answers as well as whole ones, which lets a test tell one attempt from two.
    int requests = 0;

    // Joins the two without adding a slash. The host never looks at the path, so the name matters
    // just to the code that downloads.
    [[nodiscard]] QString urlOf(const QString &name) const { return baseUrl() + name; }

protected:
    // Writes the raw response to the socket, because it has to announce one length and send
    // another. The request is ignored: whatever the path, the installer comes back. Returning true
    // tells Qt's server that the request was handled.
    bool handleRequest(const QHttpServerRequest &, QTcpSocket *socket) override
    {
        ++requests;
        // Read before the count goes down: with breakOffs at 1 the first request is cut short and
        // leaves 0, so the second gets the whole body.
        const bool breakOff = breakOffs > 0;
        if (breakOff)
            --breakOffs;
        // The announced length stays the full one even for a broken answer. With a body of 4000
        // bytes, 1000 arrive before the connection closes, and the missing 3000 are how the client
        // can tell that the body is incomplete.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
        socket->write(breakOff ? body.left(body.size() / 4) : body);
        // Closes once what was written has gone out.
        socket->disconnectFromHost();
        return true;
    }
    // Not reached, since handleRequest() returns true for every request.
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}
};

} // namespace

// One service and one installer host live for the whole run; init() and cleanup() put back what a
// single test changed. Some tests drive the model alone through openedDialog(), others press real
// buttons in a window, mostly through showDialog(). In both cases the release's answer has to be
// arranged first, because the request goes out when the model is made.
class TestUpdateContiner : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // A pointer, so that the service can be made in initTestCase() after HOME has been moved into
    // m_home.
    std::unique_ptr<test::ServiceUnderTest> m_env;
    // Paths given to the recording revealer, in order. init() empties it, so a test sees its own
    // downloads alone.
    QStringList m_revealed;
    // Hex digest of the untampered installer, compared with the hash of the file on disk.
    QString m_releaseSha256;
    // Tests copy this record and change or remove single fields, so the rest of the answer stays
    // real.
    QJsonObject m_release;  // as the service sends it
    QByteArray m_installer; // the bytes the service serves
    // Used by the tests that put its address into the release; the others download from the
    // service itself.
    InstallerHost m_host;

    // Must lie inside m_home, because init() deletes this folder with everything in it.
    static QString downloads() { return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation); }
    // Everything in the downloads folder, hidden files and temporary names included.
    static QStringList downloadedFiles()
    {
        // Gives bare names, not paths, and an empty list when the folder does not exist, which is
        // the state init() leaves behind.
        return QDir(downloads()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    // Call it before the model is made, or the release may already have been read. A failed check
    // here marks the test as failed but returns from this helper alone; the test itself runs on.
    void setRelease(const QJsonObject &body)
    {
        QCOMPARE(test::codeOf(m_env->service.call(QStringLiteral("/dev/release"), body)), 1);
    }

    // The release request answers exactly this text until cleanup() lets it answer again.
    void answerRelease(const QByteArray &text)
    {
        // The body travels as a string inside the hook's JSON, so text that is not valid JSON can
        // be served too. It has to be UTF-8.
        const QJsonObject hook{{QStringLiteral("path"), pathRelease},
                               {QStringLiteral("body"), QString::fromUtf8(text)}};
        QCOMPARE(test::codeOf(m_env->service.call(QStringLiteral("/dev/answer"), hook)), 1);
    }
    // Wraps the record in the service's usual envelope, with code 1 for success, and passes it to
    // the text overload above.
    void answerRelease(const QJsonObject &data)
    {
        answerRelease(QJsonDocument(QJsonObject{{QStringLiteral("code"), 1},
                                                {QStringLiteral("msg"), QString()},
                                                {QStringLiteral("data"), data}})
                          .toJson(QJsonDocument::Compact));
    }

    // The update dialog in a window of its own, its release arrived.
    struct Shown
    {
        // Declared before the window so that it is destroyed after it: members go in reverse
        // order, and the QML items must not outlive their engine.
        std::unique_ptr<QQmlEngine> engine;
        std::unique_ptr<QQuickWindow> window;
        // Borrowed from the window's item tree, not owned.
        QQuickItem *dialog = nullptr;
        // Null when the window could not be shown or the release did not arrive in time; tests
        // check this pointer first.
        UpdateContinerModel *model = nullptr;
        // Searches again on each call, so it finds the item as the tree stands now.
        QQuickItem *item(const QString &name) const { return test::findItem(window->contentItem(), name); }
        // Presses a button the way a user would. A failed check leaves this function without
        // clicking, and the calling test goes on to its own checks.
        void click(const QString &name) const
        {
            // Layout must be settled before the centre is worked out, or the click could land
            // beside the button.
            QVERIFY(QQuickTest::qWaitForPolish(window.get()));
            QQuickItem *target = item(name);
            // Qt Quick reports effective values here, so a hidden or disabled parent fails the
            // check as well. Without it, a click that reaches nothing would go unnoticed.
            QVERIFY2(target && target->isVisible() && target->isEnabled(), qPrintable(name));
            QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(target));
        }
    };
    // Pass false when the release is meant to fail: no address would ever arrive, and the wait
    // would run its full 20 seconds and clear the model.
    Shown showDialog(bool waitForRelease = true)
    {
        Shown shown;
        shown.engine = std::make_unique<QQmlEngine>();
        test::addUiImportPath(*shown.engine);
        shown.window = test::showInWindow(*shown.engine, "UpdateContiner { objectName: \"dialog\" }", {800, 480});
        // Dialog and model are still null here, which makes the caller's first check fail.
        if (!shown.window)
            return shown;
        shown.dialog = shown.item(QStringLiteral("dialog"));
        shown.model = shown.dialog->property("controller").value<UpdateContinerModel *>();
        // A present address is the sign that the release was read. On a time-out the model is
        // cleared, turning a slow or broken answer into a plain failure in the test instead of
        // confusing later ones.
        if (waitForRelease && !QTest::qWaitFor([&] { return shown.model->url().has_value(); }, 20000))
            shown.model = nullptr;
        return shown;
    }

    // A model whose release has arrived.
    std::unique_ptr<UpdateContinerModel> openedDialog()
    {
        // Nothing here starts the release request; making the model is enough. The caller gets an
        // empty pointer if no address arrives within 20 seconds.
        auto model = std::make_unique<UpdateContinerModel>();
        if (!QTest::qWaitFor([&] { return model->url().has_value(); }, 20000))
            return {};
        return model;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The downloads folder lives in a home of the test's own.
        QVERIFY(m_home.isValid());
        // Has to come before the service starts and before downloads() is first asked for, so that
        // both see the new home.
        qputenv("HOME", m_home.path().toLocal8Bit());
        m_env = std::make_unique<test::ServiceUnderTest>();
        const QString error = m_env->start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Guards the real downloads folder. If HOME had no effect, init() would delete the user's
        // own files; a failure here stops the run before init() is called.
        QVERIFY(downloads().startsWith(m_home.path()));
        AppFonts::install();
        // Set before a download can finish, so no file manager opens during the run. The lambda
        // holds `this`, which is why cleanupTestCase() takes it out again.
        FileReveal::setRevealer([this](const QString &path) { m_revealed << path; });
        auto release = IndexServer::updateTamrixHD();
        QVERIFY(test::waitFor(release, 20000));
        m_release = release.result();
        m_releaseSha256 = m_release.value(QLatin1String("sha256")).toString();
        // SHA-256 has 32 bytes, so 64 hex digits. A missing field would read as an empty string
        // and stop here rather than in a later comparison.
        QCOMPARE(m_releaseSha256.size(), 64);
        const auto installer = m_env->service.get(m_release.value(QLatin1String("url")).toString());
        QCOMPARE(installer.status, 200);
        m_installer = installer.body;
        // The service's data folder holds the certificate and key, so the service has to be
        // started before this.
        const QString tls = m_env->service.dataDir() + QStringLiteral("/tls/");
        const QString listening =
            m_host.listenTls(tls + QStringLiteral("server.pem"), tls + QStringLiteral("server.key"));
        QVERIFY2(listening.isEmpty(), qPrintable(listening));
        // The same bytes the release's digest belongs to: a release pointed at this host keeps its
        // "sha256" and can still end as Complete.
        m_host.body = m_installer;
    }

    // Runs before each test and again before each data row.
    void init()
    {
        // Removes the folder itself, not just its files, so a download also has to cope with a
        // folder that is not there yet.
        QDir(downloads()).removeRecursively();
        m_revealed.clear();
        // Both settings are put back, since a test may change either one and the service keeps
        // running between tests.
        setRelease({{QStringLiteral("tampered"), false}, {QStringLiteral("kib_per_second"), 0}});
    }

    void cleanup()
    {
        // Null takes the hook out. Left in place, it would go on answering release requests in the
        // tests that follow. Qt calls cleanup() after a failed test too, so the hook goes then as
        // well.
        m_env->service.call(QStringLiteral("/dev/answer"),
                            {{QStringLiteral("path"), pathRelease}, {QStringLiteral("body"), QJsonValue::Null}});
        m_host.breakOffs = 0;
        m_host.requests = 0;
    }

    void cleanupTestCase() { FileReveal::setRevealer({}); }

    // The extension comes from the last dot in the last part of the path; folders, query and
    // fragment do not count. One that is too long or holds a slash or backslash is dropped whole,
    // not trimmed, and the name is then left without an extension.
    void fileName_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("query after the extension")
            << QStringLiteral("https://cdn.example/r/setup.dmg?sign=1") << QStringLiteral("TamrixTV-1120.dmg");
        QTest::newRow("no extension") << QStringLiteral("https://cdn.example/r/installer")
                                      << QStringLiteral("TamrixTV-1120");
        QTest::newRow("a dot only in a folder")
            << QStringLiteral("https://cdn.example/v1.2/installer") << QStringLiteral("TamrixTV-1120");
        // %2E is a dot and %2F a slash, so the decoded address ends in "setup.../../evil". Joined
        // to the downloads folder, such an ending would point outside it.
        QTest::newRow("escaped dots and slashes out of the folder")
            << QStringLiteral("https://cdn.example/setup.%2E%2E%2F%2E%2E%2Fevil") << QStringLiteral("TamrixTV-1120");
        // %5C is a backslash, so this reads "setup.dmg\..\x". The result does not fall back to
        // ".dmg".
        QTest::newRow("a backslash in the extension")
            << QStringLiteral("https://cdn.example/setup.dmg%5C..%5Cx") << QStringLiteral("TamrixTV-1120");
        QTest::newRow("dots and slashes in the query")
            << QStringLiteral("https://cdn.example/setup?x=a.b/../../c") << QStringLiteral("TamrixTV-1120");
        QTest::newRow("extension in the fragment")
            << QStringLiteral("https://cdn.example/setup#x.sh") << QStringLiteral("TamrixTV-1120");
        // "appimagex" has nine letters, one more than is accepted.
        QTest::newRow("longer than 8") << QStringLiteral("https://cdn.example/setup.appimagex")
                                       << QStringLiteral("TamrixTV-1120");
        QTest::newRow("last dot counts") << QStringLiteral("https://cdn.example/setup.tar.gz")
                                         << QStringLiteral("TamrixTV-1120.gz");
    }

    void fileName()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(UpdateContinerModel::fileNameFor(url, 1120), name);
    }

    void progressText_data()
    {
        QTest::addColumn<qreal>("progress");
        QTest::addColumn<QString>("text");
        // 0.456 gives 45.6, which is cut to 45 and not rounded to 46.
        QTest::newRow("fraction cut") << 0.456 << QStringLiteral("45 / 100");
        QTest::newRow("none yet") << 0.0 << QStringLiteral("0 / 100");
        QTest::newRow("all") << 1.0 << QStringLiteral("100 / 100");
        // In floating point 0.29 * 100 comes out slightly below 29, so a bare cut would show 28.
        QTest::newRow("product just under a whole") << 0.29 << QStringLiteral("29 / 100");
    }

    void progressText()
    {
        QFETCH(qreal, progress);
        QFETCH(QString, text);
        QCOMPARE(UpdateContinerModel::progressTextOf(progress), text);
    }

    // The model reads versionname, time, forceUpdate, url, versioncode and infos in that order. A
    // missing or wrongly typed field ends the reading: what came before stays, what follows keeps
    // its default. The order is the model's own, as a QJsonObject does not keep the order of the
    // text.
    void releaseIsReadUntilTheFirstBadField_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("versionName");
        QTest::addColumn<bool>("forceUpdate");
        QTest::addColumn<QString>("url"); // "-" for none
        QTest::addColumn<qint64>("versionCode");
        QTest::addColumn<int>("notes");
        const QByteArray tail = "\"url\":\"https://h/a.dmg\",\"versioncode\":1130,\"infos\":[\"x\",\"y\"]}";
        QTest::newRow("whole") << QByteArray("{\"versionname\":\"1.1.30\",\"time\":\"t\",\"forceUpdate\":true,") + tail
                               << QStringLiteral("1.1.30") << true << QStringLiteral("https://h/a.dmg") << qint64(1130)
                               << 2;
        // The name and time are read, then "yes" is not a bool: the valid address, code and two
        // notes in the tail are all left unread.
        QTest::newRow("forceUpdate as text stops before the address")
            << QByteArray("{\"versionname\":\"1.1.30\",\"time\":\"t\",\"forceUpdate\":\"yes\",") + tail
            << QStringLiteral("1.1.30") << false << QStringLiteral("-") << qint64(0) << 0;
        QTest::newRow("no time: the name stays, nothing after is read")
            << QByteArray("{\"versionname\":\"1.1.30\",\"forceUpdate\":false,") + tail << QStringLiteral("1.1.30")
            << false << QStringLiteral("-") << qint64(0) << 0;
        // Null is allowed for the address. It counts as none, and reading goes on to the version
        // code 5.
        QTest::newRow("null address") << QByteArray(
            "{\"versionname\":\"v\",\"time\":\"t\",\"forceUpdate\":false,\"url\":null,\"versioncode\":5,\"infos\":[]}")
                                      << QStringLiteral("v") << false << QStringLiteral("-") << qint64(5) << 0;
        // "a" is kept, 3 ends the list, and "b" is not reached, so one note remains.
        QTest::newRow("a note that is a number ends the notes")
            << QByteArray("{\"versionname\":\"v\",\"time\":\"t\",\"forceUpdate\":false,\"url\":\"u\",\"versioncode\":5,"
                          "\"infos\":[\"a\",3,\"b\"]}")
            << QStringLiteral("v") << false << QStringLiteral("u") << qint64(5) << 1;
    }

    void releaseIsReadUntilTheFirstBadField()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, versionName);
        QFETCH(bool, forceUpdate);
        QFETCH(QString, url);
        QFETCH(qint64, versionCode);
        QFETCH(int, notes);
        UpdateContinerModel model;
        // Fed directly, without letting events run before the checks, so no answer from the
        // service can replace these values.
        model.setInfo(QJsonDocument::fromJson(json).object());
        QCOMPARE(model.versionName(), versionName);
        QCOMPARE(model.forceUpdate(), forceUpdate);
        // The "-" keeps a missing address apart from an empty one.
        QCOMPARE(model.url().value_or(QStringLiteral("-")), url);
        QCOMPARE(model.versionCode(), versionCode);
        QCOMPARE(model.notes().size(), notes);
    }

    void verifiedDownloadIsShownInTheFileManager()
    {
        auto model = openedDialog();
        QVERIFY(model);
        QCOMPARE(model->versionName(), QStringLiteral("1.1.20"));
        // Attached before the download starts, so the signal cannot be missed.
        QSignalSpy closed(model.get(), &UpdateContinerModel::closeRequested);
        model->actionDownloadApp();
        // True as soon as the call returns, before any byte has arrived.
        QVERIFY(model->started());
        // The close request is the last thing waited for; the checks below rely on the file being
        // in place and revealed by then.
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 20000);

        const QString path = QDir(downloads()).filePath(installerName);
        QCOMPARE(model->stage(), Stage::Complete);
        QCOMPARE(model->progressText(), QStringLiteral("100 / 100"));
        QCOMPARE(m_revealed, QStringList{path});
        // Comparing the whole list also proves that no temporary file stayed behind.
        QCOMPARE(downloadedFiles(), QStringList{installerName});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Hashes what is on disk, not what came over the network. toHex() writes lower-case
        // digits, so the service's digest has to be lower-case as well.
        QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()),
                 m_releaseSha256);
    }

    void tamperedDownloadIsRefusedAndRemoved()
    {
        // The installer no longer matches the digest in the release, which should end in Refused
        // and not in Failed.
        setRelease({{QStringLiteral("tampered"), true}});
        auto model = openedDialog();
        QVERIFY(model);
        QSignalSpy closed(model.get(), &UpdateContinerModel::closeRequested);
        model->actionDownloadApp();
        QTRY_COMPARE_WITH_TIMEOUT(model->stage(), Stage::Refused, 20000);
        QCOMPARE(model->statusText(), UpdateContinerModel::stageText(Stage::Refused));
        // The comparison above would hold for any wording; this makes sure the message says that
        // the file was deleted.
        QVERIFY(model->statusText().contains(QStringLiteral("ئۆچۈرۈۋېتىلدى")));
        QCOMPARE(downloadedFiles(), QStringList());
        QCOMPARE(m_revealed, QStringList());
        // The dialog stays with its reason; the button stays off.
        QCOMPARE(closed.count(), 0);
        QVERIFY(model->started());
    }

    void closingMidDownloadLeavesNoFile_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("the later button") << true;
        QTest::newRow("the dialog goes away") << false;
    }

    void closingMidDownloadLeavesNoFile()
    {
        QFETCH(bool, byButton);
        // Slow enough that the download is still running when it is interrupted below.
        setRelease({{QStringLiteral("kib_per_second"), 64}});
        auto model = openedDialog();
        QVERIFY(model);
        model->actionDownloadApp();
        // Some of it has arrived, not under the final name.
        QTRY_VERIFY_WITH_TIMEOUT(model->progress() > 0, 20000);
        QCOMPARE(model->stage(), Stage::Running);
        QVERIFY(!downloadedFiles().contains(installerName));

        if (byButton) {
            QSignalSpy closed(model.get(), &UpdateContinerModel::closeRequested);
            model->actionClose();
            // Checked without waiting: the signal has to be sent inside actionClose().
            QCOMPARE(closed.count(), 1);
            QCOMPARE(model->stage(), Stage::Canceled);
        } else {
            // No signal can be watched on this path; the destructor alone has to stop the download
            // and clear its file.
            model.reset();
        }
        // No waiting here either, so the partial file must be gone by the time the close or the
        // destruction returns.
        QCOMPARE(downloadedFiles(), QStringList());
        QCOMPARE(m_revealed, QStringList());
    }

    void progressLayerShowsTheDownloadOnScreen()
    {
        // Limits the speed so that the progress text can be caught between its two ends.
        setRelease({{QStringLiteral("kib_per_second"), 128}});
        // Declared before the window, so it outlives the items made from it.
        QQmlEngine engine;
        test::addUiImportPath(engine);
        auto window = test::showInWindow(engine, "UpdateContiner { objectName: \"dialog\" }", {800, 480});
        QVERIFY(window);
        QQuickItem *root = window->contentItem();
        auto *model =
            test::findItem(root, QStringLiteral("dialog"))->property("controller").value<UpdateContinerModel *>();
        QVERIFY(model);
        QTRY_VERIFY_WITH_TIMEOUT(model->url().has_value(), 20000);
        QQuickItem *later = test::findItem(root, QStringLiteral("updateLaterButton"));
        QQuickItem *now = test::findItem(root, QStringLiteral("updateNowButton"));
        QQuickItem *layer = test::findItem(root, QStringLiteral("updateProgressLayer"));
        QVERIFY(later && now && layer);
        QVERIFY(later->isVisible());
        QVERIFY(!layer->isVisible());
        QCOMPARE(test::itemsNamed(root, QStringLiteral("updateNote")).size(), 3);
        // The header and the date read from the right edge like the notes (the texts span
        // the whole width, so their alignment decides where they stand).
        for (const char *name : {"updateTitle", "updateVersion", "updateTime"}) {
            QQuickItem *text = test::findItem(root, QString::fromLatin1(name));
            QVERIFY2(text, name);
            // The effective alignment takes mirroring into account, while the plain property would
            // give the value as written in QML.
            QCOMPARE(text->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
            // The item must be over 100 px wider than its text; if it merely wrapped the text,
            // alignment would not move anything and the check above would prove nothing.
            QVERIFY2(text->width() > text->implicitWidth() + 100, name);
        }

        QVERIFY(QQuickTest::qWaitForPolish(window.get()));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(now));
        // Visible right after the click, without a wait: the layer depends on the download being
        // started, not on data arriving.
        QVERIFY(layer->isVisible());
        QVERIFY(!now->isEnabled());
        // Part-way: "N / 100" with N between 1 and 99, and the running status.
        static const QRegularExpression partWay(QStringLiteral("^([1-9]|[1-9][0-9]) / 100$"));
        QQuickItem *progress = test::findItem(root, QStringLiteral("updateProgressText"));
        // Neither "0 / 100" nor "100 / 100" matches, so a match shows that the text follows the
        // download while it runs.
        QTRY_VERIFY_WITH_TIMEOUT(partWay.match(progress->property("text").toString()).hasMatch(), 20000);
        QCOMPARE(test::findItem(root, QStringLiteral("updateStatusText"))->property("text").toString(),
                 UpdateContinerModel::stageText(Stage::Running));

        // The signal is declared in QML and has no C++ member to point to, hence the string form.
        QSignalSpy finished(test::findItem(root, QStringLiteral("dialog")), SIGNAL(finished(QVariant)));
        // During a download the later button both cancels and closes, as the next two checks show.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(later));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(downloadedFiles(), QStringList());
    }

    void forcedUpdateOffersNoWayOut()
    {
        QQmlEngine engine;
        test::addUiImportPath(engine);
        auto window = test::showInWindow(engine, "UpdateContiner { objectName: \"dialog\" }", {800, 480});
        QVERIFY(window);
        QQuickItem *dialog = test::findItem(window->contentItem(), QStringLiteral("dialog"));
        auto *model = dialog->property("controller").value<UpdateContinerModel *>();
        QTRY_VERIFY_WITH_TIMEOUT(model->url().has_value(), 20000);
        // Replaces the release after the real one has arrived. Done earlier, the service's answer
        // could overwrite it.
        model->setInfo(QJsonDocument::fromJson("{\"versionname\":\"9\",\"time\":\"t\",\"forceUpdate\":true,\"url\":"
                                               "\"https://h/x.dmg\",\"versioncode\":9,\"infos\":[]}")
                           .object());
        QVERIFY(!test::findItem(window->contentItem(), QStringLiteral("updateLaterButton"))->isVisible());
        QVERIFY(test::findItem(window->contentItem(), QStringLiteral("updateNowButton"))->isVisible());
        // Hiding the later button is not enough: the dialog must also say that it cannot be
        // dismissed in other ways.
        QCOMPARE(dialog->property("dismissable").toBool(), false);
    }

    void onlyHttpsAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("scheme"); // put before "//127.0.0.1:<port>/…"
        QTest::newRow("plain http") << QStringLiteral("http:");
        QTest::newRow("ftp") << QStringLiteral("ftp:");
        QTest::newRow("a local file") << QStringLiteral("file:");
        QTest::newRow("no scheme") << QString();
    }

    void onlyHttpsAddressesAreFetched()
    {
        QFETCH(QString, scheme);
        // Something listens there, so a request that went out would be seen.
        QTcpServer listener;
        // Port 0 lets the system pick a free one, which serverPort() then reports.
        QVERIFY(listener.listen(QHostAddress::LocalHost, 0));
        int connections = 0;
        connect(&listener, &QTcpServer::newConnection, this, [&] {
            ++connections;
            // Dropped at once; the count is all that matters.
            delete listener.nextPendingConnection();
        });
        QJsonObject release = m_release;
        release.insert(QStringLiteral("url"),
                       QString(scheme + QStringLiteral("//127.0.0.1:%1/TamrixTV-1120.dmg").arg(listener.serverPort())));
        answerRelease(release);

        Shown shown = showDialog();
        QVERIFY(shown.model);
        shown.click(QStringLiteral("updateNowButton"));
        // Already refused when the click returns, so the decision is made from the address alone.
        // A failed digest ends in the same stage, which is why the status text is compared too.
        QCOMPARE(shown.model->stage(), Stage::Refused);
        QCOMPARE(shown.model->statusText(), UpdateContinerModel::insecureAddressText());
        QVERIFY(shown.item(QStringLiteral("updateProgressLayer"))->isVisible());
        QCOMPARE(shown.item(QStringLiteral("updateStatusText"))->property("text").toString(),
                 UpdateContinerModel::insecureAddressText());
        // Give a request that went out anyway time to arrive.
        QTest::qWait(300);
        QCOMPARE(connections, 0);
        QCOMPARE(downloadedFiles(), QStringList());
        QCOMPARE(m_revealed, QStringList());
    }

    void releaseWithoutDigestIsDownloadedButNotCalledVerified()
    {
        // The service's own record, as most services send it: no "sha256".
        QJsonObject release = m_release;
        // The address still leads to the service's installer, so the missing digest is the one
        // difference from a normal download.
        release.remove(QStringLiteral("sha256"));
        answerRelease(release);
        Shown shown = showDialog();
        QVERIFY(shown.model);
        QSignalSpy finished(shown.dialog, SIGNAL(finished(QVariant)));
        shown.click(QStringLiteral("updateNowButton"));
        // Known from the release itself, before the download is done.
        QVERIFY(!shown.model->verified());
        QTRY_COMPARE_WITH_TIMEOUT(shown.model->stage(), Stage::Complete, 20000);

        // Here and shown in its folder, but the dialog stays to say it is unverified.
        const QString path = QDir(downloads()).filePath(installerName);
        QCOMPARE(m_revealed, QStringList{path});
        QCOMPARE(downloadedFiles(), QStringList{installerName});
        QCOMPARE(shown.model->statusText(), UpdateContinerModel::unverifiedText());
        QCOMPARE(shown.item(QStringLiteral("updateStatusText"))->property("text").toString(),
                 UpdateContinerModel::unverifiedText());
        // Complete normally has its own wording; if the two were equal, the user could not tell an
        // unchecked file from a checked one.
        QVERIFY(shown.model->statusText() != UpdateContinerModel::stageText(Stage::Complete));
        // A verified download closes the dialog by itself at this point.
        QCOMPARE(finished.count(), 0);
        QVERIFY(!shown.item(QStringLiteral("updateNowButton"))->isEnabled());
        // Left with its own button.
        shown.click(QStringLiteral("updateLaterButton"));
        QCOMPARE(finished.count(), 1);
        // Closing after completion keeps the file, unlike closing in the middle of a download.
        QCOMPARE(downloadedFiles(), QStringList{installerName});
    }

    void failedReleaseRequestShowsTheToastAndCloses()
    {
        // Cut off after "data":, so the answer cannot be parsed at all.
        answerRelease(QByteArrayLiteral("{\"code\":1,\"data\":"));
        // Watched before the dialog exists, because the request may fail while the window is still
        // being shown.
        QSignalSpy toasts(Toast::instance(), &Toast::shown);
        Shown shown = showDialog(false);
        QVERIFY(shown.dialog);
        QSignalSpy finished(shown.dialog, SIGNAL(finished(QVariant)));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(toasts.at(0).at(0).toString(), QStringLiteral("ھۆججەت چۈشۈرۈش مەغلۇپ بولدى"));
        QCOMPARE(toasts.at(0).at(1).toReal(), 0.8);
        // The window still holds the dialog after finished(), so its model can be read here.
        QVERIFY(!shown.model->url().has_value());
        QVERIFY(!shown.model->started());
    }

    void downloadWhoseBodyBreaksOffLeavesNothing()
    {
        QJsonObject release = m_release;
        release.insert(QStringLiteral("url"), m_host.urlOf(QStringLiteral("TamrixTV-1120.dmg")));
        answerRelease(release);
        m_host.breakOffs = 1;
        Shown shown = showDialog();
        QVERIFY(shown.model);
        QSignalSpy finished(shown.dialog, SIGNAL(finished(QVariant)));
        shown.click(QStringLiteral("updateNowButton"));
        QTRY_COMPARE_WITH_TIMEOUT(shown.model->stage(), Stage::Failed, 20000);

        // One request for one click: the model does not try again by itself.
        QCOMPARE(m_host.requests, 1);
        QCOMPARE(shown.model->statusText(), UpdateContinerModel::stageText(Stage::Failed));
        QCOMPARE(shown.item(QStringLiteral("updateStatusText"))->property("text").toString(),
                 UpdateContinerModel::stageText(Stage::Failed));
        // Neither the final name nor a temporary file; nothing handed to the system.
        QCOMPARE(downloadedFiles(), QStringList());
        QCOMPARE(m_revealed, QStringList());
        QCOMPARE(finished.count(), 0);
        // A quarter of the bytes arrived, and the failure must not push the progress to its end.
        QVERIFY(shown.model->progress() < 1);
    }

    void forcedUpdateTriesAgainInTheSameDialog()
    {
        QJsonObject release = m_release;
        release.insert(QStringLiteral("forceUpdate"), true);
        release.insert(QStringLiteral("url"), m_host.urlOf(QStringLiteral("TamrixTV-1120.dmg")));
        answerRelease(release);
        // The first attempt breaks off and the second is answered in full.
        m_host.breakOffs = 1;
        Shown shown = showDialog();
        QVERIFY(shown.model);
        QVERIFY(!shown.item(QStringLiteral("updateLaterButton"))->isVisible());
        QCOMPARE(shown.dialog->property("dismissable").toBool(), false);
        QSignalSpy finished(shown.dialog, SIGNAL(finished(QVariant)));

        shown.click(QStringLiteral("updateNowButton"));
        // Off while a download runs, so a second click cannot start another one beside it.
        QVERIFY(!shown.item(QStringLiteral("updateNowButton"))->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(shown.model->stage(), Stage::Failed, 20000);
        // Not trapped: "يېڭىلاي" is on again.
        QTRY_VERIFY(shown.item(QStringLiteral("updateNowButton"))->isEnabled());

        shown.click(QStringLiteral("updateNowButton"));
        // Also shows that the failed attempt did not close the dialog, since the count covers both
        // clicks.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCOMPARE(m_host.requests, 2);
        QCOMPARE(shown.model->stage(), Stage::Complete);
        const QString path = QDir(downloads()).filePath(installerName);
        QCOMPARE(m_revealed, QStringList{path});
        QCOMPARE(downloadedFiles(), QStringList{installerName});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compares every byte, so leftovers of the first attempt would show: appending to a kept
        // quarter of 1000 bytes would give 1250.
        QCOMPARE(file.readAll(), m_installer);
    }
};

// Makes the GUI application that windows and fonts need. The .moc include has to follow the class,
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestUpdateContiner)
#include "tst_updatecontiner.moc"
