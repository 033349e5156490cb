// Scrolling the categories grid at a steady 2,400 px/s through 20 pages of a 5000-title
// catalogue, against a bare GridView in the same size of window whose tiles are plain Images
// loading the same picture addresses asynchronously through the same network factory.
//
// What a user sees is measured: the wall-clock interval between frames put on screen, over the
// whole run including the waits at page ends (the view stands at its end until the next page
// comes, and frames keep coming meanwhile), on the render loop the client ships with (none is
// chosen here, OpenGL as the client asks). Per side: p95 and p99 frame interval, dropped frames
// (an interval over 1.5 frames of the screen), the time stalled at page ends, and blank
// tile-frames (each frame, the tiles in view still without their picture, summed). The bare
// grid has its whole list from the start, so it never stalls; ours pages as the client does.
//
// Each run is a fresh process with fresh settings and cache folders, so both sides start equally
// cold (no decoded picture, no disk cache, no picture cache of the QML engine). One unmeasured
// run of ours first finds the addresses and warms the reference service; then five rounds, the
// side that goes first changing each round; medians of the rounds. The figure is ours over the
// bare grid's p95 frame interval. The user-interface thread's processor time per frame is
// printed as a diagnostic. Needs a display (make bench gives Xvfb).
#include "BenchStats.h"
#include "config/AppFonts.h"
#include "core/LocalStore.h"
#include "core/ServiceProfile.h"
#include "net/HttpRequest.h"
#include "pages/filter/FilterPageModel.h"
#include "support/DevServiceProcess.h"
#include "ui/UiTestSupport.h"
#include "window/ImageNetworkFactory.h"
#include "window/NetImageView.h"

#include <QAbstractAnimation>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <vector>

using namespace tamrix;

namespace {

constexpr qreal kSpeed = 2400; // px per second
constexpr int kRunLimitMs = 180000;

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Runs every frame on the user-interface thread, before the frame's layout, for as long as
// it runs (the animation system ticks once per frame on every render loop).
class EveryFrame : public QAbstractAnimation
{
public:
    explicit EveryFrame(std::function<void()> tick) : m_tick(std::move(tick)) {}
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int) override { m_tick(); }

private:
    std::function<void()> m_tick;
};

struct RunResult
{
    std::vector<double> intervals; // ms between frames on screen
    std::vector<double> guiCpu;    // ms of the user-interface thread's processor time per frame
    double stalledMs = 0;
    qint64 blankTileFrames = 0;
    double frameMs = 1000.0 / 60;
};

// The picture item of a tile and whether it shows its picture yet.
struct Picture
{
    QQuickItem *item = nullptr;
    bool shown = false;
    QString source;
};

Picture pictureOf(QQuickItem *tile)
{
    Picture best;
    qreal area = -1;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        for (QQuickItem *child : item->childItems()) {
            const bool ours = qobject_cast<NetImageView *>(child) != nullptr;
            const bool plain = !ours && qstrcmp(child->metaObject()->className(), "QQuickImage") == 0;
            if ((ours || plain) && child->width() * child->height() > area) {
                area = child->width() * child->height();
                const int status = child->property("status").toInt();
                best = Picture{child, ours ? status == int(NetImageView::Ready) : status == 1 /* Image.Ready */,
                               child->property("source").toString()};
            }
            walk(child);
        }
    };
    walk(tile);
    return best;
}

