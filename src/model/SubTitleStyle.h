#pragma once

#include <QByteArray>

#include <optional>

namespace tamrix {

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

    // The stored form: a compact JSON object of the seven indexes.
    [[nodiscard]] QByteArray toStoredText() const;
    // Nothing when the text is not a stored style; a missing or bad index keeps its default.
    static std::optional<SubTitleStyle> fromStoredText(const QByteArray &text);

    friend bool operator==(const SubTitleStyle &, const SubTitleStyle &) = default;
};

} // namespace tamrix
