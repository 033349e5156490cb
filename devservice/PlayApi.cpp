// Play sources, the signed play address and subtitle track lists.
#include "ApiFields.h"
#include "DevCatalogue.h"
#include "DevService.h"
#include "MediaGen.h"
#include "net/SignatureCore.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <array>
#include <optional>

namespace tamrix::dev {

namespace {

// Largest accepted distance between a token's "timeStamp" and the server clock, in either
// direction. A token exactly 300 s away still passes, because the check refuses only a larger
// distance.
constexpr qint64 kTokenWindowSeconds = 300;
constexpr int kRefused = 403;
// Kept from lowest to highest, because servedQuality measures nearness by position here: 480P and
// 1080P are 2 apart. A new quality must go in at its rank, and a name missing from this list is
// refused when asked for.
const QStringList kQualityOrder{QStringLiteral("480P"), QStringLiteral("720P"), QStringLiteral("1080P")};

// Base64 with the profile's private alphabet (64 symbols, then the padding symbol).
// Nothing for text that is not a whole, well-padded encoding in that alphabet.
std::optional<QByteArray> decodePrivateBase64(const QString &text, const QString &alphabet)
{
    // Whole groups of four let the loop below read four places at a time without a bounds check.
    // Empty text is refused as well, so a successful result holds at least one byte.
    if (alphabet.size() != 65 || text.isEmpty() || text.size() % 4 != 0)
        return std::nullopt;
    // Reverse table from character code to its 6-bit value. The -1 entries mark characters outside
    // the alphabet, which the loop turns into a refusal.
    std::array<int, 128> value;
    value.fill(-1);
    for (int i = 0; i < 64; ++i) {
        const char16_t c = alphabet.at(i).unicode();
        if (c >= 128)
            return std::nullopt;
        value[c] = i;
    }
    const QChar pad = alphabet.at(64);
    QByteArray out;
    out.reserve(text.size() / 4 * 3);
    for (qsizetype g = 0; g < text.size(); g += 4) {
        const bool lastGroup = g + 4 == text.size();
        int sextets[4];
        int pads = 0;
        for (int k = 0; k < 4; ++k) {
            const QChar c = text.at(g + k);
            if (c == pad) {
                // Padding only closes the last group, and only its last one or two places.
                if (!lastGroup || k < 2)
                    return std::nullopt;
                ++pads;
                sextets[k] = 0;
                continue;
            }
            // Once a padding symbol has been seen, an ordinary one may not follow, so with "=" as
            // padding a last group "ab=c" is refused. The range test must stay before the lookup,
            // since the table has only 128 entries.
            if (pads > 0 || c.unicode() >= 128 || value[c.unicode()] < 0)
                return std::nullopt;
            sextets[k] = value[c.unicode()];
        }
        // The first symbol supplies the highest six bits. Values 1, 2, 3, 4 give 0x0420C4, which
        // is written out as the bytes 0x04, 0x20, 0xC4.
        const quint32 bits =
            quint32(sextets[0]) << 18 | quint32(sextets[1]) << 12 | quint32(sextets[2]) << 6 | quint32(sextets[3]);
        out += char(bits >> 16 & 0xFF);
        // Each padding symbol removes one byte from the end of the group: one leaves two bytes,
        // two leave a single byte.
        if (pads < 2)
            out += char(bits >> 8 & 0xFF);
        if (pads < 1)
            out += char(bits & 0xFF);
    }
    return out;
}

// The quality served: the asked one when offered, else the nearest offered one
// (the lower of two equally near), "" asks for the default.
std::optional<QString> servedQuality(const QStringList &offered, const QString &asked)
{
    // The default is whichever quality the title lists first, not the lowest or highest. The list
    // must not be empty here, because first() needs an element.
    if (asked.isEmpty())
        return offered.first();
    const int want = int(kQualityOrder.indexOf(asked));
    if (want < 0)
        return std::nullopt;
    QString best;
    int bestDistance = 1000;
    for (const QString &q : kQualityOrder) {
        if (!offered.contains(q))
            continue;
        const int distance = std::abs(int(kQualityOrder.indexOf(q)) - want);
        // The strict comparison settles ties. Asked for 720P with 480P and 1080P offered, both are
        // 1 away; 480P is met first and 1080P does not replace it.
        if (distance < bestDistance) {
            best = q;
            bestDistance = distance;
        }
    }
    return best;
}

// Handlers for the three play routes. They keep no state between requests: each call checks the
// request's fields, title and episode against the catalogue, then builds its answer. Only playUrl
// also demands a play token, which it checks before looking up the title.
class Play
{
public:
    explicit Play(DevService &service) : m_service(service), m_cat(service.catalogue()) {}