// Scrolls `view` at kSpeed from where it stands until it reaches `stopAt(end)` (infinity while
// not known yet; `end` is where the view's content ends now), timing every frame.
RunResult scroll(QQuickWindow *window, QQuickItem *view, const std::function<qreal(qreal end)> &stopAt,
                 const std::function<void(QQuickItem *tile, const Picture &)> &seen = {})
{
    RunResult result;
    if (window->screen() && window->screen()->refreshRate() > 1)
        result.frameMs = 1000.0 / window->screen()->refreshRate();
    QElapsedTimer clock;
    clock.start();
    // Filled on the render thread where there is one; shared, so that a call still running
    // there when this returns finds it alive.
    struct Swaps
    {
        std::mutex lock;
        std::vector<qint64> at;
    };
    const auto swaps = std::make_shared<Swaps>();
    QObject guard;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &guard,
        [swaps, clock] {
            const std::lock_guard<std::mutex> hold(swaps->lock);
            swaps->at.push_back(clock.nsecsElapsed());
        },
        Qt::DirectConnection);

    qint64 last = clock.nsecsElapsed();
    qint64 lastCpu = threadCpuNs();
    qreal y = view->property("contentY").toReal();
    bool done = false;
    EveryFrame ticker([&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        const double dt = double(now - last) / 1e9;
        result.guiCpu.push_back(double(cpu - lastCpu) / 1e6);
        last = now;
        lastCpu = cpu;
        // The tiles in view that still wait for their picture.
        const qreal top = view->property("contentY").toReal();
        const qreal bottom = top + view->height();
        auto *content = view->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *tile : content->childItems()) {
            // Tiles only: not the header or the footer.
            const bool isTile = tile->property("vPos").isValid() || tile->property("modelData").isValid();
            if (!isTile || !tile->isVisible() || tile->y() + tile->height() <= top || tile->y() >= bottom)
                continue;
            const Picture picture = pictureOf(tile);
            if (!picture.item)
                continue;
            if (!picture.shown)
                ++result.blankTileFrames;
            if (seen)
                seen(tile, picture);
        }
        const qreal end =
            view->property("originY").toReal() + view->property("contentHeight").toReal() - view->height();
        if (y + 0.5 >= stopAt(end)) {
            done = true;
            return;
        }
        if (y + 0.5 >= end)
            result.stalledMs += dt * 1000;
        y = std::min(y + kSpeed * dt, std::max(end, y));
        view->setProperty("contentY", y);
        // A frame every tick, also while the view waits at its end.
        window->update();
    });
    const qint64 startedAt = clock.nsecsElapsed();
    ticker.start();
    while (!done && clock.elapsed() < kRunLimitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ticker.stop();
    QObject::disconnect(window, nullptr, &guard, nullptr);
    const std::lock_guard<std::mutex> hold(swaps->lock);
    qint64 previous = -1;
    for (const qint64 at : swaps->at) {
        if (at < startedAt)
            continue;
        if (previous >= 0)
            result.intervals.push_back(double(at - previous) / 1e6);
        previous = at;
    }
    if (!done)
        result.intervals.clear();
    return result;
}

