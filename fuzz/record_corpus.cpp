// Writes the fuzzers' seeds: real answers of the reference service, asked for by the
// client's own HTTP code over loopback HTTPS, into <out>/<fuzzer>/. Run by `make fuzz-corpus`.
// TAMRIX_FUZZ_MEDIA may name an existing media folder (build/devservice-media) to skip encoding.
#include "DevPaths.h"
#include "DevService.h"
#include "Scrambler.h"
#include "core/ServiceProfile.h"
#include "core/UtileStore.h"
#include "model/JsonMap.h"
#include "net/Http.h"
#include "net/HttpRequest.h"
#include "support/TestProfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

using namespace tamrix;

namespace {

// Set once from the command line in main, before the first write().
QDir g_out;
// Counts only the files written in full, for the closing line; a failed write is reported and the
// run goes on.
int g_written = 0;

// The folder is named after the fuzzer that reads the seed. mkpath also succeeds when it already
// exists, and Truncate lets a new run replace a seed of the same name.
void write(const QString &fuzzer, const QString &name, const QByteArray &bytes)
{
    g_out.mkpath(fuzzer);
    QFile file(g_out.filePath(fuzzer + u'/' + name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size())
        ++g_written;
    else
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
}

// Turns an asynchronous request into a blocking one, so the calls in main run strictly one after
// another. A nested event loop keeps this thread's events moving meanwhile.
QJsonValue wait(QFuture<QJsonValue> future)
{
    QEventLoop loop;
    QFutureWatcher<QJsonValue> watcher;
    // Connected before setFuture so that the finished signal cannot be missed. The watcher
    // delivers it through this thread's event queue, so an answer that arrives just before exec()
    // still ends the loop.
    QObject::connect(&watcher, &QFutureWatcher<QJsonValue>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    // result() throws again what the request failed with. The null value returned then is not an
    // object, which makes main skip that call only.
    try {
        return future.result();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "request failed: %s\n", e.what());
        return {};
    }
}

// Long picture texts are cut: the seeds stay small and the fuzzer grows them as it likes.
QJsonValue trimmed(const QJsonValue &value, qsizetype maxText = 600)
{
    // The limit itself is allowed: with 600, a text of 600 characters stays whole and one of 601
    // loses its last.
    if (value.isString() && value.toString().size() > maxText)
        return value.toString().left(maxText);
    // Six elements are kept whatever maxText is, so even the copy with whole pictures has its
    // lists shortened.
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray()) {
            if (out.size() >= 6)
                break;
            out.append(trimmed(v, maxText));
        }
        return out;
    }
    // The token rule holds at every depth and comes before the length limit. Zeros of the same
    // length keep the field's shape, so "abc" becomes "000"; a token that is not a string is
    // trimmed like any other value.
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject o = value.toObject();
        // A sign-in's token is of no use to anyone here, and has no place in the repository.
        for (auto it = o.begin(); it != o.end(); ++it)
            out.insert(it.key(),
                       it.key() == QLatin1String("token") && it.value().isString()
                           ? QJsonValue(QString(it.value().toString().size(), u'0'))
                           : trimmed(it.value(), maxText));
        return out;
    }
    return value;
}

// One request to record. The name becomes the seed's file name and also picks out the login and
// captcha steps in main. An absent body, {}, gives no fuzz_devservice seed, while an empty
// JsonMap{} counts as a body and does. The params go only to post() and are not part of that seed.
struct Call
{
    QString name;
    QString path;
    std::optional<JsonMap> body;
    std::optional<JsonMap> params;
};

} // namespace

