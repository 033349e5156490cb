// The static server of the reference service: pictures drawn and resized by "?w=", every
// picture path the API hands out is served, HLS clips that ffprobe accepts, and request
// paths that try to leave their directory are refused.
#include "core/UtileLinks.h"
#include "core/UtileStore.h"
#include "services/ActorServer.h"
#include "services/AppConfigModel.h"
#include "services/Movie.h"
#include "services/StudioServer.h"
#include "support/ClientSetup.h"
#include "support/DevServiceProcess.h"
#include "support/FutureWait.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace tamrix;

namespace {

// Blocks until the future settles and folds a timeout or a failure into an empty object. Callers
// notice through what is then absent: a missing "code" reads as 0 and a missing list as an empty
// array. The failure test has to come before result(), which rethrows an exception stored in the
// future.
QJsonObject result(const QFuture<QJsonObject> &future)
{
    if (!test::waitFor(future) || test::failureOf(future))
        return {};
    return future.result();
}

// Every text under the given keys anywhere in the value.
void collect(const QJsonValue &v, const QStringList &keys, QStringList &out)
{
    // Walks arrays and objects recursively; any other value falls through both branches and ends
    // that path.
    if (v.isArray()) {
        for (const QJsonValue &e : v.toArray())
            collect(e, keys, out);
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            // Empty strings are skipped, since an unset picture has no address to fetch. The walk
            // goes on below a matching key as well, so a listed key holding an object is searched
            // for its own members.
            if (keys.contains(it.key()) && it.value().isString() && !it.value().toString().isEmpty())
                out.append(it.value().toString());
            collect(it.value(), keys, out);
        }
    }
}

} // namespace

// The slots share one service process, started in initTestCase() and used until the object is
// destroyed. m_home is declared before m_service and is therefore destroyed after it, so the
// directory outlives the process.
class TestMedia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void resize_data();
    void resize();
    void everyHandedOutPictureIsServed();
    void galleryRecordsGiveTheRealSize();
    void hlsClipsPassFfprobe_data();
    void hlsClipsPassFfprobe();
    void pathsOutsideTheirDirectoryAreRefused_data();
    void pathsOutsideTheirDirectoryAreRefused();

private:
    // No separator is added here: the path comes without a leading slash and the base has to end
    // in one.
    QString staticUrl(const QString &path) const { return m_service.profile().staticBaseUrl + path; }
    // One raw request line, so that nothing on the way tidies the path up.
    int rawStatus(const QByteArray &target);

    QTemporaryDir m_home;
    test::DevServiceProcess m_service;
};

void TestMedia::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before the store is prepared and the service started, so that whatever either of them
    // looks up through this variable leads to the temporary directory and not to the developer's
    // own settings.
    qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
    test::useTestStore();
    QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
    // Needs a running service, hence after start().
    m_service.pointClientHere();
    // The requests below are made signed out.
    Utile::setToken(std::nullopt);
}

// The expected heights follow from the full size. Poster 1 is 600 by 900, so w=100 gives 900 * 100
// / 600 = 150. A row without "w" expects the picture at its full size.
void TestMedia::resize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("type");

    QTest::newRow("poster at ?w=100 keeps its aspect")
        << "cdn/poster/1.jpg?w=100" << QSize(100, 150) << QByteArray("image/jpeg");
    QTest::newRow("poster at full size") << "cdn/poster/1.jpg" << QSize(600, 900) << QByteArray("image/jpeg");
    QTest::newRow("collection poster") << "cdn/poster/501.jpg?w=300" << QSize(300, 450) << QByteArray("image/jpeg");
    QTest::newRow("portrait as the feed asks")
        << "cdn/actor/601.jpg?w=140" << QSize(140, 210) << QByteArray("image/jpeg");
    QTest::newRow("studio logo keeps its transparency")
        << "cdn/studio/701.png?w=140" << QSize(140, 140) << QByteArray("image/png");
    QTest::newRow("title art") << "cdn/titleart/1.png" << QSize(900, 200) << QByteArray("image/png");
    QTest::newRow("wide banner") << "cdn/banner/10.jpg?w=800" << QSize(800, 450) << QByteArray("image/jpeg");
    // The asked width of 2 becomes 16, and the height follows the raised width: 16 * 900 / 600 =
    // 24.
    QTest::newRow("a width below the range is raised")
        << "cdn/poster/2.jpg?w=2" << QSize(16, 24) << QByteArray("image/jpeg");
    QTest::newRow("label picture") << "cdn/label/hot.png?w=50" << QSize(50, 50) << QByteArray("image/png");
}

