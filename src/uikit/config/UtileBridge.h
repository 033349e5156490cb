#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

namespace tamrix {

// The address and text helpers for QML, as the singleton "Utile".
class UtileBridge : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Utile)
    QML_SINGLETON

public:
    explicit UtileBridge(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static QString getHandleSrc(const QString &src);
    Q_INVOKABLE static QString getMovieRatingUrl(const QString &key);
    Q_INVOKABLE static QString getMovieLableUrl(const QString &key);
    // Keys keep their order of appearance.
    Q_INVOKABLE static QVariantMap strToMap(const QString &text);
};

} // namespace tamrix