    // Either "refusal" holds the answer to send, or "title" and "episode" are valid. Callers must
    // test "refusal" first, because "title" is null whenever it is set.
    struct TitleEpisode
    {
        const DevTitle *title = nullptr;
        int episode = 0;
        std::optional<ApiAnswer> refusal;
    };

    // A request that names a title and one of its episodes that is out.
    TitleEpisode titleEpisode(const DevRequest &request, const QString &idField, const QString &episodeField) const
    {
        // Both fields are read before ok() is asked once for the pair, so neither value may be
        // used above that check.
        ApiFields f(request, ApiFields::Source::Body);
        const qint64 id = f.integer(idField);
        const qint64 episode = f.integer(episodeField);
        if (!f.ok())
            return {nullptr, 0, ApiAnswer::badRequest(f.error())};
        const DevTitle *t = m_cat.title(id);
        if (!t)
            return {nullptr, 0, ApiAnswer::fail(404, QStringLiteral("no title %1").arg(id))};
        // Episodes count from 1. With 3 uploaded, 1 to 3 pass while 0 and 4 get a 404. The test
        // runs on the 64-bit value, before it is narrowed to int for the result.
        if (episode < 1 || episode > t->uploaded)
            return {nullptr, 0,
                    ApiAnswer::fail(404, QStringLiteral("title %1 has no episode %2").arg(id).arg(episode))};
        return {t, int(episode), std::nullopt};
    }

    ApiAnswer urlInfo(const DevRequest &request) const
    {
        // The routes name the same two things differently: "id" and "set_id" here, "movie_id" and
        // "movie_index" for subtitles. That is why titleEpisode takes the field names as
        // arguments.
        const TitleEpisode e = titleEpisode(request, QStringLiteral("id"), QStringLiteral("set_id"));
        if (e.refusal)
            return *e.refusal;
        return ApiAnswer::ok(QJsonObject{{QStringLiteral("url_info"), m_cat.urlInfo(*e.title, e.episode)}});
    }

    ApiAnswer subtitleList(const DevRequest &request) const
    {
        const TitleEpisode e = titleEpisode(request, QStringLiteral("movie_id"), QStringLiteral("movie_index"));
        if (e.refusal)
            return *e.refusal;
        const DevTitle *t = e.title;
        const qint64 id = t->id;
        const qint64 episode = e.episode;
        QJsonArray list;
        int n = 0;
        for (const media::SubtitleTrack &track : media::subtitleTracks(*t)) {
            // The track id is computed from title, episode and position, so it repeats between
            // requests as long as the track order stays the same. The second track of title 12,
            // episode 3 gets 120000 + 30 + 2 = 120032.
            list.append(QJsonObject{{QStringLiteral("id"), id * 10000 + episode * 10 + ++n},
                                    {QStringLiteral("movie_id"), id},
                                    {QStringLiteral("movie_index"), episode},
                                    {QStringLiteral("version"), 1},
                                    {QStringLiteral("lang_code"), track.lang},
                                    {QStringLiteral("is_rtl"), track.rtl ? 1 : 0},
                                    {QStringLiteral("is_mt"), track.machineTranslated ? 1 : 0},
                                    // Relative to the static server; the client joins base, "/" and this.
                                    {QStringLiteral("url"), media::subtitlePath(id, int(episode), track.lang)},
                                    {QStringLiteral("is_enc"), track.scrambled ? 1 : 0},
                                    {QStringLiteral("file_type"), 1},
                                    {QStringLiteral("status"), 1},
                                    {QStringLiteral("lang_label"), track.label}});
        }
        return ApiAnswer::ok(QJsonObject{{QStringLiteral("list"), list}});
    }