void TestMedia::resize()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(QByteArray, type);
    const auto first = m_service.get(staticUrl(path));
    QCOMPARE(first.status, 200);
    QCOMPARE(first.contentType, type);
    // Decoding the body proves that it is a picture of the stated size; the status and content
    // type alone would also fit a damaged one.
    const QImage image = QImage::fromData(first.body);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), size);
    // Applies to the studio logo row; the title art and label rows are PNG too but make no promise
    // about transparency. The corner pixel has to be fully transparent, which an alpha channel
    // alone would not show.
    if (type == "image/png" && path.contains(QLatin1String("studio")))
        QVERIFY(image.hasAlphaChannel() && qAlpha(image.pixel(0, 0)) == 0);
    // Drawn once and kept: the second answer is the same bytes.
    QCOMPARE(m_service.get(staticUrl(path)).body, first.body);
}

// Gathers picture paths from the answers the client really gets, then fetches them through the
// client's own address helper. A path that the API invents without the static server knowing it
// fails here with the path as the message.
void TestMedia::everyHandedOutPictureIsServed()
{
    QStringList paths;
    const QStringList keys{QStringLiteral("v_pos"),        QStringLiteral("h_pos"),      QStringLiteral("icon"),
                           QStringLiteral("banner"),       QStringLiteral("share_img"),  QStringLiteral("v_pos_clear"),
                           QStringLiteral("banner_clear"), QStringLiteral("icon_clear"), QStringLiteral("src"),
                           QStringLiteral("src_zh"),       QStringLiteral("url"),        QStringLiteral("text_png")};
    collect(result(Movie::getDetailV5(1)), keys, paths);
    collect(result(Movie::getCollectionV4(502)), keys, paths);
    collect(result(StudioServer::getDetail(701)), keys, paths);
    const QJsonObject config = result(AppConfigModel::getApi());
    // Three sections of the configuration are searched and not the whole of it, so matching keys
    // elsewhere in it are not taken for pictures.
    collect(config[QLatin1String("data")][QLatin1String("config")][QLatin1String("LABELS")], keys, paths);
    collect(config[QLatin1String("data")][QLatin1String("config")][QLatin1String("RATINGS")], keys, paths);
    collect(config[QLatin1String("data")][QLatin1String("config")][QLatin1String("CUSTOMER_INFO")], keys, paths);
    // A failed request adds nothing to the list, and an empty list would let the loop below pass
    // without a check. The count is taken before duplicates go, so repeated paths count towards
    // it.
    QVERIFY(paths.size() > 20);
    paths.removeDuplicates();
    for (const QString &p : std::as_const(paths)) {
        // Checked on the raw text, before getHandleSrc() turns it into an address.
        QVERIFY2(p.startsWith(QLatin1String("cdn/")), qPrintable(p));
        const auto answer = m_service.get(Utile::getHandleSrc(p));
        QVERIFY2(answer.status == 200, qPrintable(p));
        // SVG is judged by its content type and opening tag, without relying on an image plugin
        // for it. A playlist, which a key such as "url" can also carry, is no picture, so its
        // status is enough.
        if (p.endsWith(QLatin1String(".svg")))
            QVERIFY(answer.contentType == "image/svg+xml" && answer.body.startsWith("<svg"));
        else if (!p.endsWith(QLatin1String(".m3u8")))
            QVERIFY2(!QImage::fromData(answer.body).isNull(), qPrintable(p));
    }
    // An unknown number and a wrong extension both have to miss: poster 1 exists as .jpg, so
    // asking for 1.png must not draw it in another format.
    QCOMPARE(m_service.get(staticUrl(QStringLiteral("cdn/poster/99999.jpg"))).status, 404);
    QCOMPARE(m_service.get(staticUrl(QStringLiteral("cdn/poster/1.png"))).status, 404);
}

