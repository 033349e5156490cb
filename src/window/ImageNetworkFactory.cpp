/*
 * Builds network access managers for pictures, with a disk cache and the profile's TLS settings.
 * The constructor prepares both once; createRequest() then applies them to each request the
 * manager sends, so callers can pass a plain request, as NetImageView::load() does through the
 * engine.
 */
#include "ImageNetworkFactory.h"

#include "core/ServiceProfile.h"
#include "net/HttpRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QStandardPaths>

namespace tamrix {

namespace {

class ImageNetworkManager : public QNetworkAccessManager
{
public:
    explicit ImageNetworkManager(QObject *parent) : QNetworkAccessManager(parent)
    {
        // Follows redirects, but not from https down to http.
        setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        // The same trust as the API client: system store plus the profile's CA.
        m_ssl = HttpRequest::trustedTls(ServiceProfile::current().caFile);
        auto *cache = new QNetworkDiskCache(this);
        cache->setCacheDirectory(ImageNetworkFactory::cacheDirectory());
        // 200 MiB; the cache drops old entries once it grows past this.
        cache->setMaximumCacheSize(200LL * 1024 * 1024);
        setCache(cache);
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original, QIODevice *data) override
    {
        // The caller's request is const, so the settings go on a copy.
        QNetworkRequest request(original);
        if (request.url().scheme() == QLatin1String("https"))
            request.setSslConfiguration(m_ssl);
        // Pictures never change under the same address: a cached copy is good enough.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        return QNetworkAccessManager::createRequest(op, request, data);
    }

private:
    QSslConfiguration m_ssl;
};

} // namespace

// The manager belongs to parent, which deletes it.
QNetworkAccessManager *ImageNetworkFactory::create(QObject *parent)
{
    return new ImageNetworkManager(parent);
}

QString ImageNetworkFactory::cacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/pictures");
}

} // namespace tamrix
