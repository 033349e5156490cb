#pragma once

#include <QByteArray>
#include <QFuture>
#include <QRect>

#include <stdexcept>
#include <string>

namespace tamrix {

// A picture that could not be decoded; what() is the image reader's own text.
class ImageDecodeError : public std::runtime_error
{
public:
    explicit ImageDecodeError(const std::string &what) : std::runtime_error(what) {}
};

// Helpers for the screens' pictures.
class WidgetUtil
{
public:
    // The rectangle from (0, 0) to the decoded picture's pixel size. Decodes on a worker
    // thread and finishes on the application's thread, so async::then may follow it;
    // fails with ImageDecodeError.
    [[nodiscard]] static QFuture<QRect> getImageWH(const QByteArray &picture);
};

} // namespace tamrix