void TestMedia::galleryRecordsGiveTheRealSize()
{
    const QJsonArray pictures = result(ActorServer::getGalleryV2(1, 605)).value(QLatin1String("data")).toArray();
    // Without this an empty gallery would pass, as the loop would have nothing to compare.
    QVERIFY(!pictures.isEmpty());
    for (const QJsonValue &p : pictures) {
        // The viewer opens the picture at the static base followed directly by the path.
        const QImage image = QImage::fromData(
            m_service.get(m_service.profile().staticBaseUrl + p[QLatin1String("path")].toString()).body);
        // An answer that cannot be decoded gives an image of 0 by 0, which does not match a real
        // size.
        QCOMPARE(image.size(), QSize(p[QLatin1String("width")].toInt(), p[QLatin1String("height")].toInt()));
    }
}

void TestMedia::hlsClipsPassFfprobe_data()
{
    QTest::addColumn<QString>("quality");
    QTest::addColumn<int>("height");
    QTest::newRow("480P") << "480P" << 480;
    QTest::newRow("720P") << "720P" << 720;
    QTest::newRow("1080P") << "1080P" << 1080;
}

void TestMedia::hlsClipsPassFfprobe()
{
    QFETCH(QString, quality);
    QFETCH(int, height);
    // Searches PATH. A machine without the tool fails the test instead of skipping it.
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    QVERIFY2(!ffprobe.isEmpty(), "ffprobe comes with ffmpeg");

    // The address the play endpoint hands out, downloaded whole: playlist and segments.
    const QJsonObject e = result(Movie::getUrlV4(2, 1, quality));
    // Code 1 means success; a request that failed altogether reads as 0 and stops here.
    QCOMPARE(e.value(QLatin1String("code")).toInt(), 1);
    const QString playlistUrl = Utile::getHandleSrc(e[QLatin1String("data")][QLatin1String("url")].toString());
    const auto playlist = m_service.get(playlistUrl);
    QCOMPARE(playlist.status, 200);
    QCOMPARE(playlist.contentType, QByteArray("application/vnd.apple.mpegurl"));
    QTemporaryDir dir;
    QFile local(dir.filePath(QStringLiteral("index.m3u8")));
    QVERIFY(local.open(QIODevice::WriteOnly));
    local.write(playlist.body);
    // Closed before the probe runs, so that buffered bytes are on disk when the other process
    // reads the file.
    local.close();
    int segments = 0;
    for (const QByteArray &line : playlist.body.split('\n')) {
        // Lines starting with '#' are playlist tags or comments; what remains are segment
        // addresses.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // A segment line is relative to the playlist: "a.ts" in ".../480P/index.m3u8" becomes
        // ".../480P/a.ts".
        const auto segment = m_service.get(QUrl(playlistUrl).resolved(QUrl(QString::fromLatin1(line))).toString());
        QCOMPARE(segment.status, 200);
        QCOMPARE(segment.contentType, QByteArray("video/mp2t"));
        // Saved under the very name the playlist uses, next to index.m3u8, so ffprobe finds the
        // segments locally. This needs plain file names in the playlist, because no subdirectories
        // are created.
        QFile out(dir.filePath(QString::fromLatin1(line)));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(segment.body);
        ++segments;
    }
    QVERIFY(segments >= 5);

    QProcess probe;
    probe.start(ffprobe,
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                 QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("json"), local.fileName()});
    // Returns false on a timeout and also when the program could not be started.
    QVERIFY(probe.waitForFinished(60000));
    QCOMPARE(probe.exitCode(), 0);
    const QJsonObject info = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    const QJsonArray streams = info.value(QLatin1String("streams")).toArray();
    bool video = false;
    bool audio = false;
    for (const QJsonValue &s : streams) {
        if (s[QLatin1String("codec_type")] == QLatin1String("video")) {
            video = true;
            // The height is checked on the encoded stream itself, so a clip merely labelled with
            // the asked quality does not pass.
            QCOMPARE(s[QLatin1String("height")].toInt(), height);
            QCOMPARE(s[QLatin1String("codec_name")].toString(), QStringLiteral("h264"));
        }
        audio = audio || s[QLatin1String("codec_type")] == QLatin1String("audio");
    }
    QVERIFY(video && audio);
    // ffprobe writes the duration as JSON text, so it is read as a string first. A missing value
    // turns into 0 and fails the lower bound.
    const double seconds = info[QLatin1String("format")][QLatin1String("duration")].toString().toDouble();
    QVERIFY2(seconds >= 10 && seconds <= 60, qPrintable(QString::number(seconds)));
}