std::unique_ptr<QQuickWindow> open(QQmlEngine &engine, const QByteArray &body,
                                   const std::function<void(QObject *)> &beforeComplete = {})
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tamrix.Ui\nWindow { width: 870; height: 720; visible: true\n" + body
                          + "\n}",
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

void report(const char *side, const RunResult &run, double firstFrameMs, int titles)
{
    int dropped = 0;
    for (const double interval : run.intervals)
        dropped += interval > 1.5 * run.frameMs ? 1 : 0;
    std::printf("grid-run: side=%s frames=%zu p50=%.2f p95=%.2f p99=%.2f dropped=%d stalled_ms=%.0f "
                "blank_tile_frames=%lld gui_cpu_p95=%.2f frame_ms=%.2f first_frame_ms=%.0f titles=%d\n",
                side, run.intervals.size(), percentile(run.intervals, 0.5), percentile(run.intervals, 0.95),
                percentile(run.intervals, 0.99), dropped, run.stalledMs, static_cast<long long>(run.blankTileFrames),
                percentile(run.guiCpu, 0.95), run.frameMs, firstFrameMs, titles);
    std::fflush(stdout);
}

// One run of our categories page; with `write`, the addresses its tiles loaded, in title order.
int runOurs(QQmlEngine &engine, int pages, const QString &write)
{
    QElapsedTimer requested;
    FilterPageModel *model = nullptr;
    auto page = open(engine, "FilterPage { objectName: \"page\"; anchors.fill: parent }", [&](QObject *window) {
        model = window->findChild<FilterPageModel *>();
        if (model)
            QObject::connect(model, &FilterPageModel::refreshingChanged, model, [&] {
                if (!requested.isValid() && model->property("refreshing").toBool())
                    requested.start();
            });
    });
    if (!page || !model)
        return 1;
    if (!model->property("titles").value<QObject *>())
        return 1;
    QQuickItem *root = test::findItem(page->contentItem(), QStringLiteral("page"));
    auto *titles = qobject_cast<QAbstractItemModel *>(model->property("titles").value<QObject *>());
    QQuickItem *grid = test::findItem(root, QStringLiteral("filterGrid"));
    double firstFrameMs = -1;
    // A page is what the first answer brought.
    int perPage = 0;
    QObject::connect(titles, &QAbstractItemModel::rowsInserted, model, [&] {
        if (perPage == 0)
            perPage = titles->rowCount();
    });
    QObject::connect(titles, &QAbstractItemModel::modelReset, model, [&] {
        if (perPage == 0)
            perPage = titles->rowCount();
    });
    {
        QObject guard;
        QObject::connect(
            page.get(), &QQuickWindow::frameSwapped, &guard,
            [&] {
                if (firstFrameMs < 0 && requested.isValid() && titles->rowCount() > 0)
                    firstFrameMs = double(requested.nsecsElapsed()) / 1e6;
            },
            Qt::QueuedConnection);
        QElapsedTimer wait;
        wait.start();
        while (firstFrameMs < 0 && wait.elapsed() < 120000) {
            page->update();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }
    if (perPage <= 0 || firstFrameMs < 0) {
        std::fprintf(stderr, "bench_grid_scroll: no first frame with tiles within two minutes (%d titles)\n",
                     titles->rowCount());
        return 1;
    }
    std::map<QString, QString> addressOf; // vPos -> the address its picture loaded
    QSizeF tile;
    // The end of the content once `pages` pages are in; later pages may come meanwhile.
    qreal stopY = std::numeric_limits<qreal>::infinity();
    const RunResult run = scroll(
        page.get(), grid,
        [&](qreal end) {
            if (std::isinf(stopY) && titles->rowCount() >= pages * perPage)
                stopY = end;
            return stopY;
        },
        [&](QQuickItem *cell, const Picture &picture) {
            const QString vPos = cell->property("vPos").toString();
            if (!vPos.isEmpty() && !picture.source.isEmpty())
                addressOf[vPos] = picture.source;
            tile = QSizeF(picture.item->width(), picture.item->height());
        });
    if (run.intervals.empty()) {
        std::fprintf(stderr, "bench_grid_scroll: our grid did not reach its end\n");
        return 1;
    }
    report("ours", run, firstFrameMs, titles->rowCount());
    if (!write.isEmpty()) {
        const int vPosRole = titles->roleNames().key("vPos");
        QJsonArray addresses;
        for (int i = 0; i < titles->rowCount(); ++i) {
            const auto it = addressOf.find(titles->index(i, 0).data(vPosRole).toString());
            if (it != addressOf.end())
                addresses.append(it->second);
        }
        QFile file(write);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("cellWidth"), grid->property("cellWidth").toReal()},
                                             {QStringLiteral("cellHeight"), grid->property("cellHeight").toReal()},
                                             {QStringLiteral("tileWidth"), tile.width()},
                                             {QStringLiteral("tileHeight"), tile.height()},
                                             {QStringLiteral("addresses"), addresses}})
                       .toJson());
    }
    return 0;
}

