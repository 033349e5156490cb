/*
 * Translates Qt key codes into the player's own keys, so the controls need not know about key
 * variants. Shift+Tab counts as Tab, and both Enter keys count as one.
 */
#include "PlayerKeyMap.h"

#include <Qt>

namespace tamrix::PlayerKeyMap {

PlayerKey keyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: // Tab with Shift
        return PlayerKey::Tab;
    case Qt::Key_Right:
        return PlayerKey::Right;
    case Qt::Key_Left:
        return PlayerKey::Left;
    case Qt::Key_Up:
        return PlayerKey::Up;
    case Qt::Key_Down:
        return PlayerKey::Down;
    case Qt::Key_Space:
        return PlayerKey::Space;
    case Qt::Key_Return:
    case Qt::Key_Enter: // the keypad's
        return PlayerKey::Enter;
    case Qt::Key_Escape:
        return PlayerKey::Escape;
    case Qt::Key_Q:
        return PlayerKey::Q;
    case Qt::Key_N:
        return PlayerKey::N;
    case Qt::Key_S:
        return PlayerKey::S;
    default:
        // None tells onKey() to return false, which leaves the key to the page.
        return PlayerKey::None;
    }
}

} // namespace tamrix::PlayerKeyMap
