#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tamrix {

struct SizeItem
{
    QString label;
    double value = 0;
};

struct ColorItem
{
    quint32 color = 0; // ARGB
    QString label;
};

struct FontItem
{
    QString label;
    QString family;
};

// The user's subtitle style: seven indexes into fixed option lists (sizes, opacities,
// colours, fonts). Only the indexes are kept across runs; the lists are the player's.
class SubTitleStyle
{
public:
    int bgColorIndex = 7;
    int bgOpacityIndex = 3;
    int ugSizeIndex = 2;
    int otherSizeIndex = 2;
    int fontIndex = 0;
    int ugColorIndex = 19;
    int otherColorIndex = 19;

    // The fixed option lists the indexes point into.
    static const QList<SizeItem> &sizes();
    static const QList<SizeItem> &opacities();
    static const QList<ColorItem> &bgColors();
    // bgColors reversed.
    static const QList<ColorItem> &textColors();
    static const QList<FontItem> &fonts();

    // The stored form: a compact JSON object of the seven indexes.
    [[nodiscard]] QByteArray toStoredText() const;
    // Nothing when the text is not a stored style; a missing or bad index keeps its default.
    static std::optional<SubTitleStyle> fromStoredText(const QByteArray &text);

    friend bool operator==(const SubTitleStyle &, const SubTitleStyle &) = default;
};

} // namespace tamrix
