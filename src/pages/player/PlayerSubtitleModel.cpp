/*
 * Keeps the subtitle tracks of an episode, downloads the files of the selected ones and publishes
 * the text due at the page's position. A list answer fills m_tracks; loadSubtitleWidget then gives
 * each selected track a place in m_loaded and starts its download, and each parsed file refreshes
 * m_texts. Selecting or unselecting a track reorders m_tracks and runs the whole load again.
 * Answers may come late, so each carries the serial of its request: m_listSerial for lists,
 * m_loadSerial for files.
 */
#include "PlayerSubtitleModel.h"

#include "MoviePlayerV3Model.h"
#include "config/UiLog.h"
#include "core/Async.h"
#include "core/Describe.h"
#include "core/ServiceProfile.h"
#include "core/UtileLinks.h"
#include "model/JsonRead.h"
#include "model/SubRip.h"
#include "net/HttpRequest.h"
#include "net/UtileJiemi.h"
#include "services/Movie.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include <algorithm>

namespace tamrix {

namespace {

// A file is text unless it holds a NUL or is mostly bytes that are not UTF-8 (a picture, an
// archive, another encoding). A few stray bytes are only shown replaced: the rest of the
// track is still worth reading.
bool looksLikeText(const QString &text)
{
    if (text.contains(QChar(0)))
        return false;
    const qsizetype replaced = text.count(QChar::ReplacementCharacter);
    // Up to a tenth may be replacement marks: in 100 characters 10 pass and 11 do not. An empty
    // text passes too.
    return replaced * 10 <= text.size();
}

} // namespace

std::optional<QString> PlayerSubtitleModel::fileText(const QJsonValue &body, bool scrambled)
{
    // The test looks at the body as downloaded, before any descrambling, so a scrambled file has
    // to pass as text as well.
    if (!body.isString() || !looksLikeText(body.toString()))
        return std::nullopt;
    if (!scrambled)
        return body.toString();
    // A failure to descramble ends as no text, so the caller treats it like any other unreadable
    // file.
    try {
        return Utile::str_jiemi(body.toString());
    } catch (const std::exception &e) {
        qCWarning(lcSubtitle).noquote() << "subtitle not descrambled:" << e.what();
        return std::nullopt;
    }
}

PlayerSubtitleModel::PlayerSubtitleModel(QObject *parent) : QObject(parent)
{
}

void PlayerSubtitleModel::setPage(MoviePlayerV3Model *page)
{
    if (m_page == page)
        return;
    // Only the connections from the old page to this object are cut. Left in place, the old page's
    // position would go on driving the texts.
    if (m_page)
        disconnect(m_page, nullptr, this, nullptr);
    m_page = page;
    if (m_page) {
        connect(m_page, &MoviePlayerV3Model::subtitleListWanted, this, &PlayerSubtitleModel::getSubTitleUrlList);
        // The count is divided by 1000 to get the milliseconds showTime takes: 1500000 becomes
        // 1500, with any fraction cut off.
        connect(m_page, &MoviePlayerV3Model::positionChanged, this,
                [this] { showTime(m_page->position().count() / 1000); });
    }
    Q_EMIT pageChanged();
}

void PlayerSubtitleModel::setSlot(int slot)
{
    // There are just two slots, 0 and 1; other values are ignored and leave the current one.
    if (slot == m_slot || slot < 0 || slot > 1)
        return;
    m_slot = slot;
    Q_EMIT tracksChanged();
}

void PlayerSubtitleModel::setSubtitleShown(bool shown)
{
    if (shown == m_subtitleShown)
        return;
    m_subtitleShown = shown;
    Q_EMIT subtitleShownChanged();
}

int PlayerSubtitleModel::loadedCount() const
{
    // A place counts once it has a controller, even when its file held no cues. Failed and waiting
    // files do not count.
    return int(std::count_if(m_loaded.cbegin(), m_loaded.cend(), [](const Loaded &l) { return l.controller; }));
}

QString PlayerSubtitleModel::trackUrl(const SubtitleModel &track)
{
    if (!track.url)
        return QString();
    // The version is part of the address, so a track with a new version is asked for under a new
    // address.
    return Utile::getHandleSrc(ServiceProfile::current().staticBaseUrl + u'/' + *track.url + QStringLiteral("?v=")
                               + QString::number(track.version));
}

void PlayerSubtitleModel::getSubTitleUrlList()
{
    // Nothing of the previous episode stays on screen while the new list loads.
    m_tracks.clear();
    m_loaded.clear();
    // The load serial moves on as well as the list serial. Otherwise a file of the previous
    // episode, still on its way, would pass as current before the new list arrives.
    ++m_loadSerial;
    const quint64 serial = ++m_listSerial;
    refreshTexts();
    Q_EMIT tracksChanged();
    if (!m_page)
        return;
    async::then(
        Movie::getSubTitleList(m_page->routeId(), m_page->curKisimIndex()), this,
        [this, serial](const QJsonObject &data) {
            if (serial == m_listSerial)
                applyTrackList(data);
        },
        [this, serial](const std::exception_ptr &error) {
            if (serial == m_listSerial)
                qCWarning(lcSubtitle).noquote() << "track list failed:" << describe(error);
        });
}

void PlayerSubtitleModel::applyTrackList(const QJsonObject &data)
{
    SubtitleModel::List list = SubtitleModel::listFromJson(data);
    m_tracks = std::move(list.tracks);
    if (!list.error.isEmpty()) {
        // The tracks read so far are listed; none is loaded.
        qCWarning(lcSubtitle).noquote() << "track list unreadable:" << list.error;
        m_langPageHeight = std::min(48.0 * double(m_tracks.size() - 1) + 130, 340.0);
        Q_EMIT tracksChanged();
        return;
    }
    loadSubtitleWidget();
}

void PlayerSubtitleModel::loadSubtitleWidget()
{
    m_loaded.clear();
    const quint64 serial = ++m_loadSerial;
    // With no tracks there is nothing to load, and the page height keeps its last value.
    if (m_tracks.isEmpty()) {
        refreshTexts();
        Q_EMIT tracksChanged();
        return;
    }
    // All places are made before the first download starts, so a file finds its place however soon
    // it arrives, and the texts follow list order, not arrival order.
    for (const SubtitleModel &track : std::as_const(m_tracks)) {
        if (track.selected)
            m_loaded.append(Loaded{track.id.value_or(0), std::nullopt});
    }
    // One track gives 130, and each further one adds 48: three give 226, five give 322, and from
    // six on the limit of 340 holds.
    m_langPageHeight = std::min(48.0 * double(m_tracks.size() - 1) + 130, 340.0);
    refreshTexts();
    Q_EMIT tracksChanged();
    // Each file goes to its own place, found by rank: ids may be missing or shared.
    qsizetype place = 0;
    for (const SubtitleModel &track : std::as_const(m_tracks)) {
        if (track.selected)
            loadTrack(track, place++, serial);
    }
}

void PlayerSubtitleModel::loadTrack(const SubtitleModel &track, qsizetype place, quint64 serial)
{
    const qint64 id = track.id.value_or(0);
    const QString url = trackUrl(track);
    // The track keeps its place without a controller, so its text stays empty, and neither
    // trackLoaded nor trackFailed is emitted for it.
    if (url.isEmpty())
        return; // nothing to download, nothing to show
    const bool scrambled = track.isEnc.value_or(0) == 1;
    async::then(
        HttpRequest::instance().get(url), this,
        [this, id, place, serial, scrambled, url](const QJsonValue &body) {
            if (serial != m_loadSerial) {
                Q_EMIT fileDropped(id); // a newer load has started
                return;
            }
            if (place >= m_loaded.size())
                return;
            const std::optional<QString> text = fileText(body, scrambled);
            if (!text) {
                qCWarning(lcSubtitle).noquote() << "subtitle" << url << "not shown: not a readable text file";
                Q_EMIT trackFailed(id);
                return;
            }
            // The place still belongs to this track: wherever m_loaded is cleared the load serial
            // moves on too, and this answer's serial was compared above.
            m_loaded[place].controller = SubtitleController(parseFromSubRipString(*text));
            refreshTexts();
            Q_EMIT trackLoaded(id);
        },
        [this, id, serial, url](const std::exception_ptr &error) {
            if (serial != m_loadSerial) {
                Q_EMIT fileDropped(id);
                return;
            }
            qCWarning(lcSubtitle).noquote() << "subtitle" << url << "not shown:" << describe(error);
            Q_EMIT trackFailed(id);
        });
}

qsizetype PlayerSubtitleModel::indexOf(qint64 id) const
{
    for (qsizetype i = 0; i < m_tracks.size(); ++i) {
        // A track without an id counts as 0, and when ids are shared the first match in list order
        // is taken.
        if (m_tracks.at(i).id.value_or(0) == id)
            return i;
    }
    return -1;
}

void PlayerSubtitleModel::unSelectItem(qint64 id)
{
    const qsizetype from = indexOf(id);
    if (from < 0)
        return;
    SubtitleModel track = m_tracks.takeAt(from);
    track.selected = false;
    // The track moves to the current slot as an unselected one, so slotValue shows that slot as
    // empty. The list is one shorter after takeAt, hence the limit: with a single track and slot 1
    // it goes back in at 0.
    m_tracks.insert(std::min<qsizetype>(m_slot, m_tracks.size()), track);
    loadSubtitleWidget();
}

void PlayerSubtitleModel::selectItem(qint64 id)
{
    const qsizetype from = indexOf(id);
    if (from < 0)
        return;
    // The track holding the slot is unselected before the list shifts. With A and B selected, C
    // and D not, and slot 1, choosing D unselects B and gives A, D, B, C with A and D selected.
    if (m_slot < m_tracks.size())
        m_tracks[m_slot].selected = false;
    SubtitleModel track = m_tracks.takeAt(from);
    track.selected = true;
    m_tracks.insert(std::min<qsizetype>(m_slot, m_tracks.size()), track);
    loadSubtitleWidget();
}

void PlayerSubtitleModel::showTime(qint64 ms)
{
    m_ms = ms;
    refreshTexts();
}

void PlayerSubtitleModel::refreshTexts()
{
    QStringList texts;
    texts.reserve(m_loaded.size());
    // Every place adds an entry, an empty one if need be, so an entry's index matches its track's
    // rank among the selected ones.
    for (const Loaded &l : std::as_const(m_loaded))
        texts.append(l.controller ? l.controller->textFromMilliseconds(m_ms) : QString());
    // This runs at each change of position, while the text changes only from cue to cue; the
    // comparison keeps textsChanged for real changes.
    if (texts == m_texts)
        return;
    m_texts = texts;
    Q_EMIT textsChanged();
}

QVariantList PlayerSubtitleModel::rows(bool selected) const
{
    QVariantList out;
    for (const SubtitleModel &t : m_tracks) {
        if (t.selected != selected)
            continue;
        out.append(QVariantMap{{QStringLiteral("id"), t.id.value_or(0)},
                               {QStringLiteral("label"), t.langLabel.value_or(QString())},
                               {QStringLiteral("selected"), t.selected}});
    }
    return out;
}

QString PlayerSubtitleModel::slotValue(int position) const
{
    // A slot is simply a position in m_tracks, and it counts as filled only if the track there is
    // selected. The lower end is not tested, so callers must pass 0 or more.
    if (position >= m_tracks.size() || !m_tracks.at(position).selected)
        return QStringLiteral("قۇرۇق");
    const SubtitleModel &t = m_tracks.at(position);
    return t.langLabel.value_or(QString()) + u' '
        + (t.isMt.value_or(0) == 1 ? QStringLiteral("(ماشىنا تەرجىمە)") : QString());
}

} // namespace tamrix
