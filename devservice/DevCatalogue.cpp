/*
 * Loads the catalogue from a JSON resource into maps by id and answers lookups and JSON cards from
 * it. load() must run first: it reads and cross-checks the seed, then adds generated titles as the
 * options ask. After that the lookups hand out pointers into the maps, null for an unknown id, and
 * the card methods turn entries into the objects that the API groups send. The checks made on
 * loading are what lets those groups follow ids from titles to actors, and from collections to
 * titles, without testing again.
 */
#include "DevCatalogue.h"

#include "DevService.h"
#include "MediaGen.h"
#include "Pictures.h"

#include <QFile>
#include <QJsonDocument>

#include <algorithm>

namespace tamrix::dev {

namespace {

// The order matters: urlInfo marks the first quality of a title as its default, so 480P is the
// default for titles that name none of their own.
const QStringList kAllQualities{QStringLiteral("480P"), QStringLiteral("720P"), QStringLiteral("1080P")};

// A missing or wrong value gives an empty list, and an entry that is not a number becomes 0, which
// is no valid title id.
QList<qint64> idList(const QJsonValue &value)
{
    QList<qint64> out;
    for (const QJsonValue &v : value.toArray())
        out.append(v.toInteger());
    return out;
}

// Serves the rows of the title filter and of the actor filter alike. Missing keys become 0, empty
// text or no chips.
DevChipRow chipRow(const QJsonObject &o)
{
    DevChipRow row;
    row.type = o.value(QLatin1String("type")).toInt();
    row.key = o.value(QLatin1String("key")).toString();
    row.allName = o.value(QLatin1String("all")).toString();
    for (const QJsonValue &c : o.value(QLatin1String("chips")).toArray())
        row.chips.append({c[QLatin1String("id")].toInt(), c[QLatin1String("name")].toString()});
    return row;
}

} // namespace

DevCatalogue::DevCatalogue(DevService &service) : m_service(service)
{
}

// Returns an empty string on success, otherwise the first error found. After an error the maps may
// be partly filled, so the catalogue should not be used. Generated titles come last because they
// take their actors from the loaded seed.
QString DevCatalogue::load()
{
    if (const QString error = readSeed(); !error.isEmpty())
        return error;
    creditShowcaseActor();
    addSynthetic(m_service.options().syntheticTitles);
    return {};
}

// Reads the sections in an order that the checks rely on: kinds before titles, titles before
// collections, actors and studios before the cross-check, and titles and collections before feeds.
// Stops at the first fault and names the entry, so a mistake in the seed shows at start and not as
// a broken page later.
QString DevCatalogue::readSeed()
{
    QFile file(QStringLiteral(":/devservice/seed/catalogue.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the seed catalogue is missing");
    QJsonParseError parseError{};
    // On a parse error this is an empty object; the check below must come before it is used, or a
    // broken file would look like one without content.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &parseError).object();
    if (parseError.error != QJsonParseError::NoError)
        return QStringLiteral("catalogue.json: ") + parseError.errorString();

    // JSON keys are text, so the kind "2" is stored under the number 2.
    const QJsonObject kinds = root.value(QLatin1String("kinds")).toObject();
    for (auto it = kinds.begin(); it != kinds.end(); ++it)
        m_kinds.insert(it.key().toInt(), it.value().toString());

    for (const QJsonValue &v : root.value(QLatin1String("tag_rows")).toArray())
        m_tagRows.append(chipRow(v.toObject()));
    // Rows 1 and 2 also fill the name tables behind genreName and regionName, so a genre or region
    // has one spelling for the filter and the cards. as_const keeps the loop from detaching the
    // list.
    for (const DevChipRow &row : std::as_const(m_tagRows)) {
        for (const auto &[id, name] : row.chips) {
            if (row.type == 1)
                m_genres.insert(id, name);
            else if (row.type == 2)
                m_regions.insert(id, name);
        }
    }
    for (const QJsonValue &v : root.value(QLatin1String("actor_filters")).toArray())
        m_actorFilters.append(chipRow(v.toObject()));

    for (const QJsonValue &v : root.value(QLatin1String("titles")).toArray()) {
        const QJsonObject o = v.toObject();
        DevTitle t;
        t.id = o.value(QLatin1String("id")).toInteger();
        t.type = o.value(QLatin1String("type")).toInt();
        t.name = o.value(QLatin1String("name")).toString();
        t.detail = o.value(QLatin1String("detail")).toString();
        t.year = o.value(QLatin1String("year")).toInt();
        t.score = o.value(QLatin1String("score")).toString();
        for (const QJsonValue &g : o.value(QLatin1String("genres")).toArray())
            t.genres.append(g.toInt());
        t.region = o.value(QLatin1String("region")).toInt();
        t.labels = o.value(QLatin1String("labels")).toString();
        t.rating = o.value(QLatin1String("rating")).toInt();
        t.actors = idList(o.value(QLatin1String("actors")));
        t.studio = o.value(QLatin1String("studio")).toInteger();
        // A film can leave both numbers out: episodes falls back to 1 and uploaded to episodes. A
        // series with only episodes 12 counts as fully uploaded; with uploaded 10 as well it has
        // 10 of 12.
        t.episodes = o.value(QLatin1String("episodes")).toInt(1);
        t.uploaded = o.value(QLatin1String("uploaded")).toInt(t.episodes);
        t.kisimText = o.value(QLatin1String("kisim_text")).toString();
        t.qualities = kAllQualities;
        // Asks for the key and not for a filled list, so an explicit empty list is not mistaken
        // for the default and is refused below.
        if (o.contains(QLatin1String("qualities"))) {
            t.qualities.clear();
            for (const QJsonValue &q : o.value(QLatin1String("qualities")).toArray())
                t.qualities.append(q.toString());
        }
        t.collection = o.value(QLatin1String("collection")).toInteger();
        t.subtitleSet = o.value(QLatin1String("subtitle_set")).toString();
        // Title ids run from 1 to just below firstCollection, so a title and a collection cannot
        // share an id and hasMovie and movieCard can take either. At least one episode must be
        // uploaded and at least one quality listed, as the preview and urlInfo start from the
        // first.
        if (t.id <= 0 || t.id >= ids::firstCollection || t.name.isEmpty() || !m_kinds.contains(t.type) || t.uploaded < 1
            || t.uploaded > t.episodes || t.qualities.isEmpty())
            return QStringLiteral("catalogue.json: bad title %1").arg(t.id);
        // emplace would drop the second title without a word, so a repeated id is caught first.
        if (m_titles.count(t.id))
            return QStringLiteral("catalogue.json: title %1 twice").arg(t.id);
        m_titles.emplace(t.id, t);
    }

    for (const QJsonValue &v : root.value(QLatin1String("collections")).toArray()) {
        const QJsonObject o = v.toObject();
        DevCollection c;
        c.id = o.value(QLatin1String("id")).toInteger();
        c.type = o.value(QLatin1String("type")).toInt();
        c.name = o.value(QLatin1String("name")).toString();
        c.detail = o.value(QLatin1String("detail")).toString();
        c.score = o.value(QLatin1String("score")).toString();
        // Runs on across the groups of a collection: with groups of 3 and 2 titles the second
        // group gets 4 and 5.
        int sort = 0;
        for (const QJsonValue &g : o.value(QLatin1String("groups")).toArray()) {
            DevCollection::Group group;
            group.title = g[QLatin1String("title")].toString();
            group.type = g[QLatin1String("type")].toInt();
            group.titles = idList(g[QLatin1String("titles")]);
            for (qint64 id : std::as_const(group.titles)) {
                auto it = m_titles.find(id);
                // Both sides must agree: the collection lists the title and the title names the
                // collection. Otherwise the detail page of the title would point to a different
                // parent than the one that shows it.
                if (it == m_titles.end() || it->second.collection != c.id)
                    return QStringLiteral("catalogue.json: collection %1 lists title %2 that does not name it")
                        .arg(c.id)
                        .arg(id);
                it->second.collectionSort = ++sort;
            }
            c.groups.append(group);
        }
        m_collections.emplace(c.id, c);
    }

    for (const QJsonValue &v : root.value(QLatin1String("actors")).toArray()) {
        const QJsonObject o = v.toObject();
        DevActor a;
        a.id = o.value(QLatin1String("id")).toInteger();
        a.name = o.value(QLatin1String("name")).toString();
        a.detail = o.value(QLatin1String("detail")).toString();
        a.height = o.value(QLatin1String("height")).toString();
        a.birthDay = o.value(QLatin1String("birth_day")).toString();
        a.gender = o.value(QLatin1String("gender")).toInt();
        a.region = o.value(QLatin1String("region")).toInt();
        a.galleryCount = 7 + int(a.id % 6); // 7 to 12 pictures: two pages or more
        m_actors.emplace(a.id, a);
    }
    for (const QJsonValue &v : root.value(QLatin1String("studios")).toArray()) {
        const QJsonObject o = v.toObject();
        DevStudio s;
        s.id = o.value(QLatin1String("id")).toInteger();
        s.name = o.value(QLatin1String("name")).toString();
        s.detail = o.value(QLatin1String("detail")).toString();
        m_studios.emplace(s.id, s);
    }
    // Waits until actors and studios are loaded, as titles come before them in this function.
    // TitleApi follows the actor ids without a null test because of this check.
    for (const auto &[id, t] : m_titles) {
        for (qint64 a : t.actors) {
            if (!m_actors.count(a))
                return QStringLiteral("catalogue.json: title %1 names unknown actor %2").arg(id).arg(a);
        }
        if (!m_studios.count(t.studio))
            return QStringLiteral("catalogue.json: title %1 names unknown studio %2").arg(id).arg(t.studio);
    }
    // Kept as raw JSON; searchInfo looks up the ids when it builds an answer.
    m_hotCards = root.value(QLatin1String("hot_cards")).toArray();

    for (const QJsonValue &v : root.value(QLatin1String("feeds")).toArray()) {
        const QJsonObject o = v.toObject();
        DevFeed feed;
        feed.id = o.value(QLatin1String("id")).toInteger();
        feed.movieType = o.value(QLatin1String("movie_type")).toInt();
        for (const QJsonValue &r : o.value(QLatin1String("rows")).toArray()) {
            const QJsonObject ro = r.toObject();
            DevFeedRow row;
            row.id = ro.value(QLatin1String("id")).toInteger();
            row.uiType = ro.value(QLatin1String("ui_type")).toInt();
            row.name = ro.value(QLatin1String("name")).toString();
            row.dataType = ro.value(QLatin1String("data_type")).toString();
            row.moreParams = ro.value(QLatin1String("more_params")).toString();
            row.titles = idList(ro.value(QLatin1String("titles")));
            row.actors = idList(ro.value(QLatin1String("actors")));
            row.studios = idList(ro.value(QLatin1String("studios")));
            row.kind = ro.value(QLatin1String("kind")).toInt();
            // Only a key that is present replaces the row's default.
            if (ro.contains(QLatin1String("grid")))
                row.grid = ro.value(QLatin1String("grid")).toInt();
            // hasMovie accepts collections too, so a row may mix them with titles.
            for (qint64 id : std::as_const(row.titles)) {
                if (!hasMovie(id))
                    return QStringLiteral("catalogue.json: row %1 names unknown title %2").arg(row.id).arg(id);
            }
            feed.rows.append(row);
        }
        // The endless grid row must be the feed's last.
        for (qsizetype i = 0; i + 1 < feed.rows.size(); ++i) {
            if (feed.rows.at(i).grid)
                return QStringLiteral("catalogue.json: feed %1 has its grid before the end").arg(feed.id);
        }
        m_feeds.emplace(feed.id, feed);
    }
    // Fixed point of the seed: studioDetail falls back to title 1 for the preview of a studio that
    // has no titles.
    if (!m_titles.count(1) || m_titles.at(1).type != 2 || m_titles.at(1).uploaded != 10)
        return QStringLiteral("catalogue.json: title 1 must be a series of 10 episodes");
    return {};
}

// Generated titles for scale tests: plain combinations of seed words, stable per number.
void DevCatalogue::addSynthetic(int count)
{
    // Nine first words and eleven second words. The first word changes with each title and the
    // second after every nine, so title 0 and title 9 share the first word only. After 99 titles
    // the pairs repeat, and the number at the end keeps the names apart.
    static const QStringList first{QStringLiteral("ئالتۇن"), QStringLiteral("كۆك"),  QStringLiteral("قىزىل"),
                                   QStringLiteral("يېشىل"),  QStringLiteral("ئاق"),  QStringLiteral("قارا"),
                                   QStringLiteral("يىراق"),  QStringLiteral("يېڭى"), QStringLiteral("كونا")};
    static const QStringList second{QStringLiteral("تاغ"),   QStringLiteral("دەريا"), QStringLiteral("يول"),
                                    QStringLiteral("شەھەر"), QStringLiteral("باغ"),   QStringLiteral("ئاسمان"),
                                    QStringLiteral("دېڭىز"), QStringLiteral("ئۆي"),   QStringLiteral("چۆل"),
                                    QStringLiteral("كۆل"),   QStringLiteral("ئورمان")};
    // A list of the keys, because the picks below go by position and the map goes by id.
    const QList<qint64> actorIds = [this] {
        QList<qint64> out;
        for (const auto &[id, a] : m_actors)
            out.append(id);
        return out;
    }();
    // The values follow from i alone, given the same seed, so a title stays the same when count
    // grows. For i = 7 that is type 3, year 2022, score 6.7, genre 18, region 23, rating 2 and 11
    // episodes. A count of 0 adds nothing.
    for (int i = 0; i < count; ++i) {
        DevTitle t;
        t.id = ids::firstSynthetic + i;
        // Type, year, region and studio all follow i % 5 and so move together: generated titles of
        // type 1 are all from 2020. A filter for type 1 and year 2023 finds none of them.
        t.type = 1 + i % 5;
        t.name = first.at(i % first.size()) + QLatin1Char(' ') + second.at((i / first.size()) % second.size())
            + QLatin1Char(' ') + QString::number(i + 1);
        t.detail = QStringLiteral("سىناق ئۈچۈن ياسالغان ماۋزۇ.");
        t.year = 2020 + i % 5;
        // From 6.0 to 9.9 in steps of 0.1, with one decimal as text like the scores in the seed.
        t.score = QString::number(6.0 + (i % 40) / 10.0, 'f', 1);
        t.genres = {11 + i % 8};
        t.region = 21 + i % 5;
        t.rating = 1 + i % 3;
        if (!actorIds.isEmpty())
            t.actors = {actorIds.at(i % actorIds.size())};
        // These titles are added after the checks of readSeed, so the five studios from
        // firstStudio on have to be in the seed.
        t.studio = ids::firstStudio + i % 5;
        // Type 1 has a single episode, the others 4 to 12, and all of them are uploaded.
        t.episodes = t.type == 1 ? 1 : 4 + i % 9;
        t.uploaded = t.episodes;
        t.qualities = kAllQualities;
        m_titles.emplace(t.id, t);
    }
}

bool DevCatalogue::hasMovie(qint64 id) const
{
    return m_titles.count(id) || m_collections.count(id);
}

// Counts uploaded episodes, not planned ones. An unknown id gives 0, and so does a collection.
int DevCatalogue::episodeCount(qint64 id) const
{
    const DevTitle *t = title(id);
    return t ? t->uploaded : 0;
}

// The pointer leads into the map and stays good as long as the entry is not removed. Null for an
// unknown id and for the id of a collection.
const DevTitle *DevCatalogue::title(qint64 id) const
{
    const auto it = m_titles.find(id);
    return it == m_titles.end() ? nullptr : &it->second;
}

const DevCollection *DevCatalogue::collection(qint64 id) const
{
    const auto it = m_collections.find(id);
    return it == m_collections.end() ? nullptr : &it->second;
}

const DevActor *DevCatalogue::actor(qint64 id) const
{
    const auto it = m_actors.find(id);
    return it == m_actors.end() ? nullptr : &it->second;
}

const DevStudio *DevCatalogue::studio(qint64 id) const
{
    const auto it = m_studios.find(id);
    return it == m_studios.end() ? nullptr : &it->second;
}

const DevFeed *DevCatalogue::feed(qint64 id) const
{
    const auto it = m_feeds.find(id);
    return it == m_feeds.end() ? nullptr : &it->second;
}

// Goes through all titles on each call, generated ones included, so the cost grows with the
// syntheticTitles option.
QList<qint64> DevCatalogue::titlesWithActor(qint64 actorId) const
{
    QList<qint64> out;
    for (const auto &[id, t] : m_titles) {
        if (t.actors.contains(actorId))
            out.append(id);
    }
    return out;
}

// Includes generated titles; a caller that does not want them must test against firstSynthetic, as
// studioDetail does.
QList<qint64> DevCatalogue::titlesOfStudio(qint64 studioId) const
{
    QList<qint64> out;
    for (const auto &[id, t] : m_titles) {
        if (t.studio == studioId)
            out.append(id);
    }
    return out;
}

// Kind, first genre and year, joined by " / ". Only the first genre is named, and a title without
// genres goes straight from kind to year.
QString DevCatalogue::catInfos(const DevTitle &t) const
{
    QStringList parts{kindName(t.type)};
    if (!t.genres.isEmpty())
        parts.append(genreName(t.genres.first()));
    parts.append(QString::number(t.year));
    return parts.join(QStringLiteral(" / "));
}

// All genres in the order of the seed, then the region as the last entry.
QStringList DevCatalogue::tagTexts(const DevTitle &t) const
{
    QStringList out;
    for (int g : t.genres)
        out.append(genreName(g));
    out.append(regionName(t.region));
    return out;
}

// The common card of a title in the filter, studio and detail answers, so a change of a key here
// reaches all of them. max_set is the planned number of episodes and cur_set the uploaded one.
QJsonObject DevCatalogue::titleCard(const DevTitle &t) const
{
    const QString ratingKey = QString::number(t.rating);
    return {{QStringLiteral("id"), t.id},
            {QStringLiteral("type"), t.type},
            {QStringLiteral("name"), t.name},
            {QStringLiteral("v_pos"), picture::poster(t.id)},
            {QStringLiteral("h_pos"), picture::banner(t.id)},
            {QStringLiteral("max_set"), t.episodes},
            {QStringLiteral("cur_set"), t.uploaded},
            {QStringLiteral("score"), t.score},
            {QStringLiteral("labels"), t.labels},
            {QStringLiteral("is_toplam"), 0},
            {QStringLiteral("movie_rating"),
             QJsonObject{{QStringLiteral("link_url"), QString()},
                         {QStringLiteral("icon"), picture::rating(t.rating)},
                         {QStringLiteral("id"), t.rating},
                         {QStringLiteral("labels"), ratingKey}}},
            {QStringLiteral("cat_infos"), catInfos(t)},
            {QStringLiteral("year_text"), QString::number(t.year)},
            {QStringLiteral("tags5_text_list"), QJsonArray::fromStringList(tagTexts(t))}};
}

// Uses the main keys of titleCard, so lists can mix both, with is_toplam 1 as the mark. The set
// numbers count titles instead of episodes: groups of 3 and 2 titles give 5 for both.
QJsonObject DevCatalogue::collectionCard(const DevCollection &c) const
{
    int count = 0;
    for (const auto &g : c.groups)
        count += int(g.titles.size());
    return {{QStringLiteral("id"), c.id},
            {QStringLiteral("type"), c.type},
            {QStringLiteral("name"), c.name},
            {QStringLiteral("v_pos"), picture::poster(c.id)},
            {QStringLiteral("h_pos"), picture::collectionBanner(c.id)},
            {QStringLiteral("max_set"), count},
            {QStringLiteral("cur_set"), count},
            {QStringLiteral("score"), c.score},
            {QStringLiteral("labels"), QString()},
            {QStringLiteral("is_toplam"), 1},
            {QStringLiteral("cat_infos"), kindName(c.type)}};
}

// One entry per quality of the title, with the first marked as default. A quality without a name
// in the table is shown by its own text. The duration depends on title and episode only, so it is
// the same in all entries.
QJsonArray DevCatalogue::urlInfo(const DevTitle &t, int episode) const
{
    static const QHash<QString, QString> names{{QStringLiteral("480P"), QStringLiteral("ئۆلچەملىك")},
                                               {QStringLiteral("720P"), QStringLiteral("يۇقىرى")},
                                               {QStringLiteral("1080P"), QStringLiteral("ئەڭ يۇقىرى")}};
    QJsonArray out;
    for (const QString &q : t.qualities)
        out.append(QJsonObject{{QStringLiteral("name"), names.value(q, q)},
                               {QStringLiteral("quality"), q},
                               {QStringLiteral("is_default"), q == t.qualities.first() ? 1 : 0},
                               {QStringLiteral("source_duration"), media::clipSeconds(media::clipFor(t.id, episode))}});
    return out;
}

// Looks for a title first and a collection second; the id ranges do not overlap, so the order
// cannot change the result. An unknown id gives an empty object.
QJsonObject DevCatalogue::movieCard(qint64 id) const
{
    QJsonObject card;
    if (const DevTitle *t = title(id))
        card = titleCard(*t);
    else if (const DevCollection *c = collection(id))
        card = collectionCard(*c);
    else
        return {};
    // The user lists name the title by "mid" and its kind by "mtype" as well.
    card.insert(QStringLiteral("mid"), id);
    // Copied from the finished card, so it is right for a title and a collection alike.
    card.insert(QStringLiteral("mtype"), card.value(QLatin1String("type")));
    return card;
}

// Both picture keys carry the same portrait. An unknown id gives an empty object, not an error, so
// the caller has to check.
QJsonObject DevCatalogue::actorCard(qint64 id) const
{
    const DevActor *a = actor(id);
    if (!a)
        return {};
    return {{QStringLiteral("id"), a->id},
            {QStringLiteral("name"), a->name},
            {QStringLiteral("icon"), picture::portrait(a->id)},
            {QStringLiteral("v_pos"), picture::portrait(a->id)},
            {QStringLiteral("detail"), a->detail}};
}

// Same keys as actorCard, with the logo in both picture fields, and likewise empty for an unknown
// id.
QJsonObject DevCatalogue::studioCard(qint64 id) const
{
    const DevStudio *s = studio(id);
    if (!s)
        return {};
    return {{QStringLiteral("id"), s->id},
            {QStringLiteral("name"), s->name},
            {QStringLiteral("icon"), picture::studioLogo(s->id)},
            {QStringLiteral("v_pos"), picture::studioLogo(s->id)},
            {QStringLiteral("detail"), s->detail}};
}

} // namespace tamrix::dev
