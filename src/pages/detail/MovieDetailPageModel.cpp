/*
 * Loads one title or one collection and turns the record into the strings and lists that the page
 * shows. A route or an opened entry sets m_id and m_isToplam, getData picks the request, and the
 * answer fills m_detail or m_toplam before m_shown names it as the content. Both records stay
 * stored, so the getters go by m_shown and not by which record exists. m_loading and m_code decide
 * the page state only until something is shown; m_pending counts running requests apart from that.
 */
#include "MovieDetailPageModel.h"

#include "config/UiLog.h"
#include "core/AppState.h"
#include "core/Async.h"
#include "core/RouteArgs.h"
#include "model/JsonRead.h"
#include "router/AppRoter.h"
#include "services/Movie.h"
#include "services/UserMovieServer.h"

#include <QJsonObject>
#include <QLoggingCategory>

namespace tamrix {

namespace {

QString text(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

// A card of the related line or of a collection group.
QVariantMap cardEntry(std::optional<qint64> id, const std::optional<QString> &name, const std::optional<QString> &score,
                      const std::optional<QString> &vPos, std::optional<qint64> isToplam)
{
    // Absent fields become 0 or an empty string, so the page finds each key in the map. openEntry
    // reads "id" and "is_toplam" back from it.
    return {{QStringLiteral("id"), id.value_or(0)},
            {QStringLiteral("name"), text(name)},
            {QStringLiteral("score"), text(score)},
            {QStringLiteral("v_pos"), text(vPos)},
            {QStringLiteral("is_toplam"), isToplam.value_or(0)}};
}

// A key that is missing, null or not a number reads as 0: "12" gives 12, "abc" gives 0.
qint64 entryInt(const QVariantMap &entry, const QString &key)
{
    const QVariant v = entry.value(key);
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

MovieDetailPageModel::MovieDetailPageModel(QObject *parent) : QObject(parent)
{
}

void MovieDetailPageModel::setRoute(const QString &route)
{
    // Setting the same route again neither reloads nor resets the chosen episode.
    if (route == m_route)
        return;
    m_route = route;
    const RouteArgs args(route);
    m_id = args.id();
    m_isToplam = args.value(QStringLiteral("isToplam"));
    m_setIndex = args.value(QStringLiteral("setIndex"));
    m_curSec = args.value(QStringLiteral("curSec"));
    // The route's episode starts as the chosen one, which is what lets resumeSecond apply curSec
    // to it.
    m_curKisim = m_setIndex;
    Q_EMIT routeChanged();
    Q_EMIT idChanged();
    Q_EMIT curKisimChanged();
    getData();
}

MovieDetailPageModel::PageState MovieDetailPageModel::pageState() const
{
    // Once something is shown it stays, whatever later requests do.
    if (m_shown != Shown::None)
        return Content;
    // A zero id is not found once loading ends, whatever the code. A refusal such as code 0 lands
    // here as well, while failed() singles out -1.
    if (!m_loading && (m_id == 0 || m_code != 1))
        return NotFound;
    return Loading;
}

bool MovieDetailPageModel::failed() const
{
    return pageState() == NotFound && m_id != 0 && m_code == -1;
}

void MovieDetailPageModel::retry()
{
    if (!failed())
        return;
    // Back to the initial loading values before the request, so that pageState leaves NotFound.
    // failed() has already shown that there is no content, so getData cannot return early.
    m_loading = true;
    m_code = 0;
    Q_EMIT stateChanged();
    getData();
}

void MovieDetailPageModel::getData()
{
    // Both id and kind must match: with title 5 shown, an entry for collection 5 still loads. None
    // is ruled out first because shownId() gives 0 for it, which may equal m_id.
    if (m_shown != Shown::None && shownId() == m_id && showsToplam() == (m_isToplam == 1))
        return;
    if (m_isToplam == 1)
        requestToplam(m_id);
    else
        requestTitle(m_id);
}

void MovieDetailPageModel::requestTitle(qint64 id)
{
    addPending(1);
    async::then(
        Movie::getDetailV5(id), this,
        [this, id](const QJsonObject &envelope) {
            // Each addPending(1) is matched by a -1 in both callbacks, before the answer is
            // handled, so an early return there cannot leave the count raised.
            addPending(-1);
            titleAnswered(id, envelope);
        },
        [this](std::exception_ptr) {
            addPending(-1);
            requestFailed();
        });
}

void MovieDetailPageModel::titleAnswered(qint64 id, const QJsonObject &envelope)
{
    // A missing or non-numeric code becomes -1, the same value requestFailed() sets, so failed()
    // treats it as a failed request.
    const int code = envelope.value(QLatin1String("code")).toInt(-1);
    // Parsing goes into a local record, so an unreadable answer leaves the shown content as it
    // was.
    std::optional<MovieDetail> record;
    if (code == 1) {
        try {
            record = MovieDetail::fromJson(envelope.value(QLatin1String("data")).toObject());
        } catch (const JsonReadError &e) {
            qCWarning(lcDetail) << "title" << id << "unreadable:" << e.what();
            requestFailed();
            return;
        }
    }
    Q_EMIT scrollToTop();
    if (record) {
        // The record, its id and m_shown are all set before the signal, because the getters
        // dereference m_detail as soon as showsTitle() is true.
        m_detail = std::move(record);
        m_detailId = id;
        m_shown = Shown::Title;
        Q_EMIT contentChanged();
    }
    // Comes after m_shown is set: the stateChanged sent from here makes the page read pageState
    // again, which must by then be Content for a loaded title.
    setLoadingDone(code);
}

void MovieDetailPageModel::requestToplam(qint64 id)
{
    addPending(1);
    async::then(
        Movie::getCollectionV4(id), this,
        [this, id](const QJsonObject &data) {
            addPending(-1);
            ToplamDetailModel record;
            try {
                record = ToplamDetailModel::fromJson(data);
            } catch (const JsonReadError &e) {
                qCWarning(lcDetail) << "collection" << id << "unreadable:" << e.what();
                requestFailed();
                return;
            }
            Q_EMIT scrollToTop();
            // A refused collection comes as an empty object and shows as an empty banner.
            m_toplam = std::move(record);
            m_toplamId = id;
            m_shown = Shown::Toplam;
            Q_EMIT contentChanged();
            // Not the title's answer code: the collection call only yields its data.
            if (m_loading) {
                // m_code stays as it is, since pageState no longer looks at it once m_shown is
                // set.
                m_loading = false;
                Q_EMIT stateChanged();
            }
        },
        [this](std::exception_ptr) {
            addPending(-1);
            requestFailed();
        });
}

void MovieDetailPageModel::requestFailed()
{
    setLoadingDone(-1);
}

void MovieDetailPageModel::setLoadingDone(int code)
{
    // The same outcome twice sends no signal, as when a second title loads with code 1 after the
    // first.
    if (!m_loading && m_code == code)
        return;
    m_loading = false;
    m_code = code;
    Q_EMIT stateChanged();
}

void MovieDetailPageModel::addPending(int delta)
{
    m_pending += delta;
    Q_EMIT pendingRequestsChanged();
}

qint64 MovieDetailPageModel::shownId() const
{
    switch (m_shown) {
    case Shown::Title:
        return m_detailId;
    case Shown::Toplam:
        return m_toplamId;
    case Shown::None:
        break;
    }
    return 0;
}

// Null for a title and also for a collection without info, so the text getters test this first and
// then fall back to the title or to empty text. The pointer goes into m_toplam and must not be
// kept once that record is replaced.
const Info *MovieDetailPageModel::shownInfo() const
{
    if (m_shown == Shown::Toplam && m_toplam && m_toplam->info)
        return &*m_toplam->info;
    return nullptr;
}

void MovieDetailPageModel::openEntry(const QVariantMap &entry)
{
    const qint64 id = entryInt(entry, QStringLiteral("id"));
    const qint64 isToplam = entryInt(entry, QStringLiteral("is_toplam"));
    if (id != m_id || isToplam != m_isToplam) {
        m_id = id;
        m_isToplam = isToplam;
        Q_EMIT idChanged();
    }
    // Runs even when nothing changed above, so clicking the same entry again repeats a request
    // that has not led to content.
    getData();
}

void MovieDetailPageModel::clickEpisode(qint64 index)
{
    // Choosing the current episode again still plays it; only the change signal is skipped.
    if (index != m_curKisim) {
        m_curKisim = index;
        Q_EMIT curKisimChanged();
    }
    play();
}

void MovieDetailPageModel::play()
{
    // The loaded record's own id goes to the player, not m_id, which openEntry may already have
    // moved on. It is 0 when no title has loaded or the record has no id.
    const qint64 titleId = m_detail ? m_detail->id.value_or(0) : 0;
    (void)AppRoter::router()->showPlay(resumeSecond(m_curKisim, m_setIndex, m_curSec), titleId, m_curKisim);
}

void MovieDetailPageModel::toggleFavourite()
{
    if (!AppState::isSignedIn()) {
        (void)AppRoter::router()->showLogin();
        return;
    }
    // The record the button belongs to, even while another in-place open is on its way.
    const qint64 contentId = m_shown != Shown::None ? shownId() : m_id;
    addPending(1);
    async::then(
        UserMovieServer::addCollect(contentId), this,
        [this, contentId](const QJsonObject &envelope) {
            addPending(-1);
            // Another code, or an answer without the flag, leaves both records unchanged; the
            // button has not switched ahead of the answer, so nothing needs undoing.
            if (envelope.value(QLatin1String("code")).toInt(-1) != 1)
                return;
            const std::optional<bool> state =
                json::readBool(envelope.value(QLatin1String("data")).toObject(), QStringLiteral("is_collect"));
            if (!state)
                return;
            // Only the records of that id: the other kind may hold a different title.
            bool changed = false;
            if (m_detail && m_detailId == contentId) {
                m_detail->is_collect = state;
                changed = true;
            }
            if (m_toplam && m_toplamId == contentId) {
                // The flag is stored inside Info, so a collection that came without one gets an
                // empty Info to hold it.
                if (!m_toplam->info)
                    m_toplam->info = Info{};
                m_toplam->info->is_collect = state;
                changed = true;
            }
            if (changed)
                Q_EMIT contentChanged();
        },
        [this](std::exception_ptr) { addPending(-1); });
}

void MovieDetailPageModel::openCollection()
{
    if (!m_detail || !m_detail->parent_item)
        return;
    // The argument comes back through setRoute as m_isToplam, and 1 is the value that makes
    // getData request a collection.
    AppRoter::router()->showMovieDetail(m_detail->parent_item->id.value_or(0), {{QStringLiteral("isToplam"), 1}});
}

void MovieDetailPageModel::openActor(const QVariantMap &actor)
{
    AppRoter::router()->showActorDetail(entryInt(actor, QStringLiteral("id")));
}

void MovieDetailPageModel::close()
{
    AppRoter::router()->pop();
}

// ---- what the page shows

QString MovieDetailPageModel::name() const
{
    // A collection's texts come from its info, a title's from the record itself, and with neither
    // the result is empty. The next three getters follow the same order.
    if (const Info *info = shownInfo())
        return text(info->name);
    return showsTitle() ? text(m_detail->name) : QString();
}

QString MovieDetailPageModel::catInfos() const
{
    if (const Info *info = shownInfo())
        return text(info->cat_infos);
    return showsTitle() ? text(m_detail->cat_infos) : QString();
}

QString MovieDetailPageModel::poster() const
{
    if (const Info *info = shownInfo())
        return text(info->v_pos);
    return showsTitle() ? text(m_detail->v_pos) : QString();
}

QString MovieDetailPageModel::description() const
{
    if (const Info *info = shownInfo())
        return text(info->detail);
    return showsTitle() ? text(m_detail->detail) : QString();
}

QStringList MovieDetailPageModel::tags() const
{
    return showsTitle() ? m_detail->tags5_text_list.value_or(QStringList()) : QStringList();
}

QString MovieDetailPageModel::ratingKey() const
{
    // Each optional level is checked before it is dereferenced; without an id the key is empty,
    // not "0".
    if (!showsTitle() || !m_detail->movie_rating || !m_detail->movie_rating->id)
        return {};
    return QString::number(*m_detail->movie_rating->id);
}

QString MovieDetailPageModel::yearText() const
{
    return showsTitle() ? text(m_detail->year_text) : QString();
}

QString MovieDetailPageModel::score() const
{
    return showsTitle() ? text(m_detail->score) : QString();
}

bool MovieDetailPageModel::isCollect() const
{
    if (showsTitle())
        return m_detail->is_collect.value_or(false);
    if (const Info *info = shownInfo())
        return info->is_collect.value_or(false);
    return false;
}

bool MovieDetailPageModel::showEpisodes() const
{
    return showsTitle() && episodeSectionVisible(m_detail);
}

QString MovieDetailPageModel::episodeSummary() const
{
    if (!showsTitle())
        return {};
    return summaryText(m_detail->kisim_text, m_detail->max_set, m_detail->cur_set);
}

QVariantList MovieDetailPageModel::episodes() const
{
    QVariantList out;
    if (!showsTitle() || !m_detail->set_list)
        return out;
    for (const SetList &set : *m_detail->set_list) {
        const qint64 index = set.index.value_or(0);
        out << QVariantMap{{QStringLiteral("index"), index}, {QStringLiteral("label"), episodeLabel(index)}};
    }
    return out;
}

QVariantList MovieDetailPageModel::actors() const
{
    QVariantList out;
    if (!showsTitle() || !m_detail->actors)
        return out;
    for (const ActorModel &actor : *m_detail->actors) {
        const QString icon = text(actor.icon);
        // The width query is added only to an existing address, so an actor without an icon keeps
        // an empty string and not a bare "?w=200".
        out << QVariantMap{{QStringLiteral("id"), actor.id.value_or(0)},
                           {QStringLiteral("name"), text(actor.name)},
                           {QStringLiteral("icon"), icon.isEmpty() ? QString() : icon + QStringLiteral("?w=200")}};
    }
    return out;
}

QVariantList MovieDetailPageModel::related() const
{
    QVariantList out;
    if (!showsTitle() || !m_detail->related)
        return out;
    for (const MovieDetail &t : *m_detail->related)
        out << cardEntry(t.id, t.name, t.score, t.v_pos, t.is_toplam);
    return out;
}

QString MovieDetailPageModel::collectionBanner() const
{
    if (!showsTitle() || !m_detail->parent_item)
        return {};
    return text(m_detail->parent_item->banner);
}

QVariantList MovieDetailPageModel::groups() const
{
    QVariantList out;
    if (!showsToplam() || !m_toplam->child)
        return out;
    for (const Child &group : *m_toplam->child) {
        QVariantList items;
        // value_or returns a temporary list, which the loop keeps alive until it ends. A group
        // without data still gets its row, with an empty list of items.
        for (const Data &t : group.data.value_or(QList<Data>()))
            items << cardEntry(t.id, t.name, t.score, t.v_pos, t.is_toplam);
        out << QVariantMap{{QStringLiteral("title"), text(group.title)}, {QStringLiteral("items"), items}};
    }
    return out;
}

// ---- rules

QString MovieDetailPageModel::summaryText(const std::optional<QString> &kisimText, std::optional<qint64> maxSet,
                                          std::optional<qint64> curSet)
{
    if (kisimText && !kisimText->isEmpty())
        return *kisimText;
    const qint64 m = maxSet.value_or(0);
    const qint64 c = curSet.value_or(0);
    // Equal counts take the short, complete form: 12 and 12 show 12 once, while 24 and 10 show
    // both numbers in the long form. Two missing counts are both 0 and so take the short form too.
    if (m == c)
        return QStringLiteral(" ") + QString::number(c) + QStringLiteral(" قىسىم تامام");
    return QStringLiteral(" جەمئىي ") + QString::number(m) + QStringLiteral(" قىسىم، ") + QString::number(c)
        + QStringLiteral(" قىسىم يوللاندى ");
}

bool MovieDetailPageModel::episodeSectionVisible(const std::optional<MovieDetail> &detail)
{
    if (!detail || detail->type != 1)
        return true;
    return detail->set_list && detail->set_list->isEmpty();
}

qint64 MovieDetailPageModel::resumeSecond(qint64 curKisim, qint64 setIndex, qint64 curSec)
{
    // With setIndex 3 and curSec 120, episode 3 starts at 120 and episode 4 at 0.
    return curKisim == setIndex ? curSec : 0;
}

QString MovieDetailPageModel::episodeLabel(qint64 index)
{
    return QString::number(index) + QStringLiteral("-قىسىم");
}

qreal MovieDetailPageModel::dialogWidth(qreal available)
{
    // 700 stays 700 and 1500 gives 1000. With 300 the result is 400, so the dialog can be wider
    // than the room there is.
    return qBound(400.0, available, 1000.0);
}

} // namespace tamrix