// One run of the bare grid over the addresses ours loaded.
int runBare(QQmlEngine &engine, const QString &read)
{
    QFile file(read);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QJsonObject layout = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonArray addresses = layout.value(QStringLiteral("addresses")).toArray();
    if (addresses.isEmpty()) {
        std::fprintf(stderr, "bench_grid_scroll: no addresses for the bare grid\n");
        return 1;
    }
    const QByteArray tileWidth = QByteArray::number(qRound(layout.value(QStringLiteral("tileWidth")).toDouble()));
    const QByteArray tileHeight = QByteArray::number(qRound(layout.value(QStringLiteral("tileHeight")).toDouble()));
    auto bare =
        open(engine,
             QByteArray("GridView { id: g; objectName: \"bare\"; anchors.fill: parent; clip: true; cellWidth: ")
                 + QByteArray::number(layout.value(QStringLiteral("cellWidth")).toDouble())
                 + "; cellHeight: " + QByteArray::number(layout.value(QStringLiteral("cellHeight")).toDouble())
                 + "; delegate: Item { required property string modelData; width: g.cellWidth; "
                   "height: g.cellHeight; Image { width: "
                 + tileWidth + "; height: " + tileHeight + "; sourceSize.width: " + tileWidth + "; sourceSize.height: "
                 + tileHeight + "; asynchronous: true; fillMode: Image.PreserveAspectCrop; source: modelData } } }",
             {});
    if (!bare)
        return 1;
    QQuickItem *grid = test::findItem(bare->contentItem(), QStringLiteral("bare"));
    grid->setProperty("model", addresses.toVariantList());
    // Its first frame, as ours waits for its first frame with tiles.
    {
        bool shown = false;
        QObject guard;
        QObject::connect(
            bare.get(), &QQuickWindow::frameSwapped, &guard, [&] { shown = true; }, Qt::QueuedConnection);
        QElapsedTimer wait;
        wait.start();
        while (!shown && wait.elapsed() < 20000) {
            bare->update();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }
    const RunResult run = scroll(bare.get(), grid, [](qreal end) { return end; });
    if (run.intervals.empty()) {
        std::fprintf(stderr, "bench_grid_scroll: the bare grid did not reach its end\n");
        return 1;
    }
    report("bare", run, -1, int(addresses.size()));
    return 0;
}

// A child process: one run of one side, in a home of its own.
int child(const QString &side, const QString &profilePath, const QString &home, int pages, const QString &layoutFile,
          int argc, char **argv)
{
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString dir = home + u'/' + QString::fromLatin1(name).toLower();
        QDir().mkpath(dir);
        qputenv(name, dir.toLocal8Bit());
    }
    qputenv("TAMRIX_TOKEN_STORE", "file");
    // As the client starts its window.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    for (const char *name : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"})
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, "512");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tamrix.http.info=false"));
    QGuiApplication::setOrganizationName(QStringLiteral("TamrixTV"));
    QGuiApplication::setApplicationName(QStringLiteral("tamrix"));
    QString error;
    const std::optional<ServiceProfile> profile = ServiceProfile::load(profilePath, &error);
    if (!profile) {
        std::fprintf(stderr, "bench_grid_scroll: %s\n", qPrintable(error));
        return 1;
    }
    ServiceProfile::setCurrent(*profile);
    HttpRequest::instance().configureTls(profile->caFile);
    LocalStore::initialize();
    AppFonts::install();
    ImageNetworkFactory factory;
    QQmlEngine engine;
    engine.setNetworkAccessManagerFactory(&factory);
    test::addUiImportPath(engine);
    return side == QLatin1String("bare") ? runBare(engine, layoutFile) : runOurs(engine, pages, layoutFile);
}

using Figures = std::map<QString, double>;

