#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace tamrix {

class DisplayHold;

// Keeps the display awake (no screen saver, no display power-off) while preventing.
// One per page that wants it; several may prevent at once, each holding its own claim.
class DisplaySleep : public QObject
{
    Q_OBJECT
public:
    explicit DisplaySleep(QObject *parent = nullptr);
    ~DisplaySleep() override; // allows sleep again if still preventing

    void prevent(const QString &reason);   // idempotent while preventing
    void allow();                          // idempotent; safe before prevent()
    [[nodiscard]] bool preventing() const; // what was last asked for

private:
    std::unique_ptr<DisplayHold> m_hold; // null when the system gave us nothing to hold
    bool m_preventing = false;
};

} // namespace tamrix
