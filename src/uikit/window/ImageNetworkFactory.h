#pragma once

#include <QQmlNetworkAccessManagerFactory>

namespace tamrix {

// The network manager the QML engine uses for pictures: a disk cache in the user's cache
// folder, and the profile's extra CA trusted as the API client trusts it.
class ImageNetworkFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;

    // Where the picture caches live (the platform's cache location); each manager keeps its
    // cache in a folder of its own below it.
    static QString cacheDirectory();
    // The cache folder of a manager this factory made (empty for any other).
    [[nodiscard]] static QString cacheFolderOf(const QNetworkAccessManager *manager);
};

} // namespace tamrix