    // The checks of the play token ("key"); the empty text when it is good.
    QString tokenProblem(const QString &key, qint64 movieId, const DevRequest &request) const
    {
        // The checks go from form to meaning, and the first failure decides the text. The order
        // matters: member types are settled before values are read, and the rebuilt text must
        // match before it serves for the "iv" digest.
        const ServiceProfile &profile = m_service.profile();
        const auto bytes = decodePrivateBase64(key, profile.base64Alphabet);
        if (!bytes)
            return QStringLiteral("key is not in the service's base64");
        QJsonParseError parseError{};
        const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &parseError);
        if (parseError.error != QJsonParseError::NoError || !doc.isObject())
            return QStringLiteral("key does not hold a JSON object");
        const QJsonObject o = doc.object();
        // JSON numbers may have fractions, so a type test alone is not enough. For 5.5 toInteger
        // falls back to 0, the comparison fails and the member is refused.
        const auto isInt = [&](const char *k) {
            const QJsonValue v = o.value(QLatin1String(k));
            return v.isDouble() && v.toDouble() == double(v.toInteger());
        };
        const auto isText = [&](const char *k) { return o.value(QLatin1String(k)).isString(); };
        // The count of eight together with eight named tests rules out extra members. A missing
        // one reads as undefined and fails its type test.
        if (o.size() != 8 || !isText("appId") || !isInt("mid") || !isText("sign") || !isText("terminal")
            || !isInt("timeStamp") || !isInt("user") || !isInt("version") || !isText("iv"))
            return QStringLiteral("key must hold exactly appId, mid, sign, terminal, timeStamp, user, version, iv");

        const QString appId = o.value(QLatin1String("appId")).toString();
        const qint64 mid = o.value(QLatin1String("mid")).toInteger();
        const QString sign = o.value(QLatin1String("sign")).toString();
        const QString terminal = o.value(QLatin1String("terminal")).toString();
        const qint64 timeStamp = o.value(QLatin1String("timeStamp")).toInteger();
        const qint64 user = o.value(QLatin1String("user")).toInteger();
        const qint64 version = o.value(QLatin1String("version")).toInteger();
        const QString iv = o.value(QLatin1String("iv")).toString();

        // The members in their fixed order, compactly: what "iv" digests.
        const JsonMap seven{{QStringLiteral("appId"), appId},         {QStringLiteral("mid"), mid},
                            {QStringLiteral("sign"), sign},           {QStringLiteral("terminal"), terminal},
                            {QStringLiteral("timeStamp"), timeStamp}, {QStringLiteral("user"), user},
                            {QStringLiteral("version"), version}};
        const QByteArray sevenText = seven.toCompactJson();
        // A parsed object no longer shows the order its members came in, so the whole text is
        // rebuilt and compared byte for byte. Dropping the closing brace turns {…,"version":1}
        // into {…,"version":1,"iv":"x"}. Added spaces or a repeated member fail here too.
        if (*bytes != sevenText.chopped(1) + ",\"iv\":" + JsonMap::toCompactJson(iv) + '}')
            return QStringLiteral("key members are not in their order");
        if (appId != profile.apiAppId)
            return QStringLiteral("unknown appId");
        if (terminal != QLatin1String("mac-tv"))
            return QStringLiteral("unknown terminal");
        // Compared as text, so version 12 needs the header "12"; "012" does not match.
        if (QByteArray::number(version) != request.header("version"))
            return QStringLiteral("version in the key differs from the version header");