// Returns the status code, or -1 when the TLS connection fails or no status line arrives.
int TestMedia::rawStatus(const QByteArray &target)
{
    const QUrl base(m_service.profile().staticBaseUrl);
    QSslSocket socket;
    QSslConfiguration ssl = socket.sslConfiguration();
    // Added for this socket alone, so that the certificate of the local service can be verified.
    ssl.addCaCertificates(QSslCertificate::fromPath(m_service.profile().caFile, QSsl::Pem));
    socket.setSslConfiguration(ssl);
    // The base address must name its port, since port() gives -1 without one.
    socket.connectToHostEncrypted(base.host(), quint16(base.port()));
    if (!socket.waitForEncrypted(10000))
        return -1;
    // The target goes out byte for byte, so it must hold no space or line break.
    socket.write("GET " + target + " HTTP/1.1\r\nHost: " + base.host().toLatin1() + "\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    // The status line is all we need; the server may keep the connection open.
    while (!answer.contains("\r\n") && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    // Takes the three digits after the version: "HTTP/1.1 404 Not Found" gives 404.
    static const QRegularExpression status(QStringLiteral("^HTTP/1\\.[01] (\\d{3})"));
    const auto m = status.match(QString::fromLatin1(answer));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

void TestMedia::pathsOutsideTheirDirectoryAreRefused_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("dot-dot") << QByteArray("/cdn/hls/../../keys.json");
    // %2e is a dot: decoded, this is the same path as the row above.
    QTest::newRow("encoded dot-dot") << QByteArray("/cdn/hls/%2e%2e/%2e%2e/keys.json");
    // %2f is a slash. Five steps up from /cdn/hls/v1/clip1/480P pass clip1, v1, hls and cdn and
    // reach the root, where keys.json is asked for.
    QTest::newRow("encoded slashes") << QByteArray("/cdn/hls/v1/clip1/480P/..%2f..%2f..%2f..%2f..%2fkeys.json");
    // With "/cdn/" taken off, "/etc/passwd" is left, an absolute path that could replace the base
    // directory when joined to it.
    QTest::newRow("absolute after the prefix") << QByteArray("/cdn//etc/passwd");
    QTest::newRow("backslashes") << QByteArray("/cdn/hls/..%5c..%5ckeys.json");
    QTest::newRow("a hidden work directory") << QByteArray("/cdn/hls/.lock");
    QTest::newRow("picture name with dot-dot") << QByteArray("/cdn/poster/..%2f..%2fprofile.json");
    QTest::newRow("subtitle with dot-dot") << QByteArray("/cdn/subtitle/%2e%2e/%2e%2e/keys.json");
}

void TestMedia::pathsOutsideTheirDirectoryAreRefused()
{
    QFETCH(QByteArray, target);
    QCOMPARE(rawStatus("/cdn/hls/v1/clip1/480P/index.m3u8"), 200); // the raw request itself works
    const int status = rawStatus(target);
    // The -1 of a failed connection is neither of the two, so a dead service does not count as a
    // refusal.
    QVERIFY2(status == 400 || status == 404, qPrintable(QString::number(status)));
}

QTEST_GUILESS_MAIN(TestMedia)
#include "tst_media.moc"
