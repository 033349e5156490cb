/*
 * Turns the raw fields of feed rows and entries into what the feed's models hand out: the kind of
 * view for a row, card ids, picture addresses and tag lists. The functions keep no state, and
 * absent fields end in a plain default such as 0 or an empty string.
 */
#include "FeedRules.h"

#include "core/RouteLogic.h"

namespace tamrix {

FeedRules::RowKind FeedRules::rowKind(const DiyItem &row)
{
    // A row without ui_type becomes -1, which matches no case and so ends as None.
    switch (row.ui_type.value_or(-1)) {
    case 1:
    case 2:
    case 9:
        return RowKind::Banner;
    case 7:
        return row.data_type == QLatin1String("more") ? RowKind::Header : RowKind::Movies;
    case 8:
    case 10:
        return RowKind::Movies;
    case 12:
        return RowKind::Studios;
    case 13:
        return RowKind::Actors;
    case 14:
        return RowKind::Strip;
    default:
        // 11 feeds the grid below the rows; 4, 5, 15 and unknown kinds show nothing.
        return RowKind::None;
    }
}

QString FeedRules::kindName(RowKind kind)
{
    switch (kind) {
    case RowKind::Banner:
        return QStringLiteral("banner");
    case RowKind::Header:
        return QStringLiteral("header");
    case RowKind::Movies:
        return QStringLiteral("movies");
    case RowKind::Studios:
        return QStringLiteral("studios");
    case RowKind::Actors:
        return QStringLiteral("actors");
    case RowKind::Strip:
        return QStringLiteral("strip");
    case RowKind::None:
        break;
    }
    return QStringLiteral("none");
}

// A mid that reads as 57 beside id 9 gives 57; if mid is absent or yields no number the result is
// 9, and without an id 0.
qint64 FeedRules::rowCardId(const DiyDataItems &entry)
{
    if (entry.mid) {
        if (const auto mid = RouteLogic::decimalInteger(*entry.mid))
            return *mid;
    }
    return entry.id.value_or(0);
}

QString FeedRules::sizedPicture(const DiyDataItems &entry, int width)
{
    const QString picture = entry.src1.value_or(QString());
    if (picture.isEmpty())
        return {};
    // "a.jpg" with width 300 becomes "a.jpg?w=300"; the early return keeps an absent picture from
    // turning into a bare "?w=300".
    return picture + QStringLiteral("?w=") + QString::number(width);
}

QString FeedRules::bannerBackground(const DiyDataItems &entry)
{
    // A short "h_pos_clear" is read as empty: that is a placeholder, not a picture.
    const QString wide = entry.extra ? entry.extra->h_pos_clear.value_or(QString()) : QString();
    return wide.isEmpty() ? entry.src1.value_or(QString()) : wide;
}

QStringList FeedRules::tagChips(const std::optional<QStringList> &tags)
{
    // mid() stops at the end of a shorter list, so no length check is needed.
    return tags ? tags->mid(0, maxTagChips) : QStringList();
}

} // namespace tamrix
