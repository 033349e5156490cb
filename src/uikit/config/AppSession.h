#pragma once

#include "core/EventBus.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

namespace tamrix {

// The configuration and the current user as QML reads them. Values are read from
// AppState on every access; `changed` tells bindings to read again.
class AppSession : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasConfig READ hasConfig NOTIFY changed)
    // true / false, or undefined when there is no configuration or it has no "V".
    Q_PROPERTY(QVariant configV READ configV NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(qint64 userId READ userId NOTIFY changed)
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    Q_PROPERTY(QString userAvatar READ userAvatar NOTIFY changed)

public:
    static AppSession *instance();
    static AppSession *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] bool hasConfig() const;
    [[nodiscard]] QVariant configV() const;
    [[nodiscard]] bool signedIn() const;
    [[nodiscard]] qint64 userId() const;
    [[nodiscard]] QString userName() const;
    [[nodiscard]] QString userAvatar() const;

    // The "title" of the configured rating, "" when there is none.
    Q_INVOKABLE QString ratingTitle(const QString &key) const;

    // The configuration was replaced outside the user events (start-up, tests).
    Q_INVOKABLE void refresh() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    explicit AppSession(QObject *parent = nullptr);
};

} // namespace tamrix
