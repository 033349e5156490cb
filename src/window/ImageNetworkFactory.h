#pragma once

#include <QQmlNetworkAccessManagerFactory>

namespace tamrix {

// The network manager the QML engine uses for pictures: a disk cache in the user's cache
// folder, and the profile's extra CA trusted as the API client trusts it.
class ImageNetworkFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;

    // Where the picture cache lives (the platform's cache location).
    static QString cacheDirectory();
};

} // namespace tamrix