        // A signature cannot cover itself, so "sign" is taken out of a copy. sevenText was made
        // earlier and still contains it, as the "iv" check below requires.
        JsonMap signedPairs = seven;
        signedPairs.remove(QStringLiteral("sign"));
        if (sign != signatureCore(signedPairs, QStringLiteral("&appKey=") + profile.apiAppKey()))
            return QStringLiteral("bad sign");
        // "iv" uses the same private base64 as the key around it. Its digest covers "sign", so a
        // client must sign first and compute "iv" afterwards.
        const auto ivDigest = decodePrivateBase64(iv, profile.base64Alphabet);
        if (!ivDigest || *ivDigest != md5Hex(QString::fromLatin1(sevenText)).toLatin1())
            return QStringLiteral("bad iv");
        if (mid != movieId)
            return QStringLiteral("mid %1 is not movie_id %2").arg(mid).arg(movieId);
        const qint64 now = m_service.nowSeconds();
        // The difference in the message is signed: with the server at 1000, a token stamped 699 is
        // refused and reported as -301 s, behind the clock.
        if (std::abs(timeStamp - now) > kTokenWindowSeconds)
            return QStringLiteral("timeStamp %1 is %2 s away from the server clock (window %3 s)")
                .arg(timeStamp)
                .arg(timeStamp - now)
                .arg(kTokenWindowSeconds);
        // User 0 skips this comparison. For another number, the request itself must belong to that
        // same user, so a missing sign-in is refused as well.
        if (user != 0) {
            const auto signedIn = m_service.userOf(request);
            if (!signedIn || *signedIn != user)
                return QStringLiteral("user %1 is not the user of the token header").arg(user);
        }
        return {};
    }

    ApiAnswer playUrl(const DevRequest &request) const
    {
        ApiFields f(request, ApiFields::Source::Body);
        const qint64 movieId = f.integer(QStringLiteral("movie_id"));
        const qint64 episode = f.integer(QStringLiteral("set_index"));
        const QString quality = f.text(QStringLiteral("quality"));
        const QString key = f.text(QStringLiteral("key"));
        if (!f.ok())
            return ApiAnswer::badRequest(f.error());
        // The token comes before the catalogue, so a refused token gets 403 even when the title
        // does not exist.
        if (const QString problem = tokenProblem(key, movieId, request); !problem.isEmpty())
            return ApiAnswer::fail(kRefused, QStringLiteral("play token refused: ") + problem);
        const DevTitle *t = m_cat.title(movieId);
        if (!t)
            return ApiAnswer::fail(404, QStringLiteral("no title %1").arg(movieId));
        if (episode < 1 || episode > t->uploaded)
            return ApiAnswer::fail(404, QStringLiteral("title %1 has no episode %2").arg(movieId).arg(episode));
        const auto served = servedQuality(t->qualities, quality);
        if (!served)
            return ApiAnswer::badRequest(QStringLiteral("unknown quality \"%1\"").arg(quality));
        // The reply names the quality actually served, which can differ from the one asked. Asked
        // for 1080P when only 480P and 720P are offered, both the path and "quality" say 720P.
        return ApiAnswer::ok(
            QJsonObject{{QStringLiteral("url"), media::playlistPath(media::clipFor(movieId, int(episode)), *served)},
                        {QStringLiteral("quality"), *served}});
    }

private:
    DevService &m_service;
    const DevCatalogue &m_cat;
};

} // namespace

void registerPlayApi(DevService &service)
{
    // The three handlers share one Play, and their captured pointers keep it alive after this
    // function returns. Play itself holds only references, so the service must outlive its routes.
    auto p = std::make_shared<Play>(service);
    service.apiRoute(QStringLiteral("/tvapi/movieController/getUrlInfoV2"),
                     [p](const DevRequest &r) { return p->urlInfo(r); });
    service.apiRoute(QStringLiteral("/api/MovieController/getSubTitleList"),
                     [p](const DevRequest &r) { return p->subtitleList(r); });
    service.apiRoute(QStringLiteral("/api/movieController/getUrlV4"),
                     [p](const DevRequest &r) { return p->playUrl(r); });
}

} // namespace tamrix::dev
