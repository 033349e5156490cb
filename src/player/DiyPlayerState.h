/*
 * Pairs the kind of an engine event with its flag in a small value type, compared member by
 * member. The metatype declaration at the end lets the pair be stored in a QVariant.
 */
#pragma once

#include "player/DiyPlayerType.h"

#include <QMetaType>

namespace tamrix {

// One status event of the engine.
class DiyPlayerState
{
public:
    DiyPlayerState() = default;
    constexpr DiyPlayerState(DiyPlayerType type, bool value) : m_type(type), m_value(value) {}

    [[nodiscard]] constexpr DiyPlayerType type() const { return m_type; }
    [[nodiscard]] constexpr bool value() const { return m_value; }

    friend constexpr bool operator==(const DiyPlayerState &, const DiyPlayerState &) = default;

private:
    DiyPlayerType m_type = DiyPlayerType::isPlaying;
    bool m_value = false;
};

} // namespace tamrix

Q_DECLARE_METATYPE(tamrix::DiyPlayerState)
