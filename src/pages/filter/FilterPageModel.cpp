/*
 * Keeps the filter page's choices and turns them into paged queries for titles. Opening
 * parameters, type and tag choices feed m_requestParams and m_currentType; request() merges them,
 * and take() splits the answer into the tag rows and paging kept in m_list and the tiles given to
 * m_titles. A new type or tag choice starts over through refresh(), while later pages add tiles
 * and update the paging numbers that pagingOf() reads.
 */
#include "FilterPageModel.h"

#include "filter/FilterTitlesModel.h"

#include "config/UiLog.h"
#include "core/Async.h"
#include "core/RouteLogic.h"
#include "model/JsonMap.h"
#include "model/JsonRead.h"
#include "services/IndexServer.h"

#include <QLoggingCategory>

#include <cmath>

namespace tamrix {

namespace {

const QString kType = QStringLiteral("type");
const QString kPage = QStringLiteral("page");

QVariantMap chip(qint64 id, const QString &name, qint64 type, qint64 isAll)
{
    return {
        {QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {kType, type}, {QStringLiteral("is_all"), isAll}};
}

} // namespace

FilterPageModel::FilterPageModel(QObject *parent) : PagedList(parent), m_titles(new FilterTitlesModel(this))
{
}

FilterPageModel::~FilterPageModel() = default;

void FilterPageModel::setOpenParams(const QVariantMap &params)
{
    QVariantMap open = params;
    open.remove(QStringLiteral("ui_type"));
    // A given "m_type" takes the place of "type", so the query and the preselected chip both
    // follow it.
    if (open.contains(QStringLiteral("m_type")))
        open.insert(kType, open.value(QStringLiteral("m_type")));
    m_openParams = open;
    m_requestParams = open;
    // Without a type the optional stays empty: queries send 0 for it, but typeChanged can still
    // tell that none was chosen.
    m_currentType.reset();
    if (open.contains(kType)) {
        // "all" and other non-numbers are type 0.
        const QVariant v = open.value(kType);
        const QString text = v.isNull() ? QStringLiteral("0") : v.toString();
        m_currentType = RouteLogic::decimalInteger(text).value_or(0);
    }
    Q_EMIT openParamsChanged();
}

QVariantList FilterPageModel::typeRows()
{
    return {QVariantList{
        chip(0, QStringLiteral("بارلىق"), typeRowType, 1),
        chip(1, QStringLiteral("كىنو"), typeRowType, 0),
        chip(2, QStringLiteral("تىياتىر"), typeRowType, 0),
        chip(3, QStringLiteral("سەنئەت"), typeRowType, 0),
        chip(4, QStringLiteral("دوڭمەن"), typeRowType, 0),
        chip(5, QStringLiteral("تىياتىرچاق"), typeRowType, 0),
    }};
}

QVariantList FilterPageModel::typeInitialItems() const
{
    const qint64 type = m_currentType.value_or(0);
    for (const QVariant &item : typeRows().first().toList()) {
        if (item.toMap().value(QStringLiteral("id")).toLongLong() == type)
            return {item};
    }
    // A type without a chip, such as 7, preselects nothing; no type at all counts as 0 and finds
    // the first chip.
    return {};
}

QVariantList FilterPageModel::tagRows() const
{
    QVariantList rows;
    if (!m_list)
        return rows;
    for (const QList<FilterItemModel> &row : m_list->filter_data) {
        QVariantList chips;
        for (const FilterItemModel &item : row)
            chips << item.toJson().toJsonObject().toVariantMap();
        // The QVariant keeps the row as one element; streaming the bare list would add its chips
        // to rows one by one.
        rows << QVariant(chips);
    }
    return rows;
}

int FilterPageModel::headerHeight() const
{
    const int rows = m_list ? int(m_list->filter_data.size()) : 0;
    // One row is counted beyond the tag rows: three tag rows give 33 * 4 + 40 = 172, and none
    // gives 73.
    return 33 * (rows + 1) + 40;
}

void FilterPageModel::typeChanged(const QVariantMap &selection)
{
    bool ok = false;
    qint64 type = selection.value(QStringLiteral("tag_type_99")).toLongLong(&ok);
    if (!ok)
        type = 0;
    // An empty optional equals no number, so picking type 0 after opening without a type still
    // refreshes.
    if (m_currentType == type)
        return;
    m_currentType = type;
    refresh();
}

void FilterPageModel::tagChanged(const QVariantMap &selection)
{
    // The selection replaces the parameters as a whole, so an opening parameter it lacks is
    // dropped; the type survives in m_currentType.
    m_requestParams = selection;
    refresh();
}

QFuture<QJsonObject> FilterPageModel::request(int page)
{
    // The map is kept between calls, so this overwrites the page of the previous request.
    m_requestParams.insert(kPage, qint64(page));
    JsonMap query;
    for (auto it = m_requestParams.cbegin(); it != m_requestParams.cend(); ++it)
        query.insert(it.key(), it.value());
    // The current type always wins over a "type" the parameters carry.
    query.insert(kType, m_currentType.value_or(0));

    return IndexServer::getFilterMovieV2(query);
}

PagedList::Taken FilterPageModel::take(const QJsonObject &data, bool reload)
{
    // Parsed into a local first, so a refused answer leaves the rows and tiles as they were.
    FilterDataModel answer;
    try {
        answer.getContent(data);
    } catch (const JsonReadError &e) {
        qCWarning(lcFilter).noquote() << "filter answer refused:" << e.what();
        return Taken::Refused;
    }
    QList<MovieDetail> titles = std::move(answer.list);
    answer.list.clear();
    if (reload || !m_list) {
        // The header takes its new height before the tiles are laid out below it.
        m_list = std::move(answer);
        Q_EMIT tagRowsChanged();
        m_titles->replace(std::move(titles));
    } else {
        // The tag rows stay those of the page that started the list.
        m_list->current_page = answer.current_page;
        m_list->last_page = answer.last_page;
        m_list->per_page = answer.per_page;
        m_list->total = answer.total;
        m_titles->append(titles);
    }
    return Taken::Shown;
}

PagedList::Paging FilterPageModel::pagingOf(const QJsonObject &, int) const
{
    // Reads what take() stored and not the answer passed in, so it has to run after take().
    if (!m_list)
        return {};
    return {m_list->current_page, m_list->last_page};
}

QVariantMap FilterPageModel::gridLayout(qreal width)
{
    const qreal usable = std::max<qreal>(0, width);
    // Since n tiles have n - 1 gaps, one gap is added to the width before dividing by tile plus
    // gap. Rounding up keeps a tile at or below the maximum: if that were 200 with a gap of 10, a
    // width of 840 would give 850 / 210, so 5 columns of 160.
    const int columns = std::max(1, int(std::ceil((usable + tileGap) / (tileMaxWidth + tileGap))));
    const qreal tileWidth = std::max<qreal>(0, (usable - tileGap * (columns - 1)) / columns);
    return {{QStringLiteral("columns"), columns},
            {QStringLiteral("tileWidth"), tileWidth},
            {QStringLiteral("tileHeight"), tileWidth / tileAspect},
            {QStringLiteral("gap"), tileGap}};
}

} // namespace tamrix
