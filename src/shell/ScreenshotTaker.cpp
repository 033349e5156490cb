/*
 * Waits for the window to become ready and quiet, saves it as a PNG and ends the application with
 * a result code. Changes of readiness or of the pending picture count lead to check(), which
 * starts or stops the settle timer, and that timer leads to take(). A second timer runs alongside
 * from construction and calls take() if the page does not get there.
 */
#include "ScreenshotTaker.h"

#include "window/ImageActivity.h"

#include <QCoreApplication>
#include <QImage>
#include <QQuickWindow>

#include <cstdio>

namespace tamrix {

namespace {
// Milliseconds of unbroken quiet. If a picture starts loading at 500 and ends at 700, the wait
// begins again and the shot comes at 1500.
constexpr int kSettleMs = 800;
constexpr int kGiveUpMs = 40000;
} // namespace

ScreenshotTaker::ScreenshotTaker(QQuickWindow *window, QString path, QObject *parent)
    : QObject(parent), m_window(window), m_path(std::move(path))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &ScreenshotTaker::take);
    // A page that never says it is ready still gets its picture, with a warning.
    m_giveUp.setSingleShot(true);
    connect(&m_giveUp, &QTimer::timeout, this, [this] {
        std::fprintf(stderr, "tamrix: the page did not report ready; taking the screenshot anyway\n");
        take();
    });
    m_giveUp.start(kGiveUpMs);
    const int index = window->metaObject()->indexOfProperty("topReady");
    if (index >= 0) {
        const QMetaProperty property = window->metaObject()->property(index);
        connect(window, property.notifySignal(), this, metaObject()->method(metaObject()->indexOfMethod("check()")));
    }
    connect(ImageActivity::instance(), &ImageActivity::pendingChanged, this, &ScreenshotTaker::check);
    check();
}

void ScreenshotTaker::check()
{
    if (!m_window)
        return;
    const bool ready = m_window->property("topReady").toBool() && ImageActivity::instance()->pending() == 0;
    // Any new loading restarts the wait; only a quiet page is taken.
    if (ready)
        m_settle.start();
    else
        m_settle.stop();
}

void ScreenshotTaker::take()
{
    m_giveUp.stop();
    if (!m_window)
        return;
    const QImage image = m_window->grabWindow();
    // A failed grab gives a null image, which is treated like a failed write.
    const bool saved = !image.isNull() && image.save(m_path, "PNG");
    if (!saved)
        std::fprintf(stderr, "tamrix: could not write the screenshot to %s\n", qPrintable(m_path));
    // The exit code tells the calling script whether the file was written.
    QCoreApplication::exit(saved ? 0 : 1);
}

} // namespace tamrix
