#pragma once

#include <QObject>
#include <QQmlEngine>

namespace tamrix {

// Which picture a rating badge draws.
class RatingBadge : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit RatingBadge(QObject *parent = nullptr) : QObject(parent) {}

    // The configured picture of a key of one character; longer keys have no picture.
    // An empty key or one without a configured picture draws nothing, and sends nothing.
    Q_INVOKABLE static QString imageSource(const QString &key);
};

} // namespace tamrix
