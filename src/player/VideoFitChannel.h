#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tamrix {

// Carries picture-fit changes from the page to the view that shows the video.
class VideoFitChannel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    enum class Fit {
        Contain, // the whole picture, proportions kept
        Fill,    // stretched both ways
        Cover,   // proportions kept, space filled, overflow cut
    };
    Q_ENUM(Fit)

    explicit VideoFitChannel(QObject *parent = nullptr);

    Q_INVOKABLE void push(tamrix::VideoFitChannel::Fit fit);
    // No fit counts as contain.
    void push(std::optional<Fit> fit);

Q_SIGNALS:
    void pushed(tamrix::VideoFitChannel::Fit fit);
};

} // namespace tamrix
