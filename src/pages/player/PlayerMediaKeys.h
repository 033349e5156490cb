#pragma once

#include "PlayerControlsModel.h"
#include "platform/MediaSession.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace tamrix {

// Ties the desktop's media keys and now-playing display to the player page's controls:
// what plays goes out, the desktop's requests come back as the controls' own actions.
// Present on the desktop only while the page is open.
class PlayerMediaKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tamrix::PlayerControlsModel *controls READ controls WRITE setControls NOTIFY controlsChanged)

public:
    explicit PlayerMediaKeys(QObject *parent = nullptr);

    [[nodiscard]] PlayerControlsModel *controls() const { return m_controls; }
    void setControls(PlayerControlsModel *controls);

    [[nodiscard]] MediaSession &session() { return m_session; }

    // The page is going: the desktop stops showing it at once.
    Q_INVOKABLE void dispose();

Q_SIGNALS:
    void controlsChanged();

private:
    void pushMedia();
    void pushTimes();

    QPointer<PlayerControlsModel> m_controls;
    QList<QMetaObject::Connection> m_connections;
    MediaSession m_session;
};

} // namespace tamrix
