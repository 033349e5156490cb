#include "WidgetUtil.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>

namespace tamrix {

namespace {

// The whole picture is decoded, not just its header, so a broken file fails here and not
// later in the view.
QRect decodedRect(const QByteArray &picture)
{
    QBuffer buffer;
    buffer.setData(picture);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    if (image.isNull())
        throw ImageDecodeError(reader.errorString().toStdString());
    return QRect(0, 0, image.width(), image.height());
}

} // namespace

QFuture<QRect> WidgetUtil::getImageWH(const QByteArray &picture)
{
    auto promise = std::make_shared<QPromise<QRect>>();
    QFuture<QRect> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, picture] {
        QRect rect;
        std::exception_ptr failure;
        try {
            rect = decodedRect(picture);
        } catch (...) {
            failure = std::current_exception();
        }
        // Finished on the application's thread: continuations of this future touch views.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [promise, rect, failure] {
                if (failure)
                    promise->setException(failure);
                else
                    promise->addResult(rect);
                promise->finish();
            },
            Qt::QueuedConnection);
    });
    return future;
}

} // namespace tamrix
