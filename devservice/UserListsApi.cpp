// The signed-in user's favourites, subscriptions, saved positions and the grouped lists
// of the my-lists page. Every path here needs a valid "token": without one the answer is
// HTTP 401, which sends the client to its sign-in dialog.
#include "ApiFields.h"
#include "DevCatalogue.h"
#include "DevService.h"
#include "DevUserData.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

namespace tamrix::dev {

namespace {

// Group types the client tells apart; anything else is a group of titles.
constexpr int groupTitles = 10;
// These two values are also stored as "kind" in the favourites table, where titles and collections
// use 0. Changing them would leave saved rows unfound.
constexpr int groupStudios = 20;
constexpr int groupActors = 30;
// "subscribe_type" values.
constexpr int subscribeStudio = 2;
// Stored as "kind" in the subscriptions table. The numbers differ from the group types, so the
// code that lists subscriptions passes both: 3 to select the rows of actors, 30 to shape them.
constexpr int subscribeActor = 3;

using UserHandler = std::function<ApiAnswer(const DevRequest &, qint64 userId)>;

// Wraps a handler so that it runs only for a request with a known user and gets that user's id.
// The `scrambled` flag is handed on to apiRoute(): the list routes pass true, the changes keep the
// default false.
void userRoute(DevService &service, const QString &path, UserHandler handler, bool scrambled = false)
{
    service.apiRoute(
        path,
        [&service, handler = std::move(handler)](const DevRequest &request) {
            // The 401 is a ready DevReply wrapped in an ApiAnswer, not a fail() answer, because
            // the client reacts to the HTTP status itself.
            const auto userId = service.userOf(request);
            if (!userId)
                return ApiAnswer::reply(
                    DevReply::error(401, QStringLiteral("sign in first: no valid \"token\" header")));
            return handler(request, *userId);
        },
        scrambled);
}

QString textOf(const QJsonValue &v)
{
    // Card fields may hold text or numbers, and the lists send both as text: 8.5 goes out as
    // "8.5". A missing field, null, a bool, an array or an object becomes an empty string.
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble());
    return {};
}

QString dateText(qint64 seconds)
{
    // Local time, the same zone in which getRecentListV2 splits the entries into days.
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// All zeros stand for a title that was never played. `recentId` is the row id from play_positions
// and is filled only by getRecentListV2; positionOf() leaves it at 0.
struct Position
{
    qint64 recentId = 0;
    int setIndex = 0;
    int curSec = 0;
    int progress = 0;
};

// One title or collection as the lists show it, from the catalogue's card.
QJsonObject titleItem(const DevCatalogue &catalogue, const QJsonObject &card, qint64 userId, const Position &at,
                      qint64 changed)
{
    const qint64 id = card.value(QLatin1String("id")).toInteger();
    // The fallback for both "cur_set" and "max_set". A card with neither gets two equal numbers,
    // so the waiting list of getSubscribeHomeV2 takes it as complete.
    const int episodes = catalogue.episodeCount(id);
    const int type = card.value(QLatin1String("type")).toInt();
    // The id goes out twice, as "id" and "mid", and so does the type, as "type" and "mtype".
    // "modifiedDate" is whatever time the caller passes: the last play in the recent list, the
    // time of adding in the favourites.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("is_toplam"), card.value(QLatin1String("is_toplam")).toInt()},
            {QStringLiteral("labels"), textOf(card.value(QLatin1String("labels")))},
            {QStringLiteral("cur_set"), card.value(QLatin1String("cur_set")).toInt(episodes)},
            {QStringLiteral("score"), textOf(card.value(QLatin1String("score")))},
            {QStringLiteral("max_set"), card.value(QLatin1String("max_set")).toInt(episodes)},
            {QStringLiteral("name"), textOf(card.value(QLatin1String("name")))},
            {QStringLiteral("v_pos"), textOf(card.value(QLatin1String("v_pos")))},
            {QStringLiteral("recent_id"), at.recentId},
            {QStringLiteral("cur_sec"), at.curSec},
            {QStringLiteral("progress"), at.progress},
            {QStringLiteral("set_index"), at.setIndex},
            {QStringLiteral("mid"), id},
            {QStringLiteral("type"), type},
            {QStringLiteral("mtype"), type},
            {QStringLiteral("user_id"), userId},
            {QStringLiteral("modifiedDate"), dateText(changed)}};
}

// An actor or a studio: the page shows its round picture and opens it by "id".
QJsonObject personItem(const QJsonObject &card, int groupType, qint64 userId, qint64 changed)
{
    // The card's "v_pos" picture comes first and "icon" is used only when that is empty. If both
    // are missing the item still goes out, with an empty picture.
    QString picture = textOf(card.value(QLatin1String("v_pos")));
    if (picture.isEmpty())
        picture = textOf(card.value(QLatin1String("icon")));
    // "type" is the group type (20 or 30), not a value from the card.
    return {{QStringLiteral("id"), card.value(QLatin1String("id")).toInteger()},
            {QStringLiteral("name"), textOf(card.value(QLatin1String("name")))},
            {QStringLiteral("v_pos"), picture},
            {QStringLiteral("type"), groupType},
            {QStringLiteral("user_id"), userId},
            {QStringLiteral("modifiedDate"), dateText(changed)}};
}

QJsonObject group(int type, const QString &label, int isToplam, const QJsonArray &items)
{
    // The key is sent as "lable", so respelling it would change the reply. "is_toplam" is 1 only
    // for the group of collections.
    return {{QStringLiteral("type"), type},
            {QStringLiteral("lable"), label},
            {QStringLiteral("is_toplam"), isToplam},
            {QStringLiteral("list"), items}};
}

// {"list": [groups]}, leaving out empty groups.
ApiAnswer groups(const QList<QJsonObject> &all)
{
    // The groups keep the order in which the caller passes them. A user with nothing to show still
    // gets a successful answer, with an empty list.
    QJsonArray list;
    for (const QJsonObject &g : all) {
        if (!g.value(QLatin1String("list")).toArray().isEmpty())
            list.append(g);
    }
    return ApiAnswer::ok(QJsonObject{{QStringLiteral("list"), list}});
}

// Takes what lastPlay() finds for the title. With no play on record the zeros stay, and the title
// is still listed.
Position positionOf(const DevUserData &users, qint64 userId, qint64 movieId)
{
    Position p;
    if (const auto last = users.lastPlay(userId, movieId)) {
        p.setIndex = last->setIndex;
        p.curSec = last->curSec;
        p.progress = last->progress;
    }
    return p;
}

// Rows of one kind, newest first: (id, added). `select` is one of the fixed queries below.
QList<std::pair<qint64, qint64>> newestFirst(DevService &service, const QString &select, qint64 userId, int kind)
{
    // A failed query gives the same empty list as a user without rows, so the callers simply leave
    // that group out.
    QList<std::pair<qint64, qint64>> out;
    QSqlQuery q(service.db());
    q.prepare(select);
    // Values are bound by position: `select` must have exactly two placeholders, the user first
    // and then the kind, and must return the id and the time in that order.
    q.addBindValue(userId);
    q.addBindValue(kind);
    if (q.exec()) {
        while (q.next())
            out.append({q.value(0).toLongLong(), q.value(1).toLongLong()});
    }
    return out;
}

QList<std::pair<qint64, qint64>> favourites(DevService &service, qint64 userId, int kind)
{
    // Times are whole seconds, so two favourites can share one; the rowid then puts the later
    // insert first. `kind` is 0 for titles and collections, or a group type for studios and
    // actors.
    return newestFirst(service,
                       QStringLiteral("SELECT content_id, added FROM favourites WHERE user_id = ? AND kind = ?"
                                      " ORDER BY added DESC, rowid DESC"),
                       userId, kind);
}

QList<std::pair<qint64, qint64>> subscriptions(DevService &service, qint64 userId, int kind)
{
    // `kind` is a "subscribe_type" value here (2 or 3), not a group type. Passing 20 or 30 would
    // match no row that the subscribe route writes.
    return newestFirst(service,
                       QStringLiteral("SELECT target_id, added FROM subscriptions WHERE user_id = ? AND kind = ?"
                                      " ORDER BY added DESC, rowid DESC"),
                       userId, kind);
}

QJsonArray people(DevService &service, const QList<std::pair<qint64, qint64>> &rows, int groupType, qint64 userId)
{
    // The group type decides which card is looked up, and anything but groupActors counts as a
    // studio. Ids that no longer have a card are skipped, while their rows stay in the table; the
    // order of `rows` is kept.
    QJsonArray items;
    for (const auto &[id, added] : rows) {
        const QJsonObject card =
            groupType == groupActors ? service.catalogue().actorCard(id) : service.catalogue().studioCard(id);
        if (!card.isEmpty())
            items.append(personItem(card, groupType, userId, added));
    }
    return items;
}

// Adds or removes a favourite; the new state.
std::optional<bool> toggleFavourite(DevService &service, qint64 userId, int kind, qint64 contentId)
{
    // Deleting first shows whether the favourite existed, without a separate SELECT. The first
    // call for a title removes 0 rows, inserts one and returns true; the second removes 1 row and
    // returns false.
    QSqlQuery q(service.db());
    q.prepare(QStringLiteral("DELETE FROM favourites WHERE user_id = ? AND kind = ? AND content_id = ?"));
    q.addBindValue(userId);
    q.addBindValue(kind);
    q.addBindValue(contentId);
    // An empty optional means a database error, which must stay distinct from false, the state
    // after a removal.
    if (!q.exec())
        return std::nullopt;
    if (q.numRowsAffected() > 0)
        return false;
    // This prepares a new statement on the same query object, so the three keys are bound again
    // before the time.
    q.prepare(QStringLiteral("INSERT INTO favourites (user_id, kind, content_id, added) VALUES (?, ?, ?, ?)"));
    q.addBindValue(userId);
    q.addBindValue(kind);
    q.addBindValue(contentId);
    q.addBindValue(service.nowSeconds());
    if (!q.exec())
        return std::nullopt;
    return true;
}

ApiAnswer favouriteAnswer(std::optional<bool> state)
{
    // Tests whether there is a state at all, not whether it is true: a removal holds false and
    // must still reach the successful answer below.
    if (!state)
        return ApiAnswer::fail(0, QStringLiteral("مۇلازىمېتىردا خاتالىق كۆرۈلدى"));
    return ApiAnswer::ok(QJsonObject{{QStringLiteral("is_collect"), *state}},
                         *state ? QStringLiteral("ساقلاندى") : QStringLiteral("ئېلىۋېتىلدى"));
}

void registerChanges(DevService &service)
{
    DevCatalogue &catalogue = service.catalogue();

    // Titles and collections (the detail page and the cards).
    userRoute(service, QStringLiteral("/tvapi/UserMovieControl/addFavoriteList"),
              [&service, &catalogue](const DevRequest &request, qint64 userId) {
                  // The fields are read one after another and ok() is asked once afterwards,
                  // before any value is used. The other handlers follow the same order.
                  ApiFields fields(request, ApiFields::Source::Body);
                  const qint64 id = fields.integer(QStringLiteral("content_id"));
                  if (!fields.ok())
                      return ApiAnswer::badRequest(fields.error());
                  if (!catalogue.hasMovie(id))
                      return ApiAnswer::fail(0, QStringLiteral("بۇنداق فىلىم يوق"));
                  // Kind 0 covers titles and collections alike. getFavoriteListV2 separates them
                  // later by the card's "is_toplam".
                  return favouriteAnswer(toggleFavourite(service, userId, 0, id));
              });

    // Studios ("type" 20) and actors ("type" 30).
    userRoute(service, QStringLiteral("/api/UserMovieControl/addFavoriteList"),
              [&service, &catalogue](const DevRequest &request, qint64 userId) {
                  ApiFields fields(request, ApiFields::Source::Body);
                  const qint64 id = fields.integer(QStringLiteral("content_id"));
                  const qint64 type = fields.integer(QStringLiteral("type"));
                  if (!fields.ok())
                      return ApiAnswer::badRequest(fields.error());
                  // Must come before the lookup, which treats every type other than 30 as a
                  // studio. It also makes the narrowing to int further down lossless.
                  if (type != groupStudios && type != groupActors)
                      return ApiAnswer::badRequest(QStringLiteral("\"type\" must be 20 (studio) or 30 (actor)"));
                  const bool known =
                      type == groupActors ? !catalogue.actorCard(id).isEmpty() : !catalogue.studioCard(id).isEmpty();
                  if (!known)
                      return ApiAnswer::fail(0, QStringLiteral("بۇنداق مەزمۇن يوق"));
                  return favouriteAnswer(toggleFavourite(service, userId, int(type), id));
              });

    // Unlike the favourites, this is no toggle: the client names the state it wants, so repeating
    // a "remove" deletes nothing and still succeeds.
    userRoute(
        service, QStringLiteral("/api/UserMovieControl/subscribe"),
        [&service, &catalogue](const DevRequest &request, qint64 userId) {
            ApiFields fields(request, ApiFields::Source::Body);
            const QString action = fields.text(QStringLiteral("type"));
            const qint64 id = fields.integer(QStringLiteral("id"));
            const qint64 kind = fields.integer(QStringLiteral("subscribe_type"));
            if (!fields.ok())
                return ApiAnswer::badRequest(fields.error());
            if (action != QLatin1String("add") && action != QLatin1String("remove"))
                return ApiAnswer::badRequest(QStringLiteral("\"type\" must be \"add\" or \"remove\""));
            // As with the favourites, the lookup below takes anything but an actor for a studio,
            // so other kinds have to be refused first.
            if (kind != subscribeStudio && kind != subscribeActor)
                return ApiAnswer::badRequest(QStringLiteral("\"subscribe_type\" must be 2 (studio) or 3 (actor)"));
            const bool known =
                kind == subscribeActor ? !catalogue.actorCard(id).isEmpty() : !catalogue.studioCard(id).isEmpty();
            if (!known)
                return ApiAnswer::fail(0, QStringLiteral("بۇنداق مەزمۇن يوق"));
            const bool add = action == QLatin1String("add");
            QSqlQuery q(service.db());
            // Both statements start with the same three placeholders in the same order, so the
            // bindings below serve either one. Only the insert has a fourth, the time. With OR
            // IGNORE, a row that clashes with a unique key is skipped and not reported as an
            // error.
            q.prepare(
                add ? QStringLiteral("INSERT OR IGNORE INTO subscriptions (user_id, kind, target_id, added)"
                                     " VALUES (?, ?, ?, ?)")
                    : QStringLiteral("DELETE FROM subscriptions WHERE user_id = ? AND kind = ? AND target_id = ?"));
            q.addBindValue(userId);
            q.addBindValue(int(kind));
            q.addBindValue(id);
            if (add)
                q.addBindValue(service.nowSeconds());
            if (!q.exec())
                return ApiAnswer::fail(0, q.lastError().text());
            // Reports the state that was asked for, not whether a row changed.
            return ApiAnswer::ok(QJsonObject{{QStringLiteral("is_subscribe"), add}});
        });

    userRoute(service, QStringLiteral("/api/UserMovieControl/savePlayData"),
              [&service, &catalogue](const DevRequest &request, qint64 userId) {
                  ApiFields fields(request, ApiFields::Source::Body);
                  const qint64 movieId = fields.integer(QStringLiteral("movie_id"));
                  const qint64 setIndex = fields.integer(QStringLiteral("set_index"));
                  const qint64 progress = fields.integer(QStringLiteral("progress"));
                  const qint64 curSec = fields.integer(QStringLiteral("cur_sec"));
                  if (!fields.ok())
                      return ApiAnswer::badRequest(fields.error());
                  // Episodes count from 1: a title with 12 accepts 1 to 12. hasMovie() is tested
                  // first, so an unknown title ends here without its episodes being counted.
                  if (!catalogue.hasMovie(movieId) || setIndex < 1 || setIndex > catalogue.episodeCount(movieId))
                      return ApiAnswer::fail(0, QStringLiteral("بۇنداق قىسىم يوق"));
                  if (progress < 0 || progress > 100 || curSec < 0)
                      return ApiAnswer::badRequest(
                          QStringLiteral("\"progress\" must be 0..100 and \"cur_sec\" not negative"));
                  QSqlQuery q(service.db());
                  // One row per user, title and episode. Saving the same episode again updates
                  // that row in place, so its id, sent as "recent_id", stays the same. The new
                  // "updated" time makes this the title's latest episode in the recent list, even
                  // if a higher-numbered one was watched earlier.
                  q.prepare(QStringLiteral(
                      "INSERT INTO play_positions (user_id, movie_id, set_index, cur_sec, progress, updated)"
                      " VALUES (?, ?, ?, ?, ?, ?)"
                      " ON CONFLICT (user_id, movie_id, set_index) DO UPDATE SET"
                      " cur_sec = excluded.cur_sec, progress = excluded.progress, updated = excluded.updated"));
                  q.addBindValue(userId);
                  q.addBindValue(movieId);
                  q.addBindValue(setIndex);
                  q.addBindValue(curSec);
                  q.addBindValue(progress);
                  q.addBindValue(service.nowSeconds());
                  if (!q.exec())
                      return ApiAnswer::fail(0, q.lastError().text());
                  return ApiAnswer::ok(QJsonObject{});
              });
}

void registerLists(DevService &service)
{
    // The list routes only read the tables. The handlers below capture these references, so the
    // service must outlive its routes.
    DevCatalogue &catalogue = service.catalogue();
    DevUserData &users = service.users();

    // What the user watched, one entry per title (its latest episode), by day.
    userRoute(
        service, QStringLiteral("/api/UserMovieControl/getRecentListV2"),
        [&service, &catalogue](const DevRequest &request, qint64 userId) {
            ApiFields fields(request, ApiFields::Source::Body);
            if (!fields.ok())
                return ApiAnswer::badRequest(fields.error());
            QSqlQuery q(service.db());
            // The inner query picks one row for each title: the latest by time, then by the higher
            // id. If episode 5 was saved at second 100 and episode 3 at second 200, only episode 3
            // is listed. The outer order then puts the titles last played first.
            q.prepare(QStringLiteral(
                "SELECT p.id, p.movie_id, p.set_index, p.cur_sec, p.progress, p.updated FROM play_positions p"
                " WHERE p.user_id = ? AND p.id = (SELECT l.id FROM play_positions l"
                "   WHERE l.user_id = p.user_id AND l.movie_id = p.movie_id ORDER BY l.updated DESC, l.id DESC LIMIT 1)"
                " ORDER BY p.updated DESC, p.id DESC"));
            q.addBindValue(userId);
            if (!q.exec())
                return ApiAnswer::fail(0, q.lastError().text());
            // Uses the service's clock, which also stamped the rows, and not the system time
            // directly; otherwise the day groups could disagree with the saved times.
            const QDate today = QDateTime::fromSecsSinceEpoch(service.nowSeconds()).date();
            QJsonArray todays, yesterdays, earlier;
            while (q.next()) {
                // A title that is no longer in the catalogue has an empty card and is left out;
                // its saved position stays in the table.
                const QJsonObject card = catalogue.movieCard(q.value(1).toLongLong());
                if (card.isEmpty())
                    continue;
                const qint64 updated = q.value(5).toLongLong();
                const Position at{q.value(0).toLongLong(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()};
                const QJsonObject item = titleItem(catalogue, card, userId, at, updated);
                // Counts calendar days, not spans of 24 hours: something played at 23:59 and
                // listed at 00:01 is one day old and belongs to yesterday. A time later than today
                // gives a negative number and falls in with today's entries.
                const qint64 daysAgo = QDateTime::fromSecsSinceEpoch(updated).date().daysTo(today);
                (daysAgo <= 0 ? todays : daysAgo == 1 ? yesterdays : earlier).append(item);
            }
            // Today, yesterday and earlier, in that order. groups() drops a day without entries,
            // so the client gets no empty headings.
            return groups({group(groupTitles, QStringLiteral("بۈگۈن"), 0, todays),
                           group(groupTitles, QStringLiteral("تۈنۈگۈن"), 0, yesterdays),
                           group(groupTitles, QStringLiteral("بۇرۇنراق"), 0, earlier)});
        },
        true);

    // Titles, collections, actors and studios the user keeps, a group each.
    userRoute(
        service, QStringLiteral("/api/UserMovieControl/getFavoriteListV2"),
        [&service, &catalogue, &users](const DevRequest &request, qint64 userId) {
            ApiFields fields(request, ApiFields::Source::Body);
            if (!fields.ok())
                return ApiAnswer::badRequest(fields.error());
            QJsonArray titles, collections;
            // Newest first, and the split below keeps that order within titles and within
            // collections.
            for (const auto &[id, added] : favourites(service, userId, 0)) {
                const QJsonObject card = catalogue.movieCard(id);
                if (card.isEmpty())
                    continue;
                // `added` becomes "modifiedDate", so the date shown is when the title was kept,
                // while the position comes from its last play.
                const QJsonObject item = titleItem(catalogue, card, userId, positionOf(users, userId, id), added);
                (item.value(QLatin1String("is_toplam")).toInt() == 1 ? collections : titles).append(item);
            }
            // The collections group has the same type as the titles group; only its "is_toplam" of
            // 1 tells them apart.
            return groups({group(groupTitles, QStringLiteral("فىلىم ۋە تىياتىرلار"), 0, titles),
                           group(groupTitles, QStringLiteral("توپلاملار"), 1, collections),
                           group(groupActors, QStringLiteral("ئارتىسلار"), 0,
                                 people(service, favourites(service, userId, groupActors), groupActors, userId)),
                           group(groupStudios, QStringLiteral("ئىستۇدىيەلەر"), 0,
                                 people(service, favourites(service, userId, groupStudios), groupStudios, userId))});
        },
        true);

    // Mode 0: the actors and studios followed. Mode 1: kept titles whose remaining
    // episodes are still to come.
    userRoute(
        service, QStringLiteral("/api/UserMovieControl/getSubscribeHomeV2"),
        [&service, &catalogue, &users](const DevRequest &request, qint64 userId) {
            ApiFields fields(request, ApiFields::Source::Body);
            const qint64 mode = fields.integer(QStringLiteral("mode"));
            if (!fields.ok())
                return ApiAnswer::badRequest(fields.error());
            if (mode == 0) {
                // The rows are selected by "subscribe_type" and shaped by group type, hence the
                // two different constants in each call.
                return groups(
                    {group(groupActors, QStringLiteral("مۇشتەرى بولغان ئارتىسلار"), 0,
                           people(service, subscriptions(service, userId, subscribeActor), groupActors, userId)),
                     group(groupStudios, QStringLiteral("مۇشتەرى بولغان ئىستۇدىيەلەر"), 0,
                           people(service, subscriptions(service, userId, subscribeStudio), groupStudios, userId))});
            }
            if (mode != 1)
                return ApiAnswer::badRequest(QStringLiteral("\"mode\" must be 0 or 1"));
            // Built from the favourites, not from the subscriptions: only kept titles can be
            // waited for. Collections are skipped.
            QJsonArray awaited;
            for (const auto &[id, added] : favourites(service, userId, 0)) {
                const QJsonObject card = catalogue.movieCard(id);
                if (card.isEmpty() || card.value(QLatin1String("is_toplam")).toInt() == 1)
                    continue;
                const QJsonObject item = titleItem(catalogue, card, userId, positionOf(users, userId, id), added);
                // With "cur_set" 8 and "max_set" 12 the title is still awaited; with 12 and 12 it
                // is complete and left out. The comparison uses the finished item, not the card,
                // so the episode-count fallback applies to both sides.
                if (item.value(QLatin1String("cur_set")).toInt() < item.value(QLatin1String("max_set")).toInt())
                    awaited.append(item);
            }
            return groups({group(groupTitles, QStringLiteral("يېڭى قىسىملىرى چىقىدىغانلار"), 0, awaited)});
        },
        true);
}

} // namespace

// The two calls register separate paths and do not depend on each other's order.
void registerUserListsApi(DevService &service)
{
    registerChanges(service);
    registerLists(service);
}

} // namespace tamrix::dev
