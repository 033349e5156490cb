#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tamrix {

// How many network pictures are loading right now, across the whole process.
class ImageActivity : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)

public:
    static ImageActivity *instance();
    static ImageActivity *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] int pending() const { return m_pending; }
    void begin();
    void end();

Q_SIGNALS:
    void pendingChanged();

private:
    explicit ImageActivity(QObject *parent = nullptr) : QObject(parent) {}
    int m_pending = 0;
};

} // namespace tamrix
