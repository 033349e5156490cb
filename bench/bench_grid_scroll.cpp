// Scrolling the categories grid through 20 pages of a 5000-title catalogue, next to a bare
// GridView of the same cell size showing the same posters already decoded in memory. Per
// frame: the user-interface thread's time from moving the view to the end of the scene-graph
// sync. Prints both 50th and 95th percentiles, the time from opening the page to the first
// frame with tiles, and their p95 ratio. Needs a display (make bench gives Xvfb).
#include "BenchStats.h"
#include "config/AppFonts.h"
#include "core/UtileLinks.h"
#include "support/ClientSetup.h"
#include "support/DevServiceProcess.h"
#include "ui/UiTestSupport.h"
#include "window/ImageNetworkFactory.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <vector>

using namespace tamrix;

namespace {

constexpr int kPages = 20;
constexpr qreal kStep = 40; // pixels per frame

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// Posters decoded once, handed out as they are.
class MemoryPictures : public QQuickImageProvider
{
public:
    explicit MemoryPictures(QList<QImage> images) : QQuickImageProvider(Image), m_images(std::move(images)) {}
    QImage requestImage(const QString &id, QSize *size, const QSize &) override
    {
        const QImage &image = m_images.at(id.toInt() % m_images.size());
        if (size)
            *size = image.size();
        return image;
    }

private:
    QList<QImage> m_images;
};

// Moves `view` by kStep after each frame and times the user-interface thread's share of the
// frame, until `finished` says so while the view stands at its end.
struct Scroller
{
    QQuickWindow *window;
    QQuickItem *view;
    std::function<bool()> finished;
    std::vector<double> samples;
    QElapsedTimer clock;
    std::atomic<qint64> started{-1};
    bool done = false;

