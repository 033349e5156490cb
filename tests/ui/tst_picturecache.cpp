// Each picture manager keeps its disk cache in a folder of its own: Qt's disk cache cannot
// share one, and the engine asks for a manager per thread (the view's and the loader's).
#include "support/ClientSetup.h"
#include "support/HttpsTestServer.h"
#include "window/ImageNetworkFactory.h"

#include <QDirIterator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace tamrix;

namespace {

// A manager made on a thread of its own, as the engine's picture loader makes it.
QString folderMadeOnAnotherThread(ImageNetworkFactory &factory, std::unique_ptr<QNetworkAccessManager> &keep)
{
    QThread thread;
    QString folder;
    QObject::connect(
        &thread, &QThread::started, &thread,
        [&] {
            keep.reset(factory.create(nullptr));
            folder = ImageNetworkFactory::cacheFolderOf(keep.get());
            keep->moveToThread(QCoreApplication::instance()->thread());
            thread.quit();
        },
        Qt::DirectConnection);
    thread.start();
    thread.wait();
    return folder;
}

int filesUnder(const QString &folder)
{
    int n = 0;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++n;
    return n;
}

} // namespace

class TestPictureCache : public QObject
{
    Q_OBJECT

    ImageNetworkFactory m_factory;

private Q_SLOTS:
    void initTestCase()
    {
        test::useTestStore();
        // Nothing left from an earlier run.
        QDir(ImageNetworkFactory::cacheDirectory()).removeRecursively();
    }

    void aFolderPerManager()
    {
        const QString top = ImageNetworkFactory::cacheDirectory();
        std::unique_ptr<QNetworkAccessManager> view(m_factory.create(nullptr));
        std::unique_ptr<QNetworkAccessManager> loader;
        QCOMPARE(ImageNetworkFactory::cacheFolderOf(view.get()), top + QStringLiteral("/view"));
        QCOMPARE(folderMadeOnAnotherThread(m_factory, loader), top + QStringLiteral("/loader"));
        // A second engine while the first lives: another folder again.
        std::unique_ptr<QNetworkAccessManager> second(m_factory.create(nullptr));
        QCOMPARE(ImageNetworkFactory::cacheFolderOf(second.get()), top + QStringLiteral("/view-2"));
        // A folder let go is taken again by the next manager of its kind.
        view.reset();
        view.reset(m_factory.create(nullptr));
        QCOMPARE(ImageNetworkFactory::cacheFolderOf(view.get()), top + QStringLiteral("/view"));
    }

    void picturesLandInTheirOwnFolder()
    {
        test::HttpsTestServer server;
        QVERIFY(test::pointClientAt(server));
        server.setDefaultAnswer({200, "image/png", QByteArray(2000, 'p'), false, {{"Cache-Control", "max-age=86400"}}});
        std::unique_ptr<QNetworkAccessManager> view(m_factory.create(nullptr));
        std::unique_ptr<QNetworkAccessManager> loader;
        const QString loaderFolder = folderMadeOnAnotherThread(m_factory, loader);
        const QString viewFolder = ImageNetworkFactory::cacheFolderOf(view.get());
        const int before = filesUnder(loaderFolder);

        QNetworkReply *reply = view->get(QNetworkRequest(QUrl(server.baseUrl() + QStringLiteral("poster.png?w=300"))));
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(15000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        delete reply;
        QTRY_VERIFY(filesUnder(viewFolder) > 0);
        QCOMPARE(filesUnder(loaderFolder), before);
    }
};

QTEST_MAIN(TestPictureCache)
#include "tst_picturecache.moc"
