/*
 * Relays each pushed fit as a signal, turning an absent fit into Contain first.
 */
#include "player/VideoFitChannel.h"

namespace tamrix {

VideoFitChannel::VideoFitChannel(QObject *parent) : QObject(parent)
{
}

void VideoFitChannel::push(Fit fit)
{
    Q_EMIT pushed(fit);
}

void VideoFitChannel::push(std::optional<Fit> fit)
{
    push(fit.value_or(Fit::Contain));
}

} // namespace tamrix