    void run()
    {
        clock.start();
        QObject guard;
        QObject::connect(window, &QQuickWindow::afterSynchronizing, &guard, [this] {
            const qint64 t0 = started.exchange(-1);
            if (t0 >= 0)
                samples.push_back(double(clock.nsecsElapsed() - t0) / 1e6);
        }, Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::frameSwapped, &guard, [this] { next(); }, Qt::QueuedConnection);
        next();
        QElapsedTimer limit;
        limit.start();
        while (!done && limit.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    void next()
    {
        if (done)
            return;
        const qreal y = view->property("contentY").toReal();
        const qreal end = view->property("originY").toReal() + view->property("contentHeight").toReal() - view->height();
        if (y + 0.5 < end) {
            started = clock.nsecsElapsed();
            view->setProperty("contentY", std::min(y + kStep, end));
            return;
        }
        if (finished()) {
            done = true;
            return;
        }
        // Waiting for the next page at the end: keep frames coming.
        window->update();
    }
};

std::unique_ptr<QQuickWindow> open(QQmlEngine &engine, const QByteArray &body)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tamrix.Ui\nWindow { width: 870; height: 720; visible: true\n" + body + "\n}",
                      QUrl(QStringLiteral("qrc:/bench/Grid.qml")));
    std::unique_ptr<QQuickWindow> w(qobject_cast<QQuickWindow *>(component.create()));
    if (!w)
        std::fprintf(stderr, "bench_grid_scroll: %s\n", qPrintable(component.errorString()));
    return w;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    test::useTestStore();
    test::DevServiceProcess service({QStringLiteral("--synthetic-titles"), QStringLiteral("5000")});
    if (!service.start()) {
        std::fprintf(stderr, "bench_grid_scroll: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    service.pointClientHere();
    AppFonts::install();
    ImageNetworkFactory factory;
    QQmlEngine engine;
    engine.setNetworkAccessManagerFactory(&factory);
    test::addUiImportPath(engine);

    // Ours: the categories page as the tab shows it.
    QElapsedTimer opened;
    opened.start();
    auto page = open(engine, "FilterPage { objectName: \"page\"; anchors.fill: parent }");
    if (!page)
        return 1;
    QQuickItem *root = test::findItem(page->contentItem(), QStringLiteral("page"));
    QObject *model = root->property("model").value<QObject *>();
    QObject *titles = model->property("titles").value<QObject *>();
    QQuickItem *grid = test::findItem(root, QStringLiteral("filterGrid"));
    double firstFrameMs = -1;
    {
        QObject guard;
        QObject::connect(page.get(), &QQuickWindow::frameSwapped, &guard, [&] {
            if (firstFrameMs < 0 && titles->property("count").toInt() > 0)
                firstFrameMs = double(opened.nsecsElapsed()) / 1e6;
        }, Qt::QueuedConnection);
        QElapsedTimer wait;
        wait.start();
        while (firstFrameMs < 0 && wait.elapsed() < 60000) {
            page->update();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }
    const int perPage = titles->property("count").toInt();
    if (perPage <= 0) {
        std::fprintf(stderr, "bench_grid_scroll: the grid stayed empty\n");
        return 1;
    }
    Scroller ours{page.get(), grid, [&] {
                      return titles->property("count").toInt() >= kPages * perPage
                          && model->property("loadState").toString() == QLatin1String("idle");
                  }};
    ours.run();
    const int shown = titles->property("count").toInt();
    const qreal cellWidth = grid->property("cellWidth").toReal();
    const qreal cellHeight = grid->property("cellHeight").toReal();
    const qreal tileWidth = cellWidth - 16;
    const qreal tileHeight = cellHeight - 16;

    // The same posters, fetched and decoded at the tile's size before the bare grid starts.
    QList<QImage> posters;
    const QJsonObject none;
    for (int i = 0; i < shown && i < 400; ++i) {
        const QModelIndex index = qobject_cast<QAbstractItemModel *>(titles)->index(i, 0);
        const QString vPos = index.data(Qt::UserRole + 2).toString();
        const auto fetched = service.get(Utile::getHandleSrc(vPos + QStringLiteral("?w=300")));
        QImage image = QImage::fromData(fetched.body);
        if (!image.isNull())
            posters << image.scaled(QSizeF(tileWidth, tileHeight).toSize(), Qt::KeepAspectRatioByExpanding,
                                    Qt::SmoothTransformation);
    }
    if (posters.isEmpty()) {
        std::fprintf(stderr, "bench_grid_scroll: no posters\n");
        return 1;
    }
    page.reset();
    engine.addImageProvider(QStringLiteral("mem"), new MemoryPictures(posters));
    auto bare = open(engine, QByteArray("GridView { id: g; objectName: \"bare\"; anchors.fill: parent; clip: true; model: ")
                                 + QByteArray::number(shown) + "; cellWidth: " + QByteArray::number(cellWidth)
                                 + "; cellHeight: " + QByteArray::number(cellHeight)
                                 + "; delegate: Item { width: g.cellWidth; height: g.cellHeight; Image { width: "
                                 + QByteArray::number(tileWidth) + "; height: " + QByteArray::number(tileHeight)
                                 + "; source: \"image://mem/\" + index; fillMode: Image.PreserveAspectCrop } } }");
    if (!bare)
        return 1;
    Scroller plain{bare.get(), test::findItem(bare->contentItem(), QStringLiteral("bare")), [] { return true; }};
    plain.run();

    const double oursP50 = percentile(ours.samples, 0.5), oursP95 = percentile(ours.samples, 0.95);
    const double bareP50 = percentile(plain.samples, 0.5), bareP95 = percentile(plain.samples, 0.95);
    std::printf("grid_scroll: %d titles in %d pages, %.0f x %.0f cells, %.0f px per frame\n", shown, shown / perPage,
                cellWidth, cellHeight, kStep);
    std::printf("grid_scroll ours: %zu frames, p50 %.2f ms, p95 %.2f ms\n", ours.samples.size(), oursP50, oursP95);
    std::printf("grid_scroll bare: %zu frames, p50 %.2f ms, p95 %.2f ms\n", plain.samples.size(), bareP50, bareP95);
    std::printf("grid_first_frame_ms: %.0f (page opened -> first frame with tiles)\n", firstFrameMs);
    std::printf("bench: grid_scroll_p95_ratio=%.2f\n", bareP95 > 0 ? oursP95 / bareP95 : -1.0);
    return 0;
}
