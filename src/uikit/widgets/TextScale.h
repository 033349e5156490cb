#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tamrix {

// The text scale a page may use: the system's, but never above 1.
class TextScale : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TextScale(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static qreal capped(qreal systemScale) { return systemScale > 1 ? 1.0 : systemScale; }
};

} // namespace tamrix
