#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tamrix {

// Where the arrow buttons of the horizontal lines move a list.
class ScrollStep : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ScrollStep(QObject *parent = nullptr) : QObject(parent) {}

    // The content position after moving `step` toward the end of the line (negative: back
    // toward its start), kept between `minimum` and `maximum`. A right-to-left line grows
    // toward smaller positions.
    Q_INVOKABLE static qreal target(qreal current, qreal step, qreal minimum, qreal maximum, bool rightToLeft);

    // Pixels a wheel turn moves a horizontal view: its vertical amount, down = forward.
    Q_INVOKABLE static qreal wheelPixels(qreal angleDeltaY, qreal pixelDeltaY);
};

} // namespace tamrix
