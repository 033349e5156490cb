#pragma once

#include "model/DiyDataItems.h"
#include "model/DiyItem.h"
#include "model/OrderedMap.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tamrix {

// How the home feed reads its rows and entries: which view a row gets, which id a card
// opens, and the picture addresses of an entry.
class FeedRules
{
public:
    // What a row is drawn as.
    enum class RowKind { Banner, Header, Movies, Studios, Actors, Strip, None };

    [[nodiscard]] static RowKind rowKind(const DiyItem &row);
    // The kind as QML names it: "banner", "header", "movies", "studios", "actors", "strip", "none".
    [[nodiscard]] static QString kindName(RowKind kind);

    // A title row's card: "mid" when it is a decimal integer, else "id", else 0.
    [[nodiscard]] static qint64 rowCardId(const DiyDataItems &entry);
    // A grid card: "id", else 0.
    [[nodiscard]] static qint64 gridCardId(const DiyDataItems &entry) { return entry.id.value_or(0); }

    // The picture with a width query; empty when the entry has none.
    [[nodiscard]] static QString sizedPicture(const DiyDataItems &entry, int width);
    // A banner's background: the wide picture, else the entry's own picture.
    [[nodiscard]] static QString bannerBackground(const DiyDataItems &entry);
    // The tag chips a card shows: at most the first three texts.
    [[nodiscard]] static QStringList tagChips(const std::optional<QStringList> &tags);

    static constexpr int maxTagChips = 3;
    static constexpr int posterWidth = 300;
    static constexpr int roundPictureWidth = 140;
};

} // namespace tamrix
