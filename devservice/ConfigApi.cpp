// The configuration answer, the update check and the release with its installer.
#include "ApiFields.h"
#include "DevService.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <memory>

namespace tamrix::dev {

namespace {

// Gives an empty object when the file is missing or is not a JSON object, without an error. Later
// reads of its values then fall back to defaults, such as version code 0.
QJsonObject readSeed(const QString &name)
{
    QFile file(QStringLiteral(":/devservice/seed/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Shared by all the handlers below, so a change made through a test hook shows in the next answer.
// The two seed files are read once, when the state is created.
struct ConfigState
{
    QJsonObject config = readSeed(QStringLiteral("config.json"));
    QJsonObject release = readSeed(QStringLiteral("release.json"));
    // A JSON value and not a bool, because null is one of its settings.
    QJsonValue v = false;   // the review flag; a test hook sets it
    bool tampered = false;  // serve a changed installer under the release's digest
    int bytesPerSecond = 0; // 0: as fast as the socket takes it
    QString sha256;         // of the installer on disk, once read
};

// Bytes that stand in for an installer: fixed, so a download can be checked.
QByteArray installerBytes()
{
    // The text comes first and the loop fills up to exactly 1 MiB, one byte per round. The
    // generator is a xorshift with a fixed start, so each run gives the same bytes. The start must
    // not be 0, since shifts and XOR would then yield 0 for good.
    QByteArray out("TamrixTV installer stand-in\n");
    out.reserve(1 << 20);
    quint32 x = 2463534242u;
    while (out.size() < (1 << 20)) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out += char(x & 0xFF);
    }
    return out;
}

// One byte changed: what a broken or altered download looks like.
QByteArray tampered(QByteArray bytes)
{
    // XOR with a value other than 0 always changes the byte, and the length stays the same, so
    // only a digest shows the difference. For the 1 MiB installer it is the byte at 524288. Empty
    // input has no byte to change and is returned as it came.
    if (!bytes.isEmpty())
        bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x5A);
    return bytes;
}

} // namespace

// Sets up the installer file, three answers for the app, the download and two test hooks. The
// handlers hold the state by shared pointer but some hold the service by reference, so the service
// must outlive them.
void registerConfigApi(DevService &service)
{
    auto state = std::make_shared<ConfigState>();
    const int releaseCode = state->release.value(QLatin1String("versioncode")).toInt();
    const QString installerName = QStringLiteral("TamrixTV-%1.dmg").arg(releaseCode);
    const QString installerPath = service.options().mediaDir + QStringLiteral("/release/") + installerName;

    // Returns an empty string for success and a message for failure. A file already there is kept
    // whatever it contains; a new version code changes the name and so leads to a new file.
    service.addPreparation([installerPath] {
        if (QFile::exists(installerPath))
            return QString();
        QDir().mkpath(QFileInfo(installerPath).absolutePath());
        // The file appears under its name only on commit. A half-written one would otherwise pass
        // the test above on the next start. commit also fails if the write before it did, so the
        // result of write needs no check.
        QSaveFile out(installerPath);
        if (!out.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write %1").arg(installerPath);
        out.write(installerBytes());
        return out.commit() ? QString() : QStringLiteral("cannot write %1").arg(installerPath);
    });

    service.apiRoute(
        QStringLiteral("/tvapi/Index/getAppConfig"),
        [&service, state](const DevRequest &request) {
            ApiFields fields(request, ApiFields::Source::None);
            if (!fields.ok())
                return ApiAnswer::badRequest(fields.error());
            return ApiAnswer::ok(QJsonObject{{QStringLiteral("config"), state->config},
                                             {QStringLiteral("V"), state->v},
                                             {QStringLiteral("SERVER_TIME"), service.nowSeconds()}});
        },
        true);

    service.apiRoute(QStringLiteral("/api/version/checkUpdateApp"), [state](const DevRequest &request) {
        ApiFields fields(request, ApiFields::Source::None);
        if (!fields.ok())
            return ApiAnswer::badRequest(fields.error());
        // A missing header is empty text, which is no number, so it is refused like a wrong one.
        bool isNumber = false;
        const int version = request.header(QByteArrayLiteral("version")).toInt(&isNumber);
        if (!isNumber)
            return ApiAnswer::badRequest(QStringLiteral("the \"version\" header must be a number"));
        // Only an older app is offered the update: with release 12, version 11 gives true and
        // version 12 gives false.
        const int latest = state->release.value(QLatin1String("versioncode")).toInt();
        return ApiAnswer::ok(QJsonObject{{QStringLiteral("check_update"), version < latest}});
    });

    // The release, with the SHA-256 of the installer on disk (also while a tampered one is served).
    service.apiRoute(QStringLiteral("/api/version/updateTamrixHD"),
                     [&service, state, installerName, installerPath](const DevRequest &request) {
                         ApiFields fields(request, ApiFields::Source::None);
                         if (!fields.ok())
                             return ApiAnswer::badRequest(fields.error());
                         // A copy, so the address and digest added here do not end up in the
                         // shared state.
                         QJsonObject release = state->release;
                         release.insert(QStringLiteral("url"),
                                        service.staticUrl(QStringLiteral("cdn/release/") + installerName));
                         // Hashed on the first request and then kept, so the file must not be
                         // replaced during a run. If it cannot be read the digest stays empty and
                         // the next request tries again.
                         if (state->sha256.isEmpty()) {
                             QFile file(installerPath);
                             QCryptographicHash hash(QCryptographicHash::Sha256);
                             if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
                                 state->sha256 = QString::fromLatin1(hash.result().toHex());
                         }
                         release.insert(QStringLiteral("sha256"), state->sha256);
                         return ApiAnswer::ok(release);
                     });

    // The prefix catches whatever lies below it, but only the one release name is answered; the
    // file is opened by the path built at the start, not by the requested one. The change for
    // tampered is made on the bytes in memory, and the disk keeps the original.
    service.statics().routePrefix(QStringLiteral("/cdn/release/"),
                                  [state, installerPath, installerName](const DevRequest &r) {
                                      if (r.path != QStringLiteral("/cdn/release/") + installerName)
                                          return DevReply::error(404, QStringLiteral("no such release file"));
                                      QFile file(installerPath);
                                      if (!file.open(QIODevice::ReadOnly))
                                          return DevReply::error(500, file.errorString());
                                      const QByteArray bytes = file.readAll();
                                      DevReply reply = DevReply::bytes(state->tampered ? tampered(bytes) : bytes,
                                                                       QByteArrayLiteral("application/octet-stream"));
                                      reply.bytesPerSecond = state->bytesPerSecond;
                                      return reply;
                                  });

    // Test hook: {"tampered": true|false, "kib_per_second": N}, each optional. Tampered: the
    // installer is served with one byte changed, so its SHA-256 no longer matches the release's.
    // A pace above 0 sends it that slowly, so the progress can be watched.
    service.apiRoute(QStringLiteral("/dev/release"), [state](const DevRequest &request) {
        const auto body = request.jsonBody();
        if (!body)
            return ApiAnswer::badRequest(QStringLiteral("send {\"tampered\": boolean, \"kib_per_second\": number}"));
        const QJsonValue tampered = body->value(QLatin1String("tampered"));
        const QJsonValue pace = body->value(QLatin1String("kib_per_second"));
        // Both values are checked before either is stored, so a refused request changes nothing. A
        // missing key is undefined and allowed, an explicit null is not. The limit of 1e6 keeps
        // the byte rate at 1,024,000,000, which fits an int.
        if ((!tampered.isUndefined() && !tampered.isBool())
            || (!pace.isUndefined() && (!pace.isDouble() || pace.toDouble() < 0 || pace.toDouble() > 1e6)))
            return ApiAnswer::badRequest(
                QStringLiteral("\"tampered\" must be a boolean, \"kib_per_second\" a number from 0"));
        if (tampered.isBool())
            state->tampered = tampered.toBool();
        // Stored in bytes and reported in whole KiB: 1.5 is kept as 1536 and answered as 1.
        if (pace.isDouble())
            state->bytesPerSecond = int(pace.toDouble() * 1024);
        return ApiAnswer::ok(QJsonObject{{QStringLiteral("tampered"), state->tampered},
                                         {QStringLiteral("kib_per_second"), state->bytesPerSecond / 1024}});
    });

    // Test hook: the review flag "V" of the configuration (true, false or null).
    service.apiRoute(QStringLiteral("/dev/config"), [state](const DevRequest &request) {
        const auto body = request.jsonBody();
        // The key must be present, because null is a valid setting and must differ from a
        // forgotten one.
        if (!body || !body->contains(QLatin1String("V")))
            return ApiAnswer::badRequest(QStringLiteral("send {\"V\": true|false|null}"));
        state->v = body->value(QLatin1String("V"));
        return ApiAnswer::ok(QJsonObject{{QStringLiteral("V"), state->v}});
    });
}

} // namespace tamrix::dev
