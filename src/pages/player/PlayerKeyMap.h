#pragma once

namespace tamrix {

// The player's keys, by the key Qt reports (letters by their capital, so with or without Shift).
enum class PlayerKey { None, Tab, Right, Left, Up, Down, Space, Enter, Escape, Q, N, S };

namespace PlayerKeyMap {

[[nodiscard]] PlayerKey keyOf(int qtKey);
// Whether an event of a held or released key acts: a key acts when released and on each
// automatic repeat, never on its first press. Window systems repeat a held key as presses,
// some with releases between that are marked as repeats too.
[[nodiscard]] constexpr bool acts(bool pressed, bool autoRepeat)
{
    return pressed == autoRepeat;
}

} // namespace PlayerKeyMap

} // namespace tamrix