int main(int argc, char **argv)
{
    // The platform is chosen when QGuiApplication is constructed, so this has to be set first;
    // offscreen lets the recorder run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TAMRIX_TOKEN_STORE", "file");
    QGuiApplication app(argc, argv);
    // Sends the standard paths to Qt's test locations, away from the user's own files, and so has
    // to come before anything looks one up.
    QStandardPaths::setTestModeEnabled(true);
    // Qt takes the options it knows out of argc, so this counts what is left after the application
    // object is made.
    if (argc != 2) {
        std::fprintf(stderr, "usage: record_corpus OUT_DIR\n");
        return 2;
    }
    g_out = QDir(QString::fromLocal8Bit(argv[1]));
    // Declared before the service, so it is destroyed after it and the data folder outlasts its
    // user.
    QTemporaryDir dir;
    dev::DevOptions options;
    options.dataDir = dir.path();
    options.mediaDir = qEnvironmentVariableIsSet("TAMRIX_FUZZ_MEDIA") ? qEnvironmentVariable("TAMRIX_FUZZ_MEDIA")
                                                                      : dir.filePath(QStringLiteral("media"));
    // Port 0 lets the system pick free ports, so a recording does not clash with a service already
    // running.
    options.apiPort = options.staticPort = options.reportPort = 0;
    dev::DevService service(options);
    QString error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "the service does not start: %s\n", qPrintable(error));
        return 1;
    }
    // Taken after a successful start and before the first request: the answers are unwrapped under
    // the current profile, so it has to be the service's own here.
    ServiceProfile::setCurrent(service.profile());
    // Lets the client's normal TLS check accept the service's certificate, using the CA file its
    // profile names.
    HttpRequest::instance().configureTls(service.profile().caFile);

    // The sign-in body carries the MD5 of the password as 32 hex digits, not the password itself.
    const QString password =
        QString::fromLatin1(QCryptographicHash::hash(QByteArrayLiteral("tamrix123"), QCryptographicHash::Md5).toHex());
    // Order matters: what stands after "login" is asked for once the token has been stored, and
    // "config" is asked for before it.
    const QList<Call> calls = {
        {QStringLiteral("config"), QStringLiteral("/tvapi/Index/getAppConfig"), {}, {}},
        {QStringLiteral("login"),
         QStringLiteral("/api/loginV2/loginByPhone"),
         JsonMap{{QStringLiteral("password"), password}, {QStringLiteral("mobile"), QStringLiteral("13800000001")}},
         {}},
        {QStringLiteral("home0"),
         QStringLiteral("/api/Index/homeV4"),
         {},
         JsonMap{{QStringLiteral("id"), 0},
                 {QStringLiteral("page"), 1},
                 {QStringLiteral("movie_type"), 0},
                 {QStringLiteral("last_id"), 0}}},
        {QStringLiteral("home2"),
         QStringLiteral("/api/Index/homeV4"),
         {},
         JsonMap{{QStringLiteral("id"), 2},
                 {QStringLiteral("page"), 1},
                 {QStringLiteral("movie_type"), 2},
                 {QStringLiteral("last_id"), 0}}},
        {QStringLiteral("filter"),
         QStringLiteral("/api/index/filterMovieV3"),
         {},
         JsonMap{{QStringLiteral("type"), 2}, {QStringLiteral("page"), 1}}},
        {QStringLiteral("search"),
         QStringLiteral("/api/Index/searchV2"),
         JsonMap{{QStringLiteral("text"), QString()}, {QStringLiteral("page"), 1}},
         {}},
        {QStringLiteral("searchinfo"), QStringLiteral("/api/Index/searchInfoV2"), {}, {}},
        {QStringLiteral("update"), QStringLiteral("/api/version/checkUpdateApp"), {}, {}},
        {QStringLiteral("detail"),
         QStringLiteral("/api/movieController/getDetailV5"),
         JsonMap{{QStringLiteral("id"), 1}},
         {}},
        {QStringLiteral("collection"),
         QStringLiteral("/api/movieController/getCollectionV4"),
         JsonMap{{QStringLiteral("id"), 501}},
         {}},
        {QStringLiteral("subtitles"),
         QStringLiteral("/api/MovieController/getSubTitleList"),
         JsonMap{{QStringLiteral("movie_id"), 1}, {QStringLiteral("movie_index"), 1}},
         {}},
        {QStringLiteral("urlinfo"),
         QStringLiteral("/tvapi/movieController/getUrlInfoV2"),
         JsonMap{{QStringLiteral("id"), 1}, {QStringLiteral("set_id"), 1}},
         {}},
        {QStringLiteral("actors"), QStringLiteral("/api/actor/lists"), JsonMap{{QStringLiteral("page"), 1}}, {}},
        {QStringLiteral("actor"), QStringLiteral("/api/actor/getDetailV2"), JsonMap{{QStringLiteral("id"), 601}}, {}},
        {QStringLiteral("gallery"),
         QStringLiteral("/api/actor/getGalleryV2"),
         JsonMap{{QStringLiteral("page"), 1}, {QStringLiteral("actor_id"), 601}},
         {}},
        {QStringLiteral("studio"), QStringLiteral("/api/Studios/getDetail"), JsonMap{{QStringLiteral("id"), 701}}, {}},
        {QStringLiteral("recent"), QStringLiteral("/api/UserMovieControl/getRecentListV2"), JsonMap{}, {}},
        {QStringLiteral("favourites"), QStringLiteral("/api/UserMovieControl/getFavoriteListV2"), JsonMap{}, {}},
        {QStringLiteral("subscribed"),
         QStringLiteral("/api/UserMovieControl/getSubscribeHomeV2"),
         JsonMap{{QStringLiteral("mode"), 0}},
         {}},
        {QStringLiteral("captcha"),
         QStringLiteral("/api/LoginV2/getCaptchaV2"),
         JsonMap{{QStringLiteral("mobile"), QString()}},
         {}},
        {QStringLiteral("qrcode"), QStringLiteral("/tvapi/LoginController/get_qrcode"), {}, {}},
    };

    // Scrambled as the service scrambles, but with the key the fuzzers' profile holds.
    const ServiceProfile fuzzProfile = test::testProfile();
    // Two keys are in play: answers are unwrapped with the service's, while the fuzzers run under
    // the test profile and could not read seeds scrambled with any other.
    const dev::Scrambler scrambler(fuzzProfile.scrambleKey, fuzzProfile.emptySentinels);
    // Filled across all the calls and written out after the loop.
    QStringList pictures;
    for (const Call &call : calls) {
        RequestOptions requestOptions;
        requestOptions.headers.insert(QStringLiteral("serial-id"), service.profile().captchaSerialId);
        const QJsonValue answer = wait(HttpRequest::instance().post(call.path, call.body, requestOptions, call.params));
        if (!answer.isObject()) {
            std::fprintf(stderr, "%s: no JSON object\n", qPrintable(call.path));
            continue;
        }
        QJsonObject envelope;
        try {
            // From here on "data" is plain, whether or not the service had scrambled it.
            envelope = Http::unwrapEnvelope(answer);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(call.path), e.what());
            continue;
        }
        // An answer with another code is reported but still becomes a seed. A missing code reads
        // as 0 and is reported too.
        if (envelope.value(QLatin1String("code")).toInt() != 1)
            std::fprintf(stderr, "%s: code %d %s\n", qPrintable(call.path),
                         envelope.value(QLatin1String("code")).toInt(),
                         qPrintable(envelope.value(QLatin1String("msg")).toString()));
        // Has to happen before the trimming below, which overwrites the token with zeros.
        if (call.name == QLatin1String("login"))
            Utile::setToken(envelope.value(QLatin1String("data")).toObject().value(QLatin1String("token")).toString());
        // The puzzle's pictures stay whole: cut ones would never decode.
        const QJsonObject whole = trimmed(envelope, 1 << 20).toObject();
        // Follows the whole copy because it replaces its source: texts there may reach 1048576
        // characters, here 600.
        envelope = trimmed(envelope).toObject();
        // The flag has to match the plain data, or the fuzzer would try to descramble it.
        envelope.insert(QStringLiteral("isJiami"), false);
        const QByteArray plain = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
        write(QStringLiteral("fuzz_envelope"), call.name + QStringLiteral(".json"), plain);
        // Taken before "data" is replaced by its scrambled text below; the records, scrambled and
        // picture seeds all start from this value.
        const QJsonValue data = envelope.value(QLatin1String("data"));
        // The records fuzzer reads its input as a record, not as an envelope, and drops anything
        // but an object, so list answers give no seed here.
        if (data.isObject())
            write(QStringLiteral("fuzz_records"), call.name + QStringLiteral(".json"),
                  QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact));
        const QString scrambled = scrambler.scramble(data);
        write(QStringLiteral("fuzz_jiemi"), call.name + QStringLiteral(".txt"), scrambled.toLatin1());
        // The same envelope is reused, so the pair of seeds differs only in the flag and in the
        // form of "data".
        envelope.insert(QStringLiteral("isJiami"), true);
        envelope.insert(QStringLiteral("data"), scrambled);
        write(QStringLiteral("fuzz_envelope"), call.name + QStringLiteral("-jiami.json"),
              QJsonDocument(envelope).toJson(QJsonDocument::Compact));
        // What the client sent, behind the byte that picks the path.
        const qsizetype index = fuzzApiPaths().indexOf(call.path);
        // indexOf gives -1 for a path missing from the list. For "detail" the index is 6, so the
        // seed is the byte 6 followed by the compact JSON of the body, which the fuzzer splits
        // again after its first byte.
        if (index >= 0 && call.body)
            write(QStringLiteral("fuzz_devservice"), call.name + QStringLiteral(".bin"),
                  QByteArray(1, char(index)) + call.body->toCompactJson());
        // The captcha fuzzer reads the envelope directly without unwrapping it, so it gets the
        // plain one.
        if (call.name == QLatin1String("captcha"))
            write(QStringLiteral("fuzz_captcha"), QStringLiteral("puzzle.json"),
                  QJsonDocument(whole).toJson(QJsonDocument::Compact));
        // Picture and media paths as the server hands them out.
        const QByteArray text = QJsonDocument(data.isObject() ? data.toObject() : QJsonObject()).toJson();
        for (const QString &key :
             {QStringLiteral("\"img\""), QStringLiteral("\"cover\""), QStringLiteral("\"avatar\""),
              QStringLiteral("\"img_url\""), QStringLiteral("\"url\""), QStringLiteral("\"icon\"")}) {
            // Only the first match of each key in an answer is used. The quotes are part of the
            // key, so "img" does not match inside "img_url".
            const qsizetype at = QString::fromUtf8(text).indexOf(key);
            // The limit covers all the calls together, so the answers listed first fill it and the
            // names stop at path7.txt.
            if (at >= 0 && pictures.size() < 8) {
                const QString rest = QString::fromUtf8(text).mid(at + key.size());
                // For "img": "/a.png" the rest starts at the colon, open is 2 and close is 9, so
                // mid(3, 6) gives /a.png.
                const qsizetype open = rest.indexOf(u'"');
                const qsizetype close = rest.indexOf(u'"', open + 1);
                if (open >= 0 && close > open)
                    pictures << rest.mid(open + 1, close - open - 1);
            }
        }
    }
    for (qsizetype i = 0; i < pictures.size(); ++i)
        write(QStringLiteral("fuzz_links"), QStringLiteral("path%1.txt").arg(i), pictures.at(i).toUtf8());
    // The key a comes twice, so the query reader meets a duplicate from the start.
    write(QStringLiteral("fuzz_links"), QStringLiteral("query.txt"), QByteArrayLiteral("a=1&b=2&a=3"));
    write(QStringLiteral("fuzz_links"), QStringLiteral("route.txt"),
          QByteArrayLiteral("/player?id=7&curKisimIndex=2&curSec=30"));
    // One slash after the scheme here and three in the next seed, so both spellings of a link
    // without a host are covered.
    write(QStringLiteral("fuzz_routelink"), QStringLiteral("detail.txt"),
          QByteArrayLiteral("tamrix:/movieDetail?id=7"));
    write(QStringLiteral("fuzz_routelink"), QStringLiteral("player.txt"),
          QByteArrayLiteral("tamrix:///player?id=7&curKisimIndex=2&curSec=30"));
    // The profile the running service uses serves as a valid starting point for the profile
    // fuzzer.
    QFile profile(service.profilePath());
    if (profile.open(QIODevice::ReadOnly))
        write(QStringLiteral("fuzz_profile"), QStringLiteral("profile.json"), profile.readAll());
    std::printf("record_corpus: %d files in %s\n", g_written, qPrintable(g_out.absolutePath()));
    return 0;
}