// Starts one side in a process of its own and reads its figures.
std::optional<Figures> runSide(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    // The event loop keeps running meanwhile: it reads the service's log, which would otherwise
    // fill its pipe and stop the service.
    QElapsedTimer limit;
    limit.start();
    while (process.state() != QProcess::NotRunning && limit.elapsed() < kRunLimitMs + 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("grid-run: "))
            continue;
        Figures figures;
        for (const QByteArray &field : line.mid(10).split(' ')) {
            const qsizetype eq = field.indexOf('=');
            if (eq > 0)
                figures[QString::fromLatin1(field.left(eq))] = field.mid(eq + 1).toDouble();
        }
        return figures;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    // A run of one side, started by the rounds below.
    if (argc >= 7 && qstrcmp(argv[1], "--side") == 0)
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                     QByteArray(argv[5]).toInt(), QString::fromLocal8Bit(argv[6]), argc, argv);

    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_grid_scroll: needs a display (run it under xvfb-run, as make bench does)\n");
        return 1;
    }
    const int rounds = envInt("BENCH_GRID_ROUNDS", 5);
    const int pages = envInt("BENCH_GRID_PAGES", 20);
    QTemporaryDir homes;
    // The service keeps its own data in a folder of its own.
    qputenv("XDG_CONFIG_HOME", homes.filePath(QStringLiteral("bench-config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", homes.filePath(QStringLiteral("bench-data")).toLocal8Bit());
    test::DevServiceProcess service({QStringLiteral("--synthetic-titles"), QStringLiteral("5000")});
    if (!service.start()) {
        std::fprintf(stderr, "bench_grid_scroll: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    const QString layout = homes.filePath(QStringLiteral("layout.json"));
    const auto side = [&](const QString &name, const QString &home) {
        return QStringList{QStringLiteral("--side"), name,  service.profilePath(), homes.filePath(home),
                           QString::number(pages),   layout};
    };
    // Not counted: finds the addresses and lets the service make every picture once.
    const std::optional<Figures> warm = runSide(side(QStringLiteral("ours"), QStringLiteral("warm-up")));
    if (!warm) {
        std::fprintf(stderr, "bench_grid_scroll: the warm-up run failed\n");
        return 1;
    }
    std::printf("grid_scroll warm-up (not counted): ours p95 %.2f ms, %g titles, first frame with tiles %.0f ms\n",
                warm->at(QStringLiteral("p95")), warm->at(QStringLiteral("titles")),
                warm->at(QStringLiteral("first_frame_ms")));
    std::map<QString, std::map<QString, std::vector<double>>> all; // side -> figure -> rounds
    for (int round = 0; round < rounds; ++round) {
        const QStringList order = round % 2 == 0 ? QStringList{QStringLiteral("ours"), QStringLiteral("bare")}
                                                 : QStringList{QStringLiteral("bare"), QStringLiteral("ours")};
        for (const QString &name : order) {
            // A run that fails (a busy machine can starve it) is tried once more, in a new home.
            std::optional<Figures> f = runSide(side(name, QStringLiteral("round%1-%2").arg(round).arg(name)));
            if (!f)
                f = runSide(side(name, QStringLiteral("round%1-%2-again").arg(round).arg(name)));
            if (!f) {
                std::fprintf(stderr, "bench_grid_scroll: round %d, %s failed\n", round + 1, qPrintable(name));
                return 1;
            }
            for (const auto &[key, value] : *f)
                all[name][key].push_back(value);
            std::printf("grid_scroll round %d %s: %g frames, p95 %.2f ms, p99 %.2f ms, dropped %g, stalled %.0f ms, "
                        "blank tile-frames %g\n",
                        round + 1, qPrintable(name), f->at(QStringLiteral("frames")), f->at(QStringLiteral("p95")),
                        f->at(QStringLiteral("p99")), f->at(QStringLiteral("dropped")),
                        f->at(QStringLiteral("stalled_ms")), f->at(QStringLiteral("blank_tile_frames")));
            std::fflush(stdout);
        }
    }
    const auto med = [&](const char *name, const char *key) {
        return median(all[QLatin1String(name)][QLatin1String(key)]);
    };
    std::printf("grid_scroll: %d pages (%g titles loaded by the end), %.0f px/s, one frame %.2f ms, %d rounds, "
                "medians:\n",
                pages, warm->at(QStringLiteral("titles")), kSpeed, med("ours", "frame_ms"), rounds);
    for (const char *name : {"ours", "bare"}) {
        std::printf("grid_scroll %s: p50 %.2f ms, p95 %.2f ms, p99 %.2f ms, dropped frames %.0f of %.0f, "
                    "stalled at page ends %.0f ms, blank tile-frames %.0f\n",
                    name, med(name, "p50"), med(name, "p95"), med(name, "p99"), med(name, "dropped"),
                    med(name, "frames"), med(name, "stalled_ms"), med(name, "blank_tile_frames"));
    }
    std::printf("grid_scroll diagnostic: user-interface thread processor time per frame, p95: ours %.2f ms, "
                "bare %.2f ms\n",
                med("ours", "gui_cpu_p95"), med("bare", "gui_cpu_p95"));
    std::printf("grid_first_frame_ms: %.0f (first request -> first frame with tiles, median)\n",
                med("ours", "first_frame_ms"));
    const double ratio = med("bare", "p95") > 0 ? med("ours", "p95") / med("bare", "p95") : -1.0;
    std::printf("bench: grid_scroll_p95_ratio=%.2f\n", ratio);
    return 0;
}
