// Scrolling the categories grid through 20 pages of a 5000-title catalogue, next to a bare
// GridView of the same cell size in the same window showing the same posters already
// decoded in memory. Per frame: the processor time the user-interface thread spends from
// moving the view to the end of the scene-graph sync (the basic render loop, so the sync runs
// on that thread; processor time, so other programs on the machine do not count). The
// wall-clock time of the same span is printed too. The two sides run in turns (kRounds each, ours cold every
// time: fresh engine, empty picture caches) and the medians of the rounds are reported: both
// percentiles, the time from the page's first request to the first frame with tiles, and the
// p95 ratio. Needs a display (make bench gives Xvfb).
#include "BenchStats.h"
#include "config/AppFonts.h"
#include "core/UtileLinks.h"
#include "pages/filter/FilterPageModel.h"
#include "support/ClientSetup.h"
#include "support/DevServiceProcess.h"
#include "ui/UiTestSupport.h"
#include "window/ImageNetworkFactory.h"
#include "window/NetImageView.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>
#include <ctime>
#include <pthread.h>
#include <cstdio>
#include <vector>

using namespace tamrix;

namespace {

constexpr int kPages = 20;
constexpr qreal kStep = 40; // pixels per frame
constexpr int kRounds = 3;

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

// Processor time of one thread, readable from any thread.
class ThreadClock
{
public:
    ThreadClock() { pthread_getcpuclockid(pthread_self(), &m_id); }
    [[nodiscard]] qint64 nsecs() const
    {
        timespec ts{};
        clock_gettime(m_id, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }

private:
    clockid_t m_id{};
};

// Moves `view` by kStep after each frame and times the user-interface thread's share of the
// frame, until `finished` says so while the view stands at its end.
struct Scroller
{
    QQuickWindow *window;
    QQuickItem *view;
    std::function<bool()> finished;
    std::vector<double> samples = {};
    std::vector<double> wall = {};
    ThreadClock cpu = {};
    QElapsedTimer clock = {};
    std::atomic<qint64> started{-1};
    std::atomic<qint64> startedWall{-1};
    bool done = false;

