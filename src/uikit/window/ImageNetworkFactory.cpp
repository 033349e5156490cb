#include "ImageNetworkFactory.h"

#include "core/ServiceProfile.h"
#include "net/HttpRequest.h"
#include "net/ReplyGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QThread>

namespace tamrix {

namespace {

// Folders held by a living cache. Qt's disk cache cannot share its folder with another one,
// and the engine asks for a manager per thread (the view's and the picture loader's).
QMutex g_foldersLock;
QSet<QString> g_folders;

QString claimFolder(const QString &role)
{
    const QMutexLocker lock(&g_foldersLock);
    static bool tidied = false;
    if (!tidied) {
        // Earlier versions kept one cache right in the folder; its files are nobody's now.
        tidied = true;
        const QDir top(ImageNetworkFactory::cacheDirectory());
        for (const QString &old : top.entryList({QStringLiteral("data*"), QStringLiteral("prepared")}, QDir::Dirs))
            QDir(top.filePath(old)).removeRecursively();
    }
    QString folder = ImageNetworkFactory::cacheDirectory() + u'/' + role;
    for (int n = 2; g_folders.contains(folder); ++n)
        folder = ImageNetworkFactory::cacheDirectory() + u'/' + role + u'-' + QString::number(n);
    g_folders.insert(folder);
    return folder;
}

void releaseFolder(const QString &folder)
{
    const QMutexLocker lock(&g_foldersLock);
    g_folders.remove(folder);
}

class ImageNetworkManager : public QNetworkAccessManager
{
public:
    explicit ImageNetworkManager(QObject *parent) : QNetworkAccessManager(parent)
    {
        setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        // The same trust as the API client: system store plus the profile's CA.
        m_ssl = HttpRequest::trustedTls(ServiceProfile::current().caFile);
        const bool onMainThread =
            QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
        m_folder = claimFolder(onMainThread ? QStringLiteral("view") : QStringLiteral("loader"));
        auto *cache = new QNetworkDiskCache(this);
        cache->setCacheDirectory(m_folder);
        cache->setMaximumCacheSize(200LL * 1024 * 1024);
        setCache(cache);
    }

    ~ImageNetworkManager() override { releaseFolder(m_folder); }

    [[nodiscard]] const QString &folder() const { return m_folder; }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original, QIODevice *data) override
    {
        QNetworkRequest request(original);
        if (request.url().scheme() == QLatin1String("https"))
            request.setSslConfiguration(m_ssl);
        // Pictures never change under the same address: a cached copy is good enough.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        const bool network = request.url().scheme().startsWith(QLatin1String("http"));
        if (network)
            ReplyGuard::prepare(request);
        QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, data);
        if (network)
            ReplyGuard::watch(reply, RequestKind::Picture,
                              op == GetOperation ? QByteArrayLiteral("GET") : QByteArray());
        return reply;
    }

private:
    QSslConfiguration m_ssl;
    QString m_folder;
};

} // namespace

QNetworkAccessManager *ImageNetworkFactory::create(QObject *parent)
{
    return new ImageNetworkManager(parent);
}

QString ImageNetworkFactory::cacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/pictures");
}

QString ImageNetworkFactory::cacheFolderOf(const QNetworkAccessManager *manager)
{
    const auto *pictures = dynamic_cast<const ImageNetworkManager *>(manager);
    return pictures ? pictures->folder() : QString();
}

} // namespace tamrix
