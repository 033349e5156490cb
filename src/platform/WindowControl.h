#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWindow>

#include <optional>

class QVariantAnimation;

namespace tamrix {

// What the player asks of its window: full screen, always on top, a new size with its
// options, show, focus, and animated moves to a corner or the centre of the screen.
// Every call does nothing while there is no window.
class WindowControl : public QObject
{
    Q_OBJECT
public:
    // A size change and what goes with it; unset parts are left as they are. (The window
    // stays frameless and in the task bar in every mode, so those are not options.)
    struct Options
    {
        QSize size;
        QSize minimumSize;
        std::optional<bool> alwaysOnTop;
        std::optional<QColor> background;
    };

    static constexpr int moveDurationMs = 250;

    explicit WindowControl(QObject *parent = nullptr);
    ~WindowControl() override;

    [[nodiscard]] QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);

    void setFullScreen(bool on);
    [[nodiscard]] bool isFullScreen() const;
    void setAlwaysOnTop(bool on);
    [[nodiscard]] bool isAlwaysOnTop() const;
    // Leaves full screen, maximised or minimised first, then sets the minimum size and
    // the size (in the order that never fights the minimum), then the rest.
    void applyOptions(const Options &options);
    void show();
    void focus();
    // Slides the window to the bottom-right corner / the centre of its screen's free area.
    void moveToBottomRight();
    void moveToCenter();
    // Where the moves end, for the window's size now.
    [[nodiscard]] QPoint bottomRightPosition() const;
    [[nodiscard]] QPoint centerPosition() const;

Q_SIGNALS:
    // A move has reached its end.
    void moved();

private:
    void animateTo(const QPoint &target);
    [[nodiscard]] QRect freeArea() const;

    QPointer<QWindow> m_window;
    QVariantAnimation *m_move = nullptr;
};

} // namespace tamrix