    void run()
    {
        clock.start();
        QObject guard;
        QObject::connect(window, &QQuickWindow::afterSynchronizing, &guard, [this] {
            const qint64 t0 = started.exchange(-1);
            const qint64 w0 = startedWall.exchange(-1);
            if (t0 >= 0) {
                samples.push_back(double(cpu.nsecs() - t0) / 1e6);
                wall.push_back(double(clock.nsecsElapsed() - w0) / 1e6);
            }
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
            startedWall = clock.nsecsElapsed();
            started = cpu.nsecs();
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

std::unique_ptr<QQuickWindow> open(QQmlEngine &engine, const QByteArray &body,
                                   const std::function<void(QObject *)> &beforeComplete = {})
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tamrix.Ui\nWindow { width: 870; height: 720; visible: true\n" + body + "\n}",
                      QUrl(QStringLiteral("qrc:/bench/Grid.qml")));
    QObject *object = component.beginCreate(engine.rootContext());
    if (object && beforeComplete)
        beforeComplete(object);
    if (object)
        component.completeCreate();
    std::unique_ptr<QQuickWindow> w(qobject_cast<QQuickWindow *>(object));
    if (!w)
        std::fprintf(stderr, "bench_grid_scroll: %s\n", qPrintable(component.errorString()));
    return w;
}

std::unique_ptr<QQmlEngine> newEngine(ImageNetworkFactory &factory)
{
    auto engine = std::make_unique<QQmlEngine>();
    engine->setNetworkAccessManagerFactory(&factory);
    test::addUiImportPath(*engine);
    return engine;
}

struct OurRun
{
    std::vector<double> samples;
    std::vector<double> wall;
    double firstFrameMs = -1;
    int shown = 0;
    int perPage = 0;
    qreal cellWidth = 0;
    qreal cellHeight = 0;
    QStringList posters;
};

// One cold pass over our page: a new engine and disk cache, no kept pictures.
bool runOurs(ImageNetworkFactory &factory, const QString &cacheHome, OurRun &run)
{
    qputenv("XDG_CACHE_HOME", cacheHome.toLocal8Bit());
    NetImageView::clearCache();
    auto engine = newEngine(factory);
    QElapsedTimer requested;
    FilterPageModel *model = nullptr;
    auto page = open(*engine, "FilterPage { objectName: \"page\"; anchors.fill: parent }", [&](QObject *window) {
        model = window->findChild<FilterPageModel *>();
        if (model)
            QObject::connect(model, &FilterPageModel::refreshingChanged, model, [&] {
                if (!requested.isValid() && model->property("refreshing").toBool())
                    requested.start();
            });
    });
    if (!page || !model)
        return false;
    QQuickItem *root = test::findItem(page->contentItem(), QStringLiteral("page"));
    QObject *titles = model->property("titles").value<QObject *>();
    QQuickItem *grid = test::findItem(root, QStringLiteral("filterGrid"));
    {
        QObject guard;
        QObject::connect(page.get(), &QQuickWindow::frameSwapped, &guard, [&] {
            if (run.firstFrameMs < 0 && requested.isValid() && titles->property("count").toInt() > 0)
                run.firstFrameMs = double(requested.nsecsElapsed()) / 1e6;
        }, Qt::QueuedConnection);
        QElapsedTimer wait;
        wait.start();
        while (run.firstFrameMs < 0 && wait.elapsed() < 60000) {
            page->update();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }
    run.perPage = titles->property("count").toInt();
    if (run.perPage <= 0) {
        std::fprintf(stderr, "bench_grid_scroll: the grid stayed empty\n");
        return false;
    }
    Scroller ours{page.get(), grid, [&] {
                      return titles->property("count").toInt() >= kPages * run.perPage
                          && model->property("loadState").toString() == QLatin1String("idle");
                  }};
    ours.run();
    run.samples = std::move(ours.samples);
    run.wall = std::move(ours.wall);
    run.shown = titles->property("count").toInt();
    run.cellWidth = grid->property("cellWidth").toReal();
    run.cellHeight = grid->property("cellHeight").toReal();
    auto *list = qobject_cast<QAbstractItemModel *>(titles);
    for (int i = 0; i < run.shown && i < 400; ++i)
        run.posters << list->index(i, 0).data(Qt::UserRole + 2).toString();
    page.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    return true;
}

std::vector<double> runBare(QQmlEngine &engine, int shown, qreal cellWidth, qreal cellHeight, std::vector<double> &wall)
{
    const qreal tileWidth = cellWidth - 16;
    const qreal tileHeight = cellHeight - 16;
    auto bare = open(engine, QByteArray("GridView { id: g; objectName: \"bare\"; anchors.fill: parent; clip: true; model: ")
                                 + QByteArray::number(shown) + "; cellWidth: " + QByteArray::number(cellWidth)
                                 + "; cellHeight: " + QByteArray::number(cellHeight)
                                 + "; delegate: Item { width: g.cellWidth; height: g.cellHeight; Image { width: "
                                 + QByteArray::number(tileWidth) + "; height: " + QByteArray::number(tileHeight)
                                 + "; source: \"image://mem/\" + index; fillMode: Image.PreserveAspectCrop } } }");
    if (!bare)
        return {};
    Scroller plain{bare.get(), test::findItem(bare->contentItem(), QStringLiteral("bare")), [] { return true; }};
    plain.run();
    wall = std::move(plain.wall);
    return std::move(plain.samples);
}

} // namespace

int main(int argc, char **argv)
{
    // The sync on the user-interface thread, where it is timed.
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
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

    std::vector<double> oursP50, oursP95, bareP50, bareP95, firstFrames;
    std::unique_ptr<QQmlEngine> bareEngine;
    OurRun first;
    for (int round = 0; round < kRounds; ++round) {
        OurRun run;
        if (!runOurs(factory, home.filePath(QStringLiteral("cache%1").arg(round)), run))
            return 1;
        oursP50.push_back(percentile(run.samples, 0.5));
        oursP95.push_back(percentile(run.samples, 0.95));
        firstFrames.push_back(run.firstFrameMs);
        std::printf("grid_scroll round %d ours: %zu frames, p50 %.2f ms, p95 %.2f ms (wall p50 %.2f, p95 %.2f),"
                    " first frame %.0f ms\n",
                    round + 1, run.samples.size(), oursP50.back(), oursP95.back(), percentile(run.wall, 0.5),
                    percentile(run.wall, 0.95), run.firstFrameMs);
        if (round == 0) {
            // The same posters, fetched and decoded at the tile's size before the bare grid starts.
            QList<QImage> posters;
            const QSize tile = QSizeF(run.cellWidth - 16, run.cellHeight - 16).toSize();
            for (const QString &vPos : run.posters) {
                const auto fetched = service.get(Utile::getHandleSrc(vPos + QStringLiteral("?w=300")));
                const QImage image = QImage::fromData(fetched.body);
                if (!image.isNull())
                    posters << image.scaled(tile, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            }
            if (posters.isEmpty()) {
                std::fprintf(stderr, "bench_grid_scroll: no posters\n");
                return 1;
            }
            bareEngine = newEngine(factory);
            bareEngine->addImageProvider(QStringLiteral("mem"), new MemoryPictures(posters));
            first = std::move(run);
        }
        std::vector<double> bareWall;
        const std::vector<double> bare = runBare(*bareEngine, first.shown, first.cellWidth, first.cellHeight, bareWall);
        if (bare.empty())
            return 1;
        bareP50.push_back(percentile(bare, 0.5));
        bareP95.push_back(percentile(bare, 0.95));
        std::printf("grid_scroll round %d bare: %zu frames, p50 %.2f ms, p95 %.2f ms (wall p50 %.2f, p95 %.2f)\n",
                    round + 1, bare.size(), bareP50.back(), bareP95.back(), percentile(bareWall, 0.5),
                    percentile(bareWall, 0.95));
        std::fflush(stdout);
    }

    std::printf("grid_scroll: %d titles in %d pages, %.0f x %.0f cells, %.0f px per frame, %d rounds each side\n",
                first.shown, first.shown / first.perPage, first.cellWidth, first.cellHeight, kStep, kRounds);
    std::printf("grid_scroll ours (median of rounds): p50 %.2f ms, p95 %.2f ms\n", median(oursP50), median(oursP95));
    std::printf("grid_scroll bare (median of rounds): p50 %.2f ms, p95 %.2f ms\n", median(bareP50), median(bareP95));
    std::printf("grid_first_frame_ms: %.0f (first request -> first frame with tiles, median)\n", median(firstFrames));
    const double ratio = median(bareP95) > 0 ? median(oursP95) / median(bareP95) : -1.0;
    std::printf("bench: grid_scroll_p95_ratio=%.2f\n", ratio);
    return 0;
}
