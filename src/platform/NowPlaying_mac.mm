// The session in macOS's Now Playing (menu bar, Control Centre, media keys): the info centre
// shows what plays, the remote command centre brings the keys' requests back.

#include "platform/NowPlaying.h"

#include <QCoreApplication>
#include <QPointer>

#import <Foundation/Foundation.h>
#import <MediaPlayer/MediaPlayer.h>

#include <functional>
#include <vector>

namespace tamrix {
namespace {

// The same step as the control bar's back and forward buttons.
constexpr double kSkipSeconds = 15;

class MacNowPlaying final : public NowPlaying
{
public:
    explicit MacNowPlaying(MediaSession &session) : m_session(session)
    {
        MPRemoteCommandCenter *center = [MPRemoteCommandCenter sharedCommandCenter];
        listen(center.playCommand, [](MediaSession &s, double) { s.requestPlay(); });
        listen(center.pauseCommand, [](MediaSession &s, double) { s.requestPause(); });
        // Stopping a stream would lose the viewer's place: pausing keeps it.
        listen(center.stopCommand, [](MediaSession &s, double) { s.requestPause(); });
        listen(center.togglePlayPauseCommand, [](MediaSession &s, double) { s.requestPlayPause(); });
        listen(center.nextTrackCommand, [](MediaSession &s, double) { s.requestNext(); });
        center.skipForwardCommand.preferredIntervals = @[ @(kSkipSeconds) ];
        center.skipBackwardCommand.preferredIntervals = @[ @(kSkipSeconds) ];
        listen(center.skipForwardCommand, [](MediaSession &s, double interval) { s.requestSeek(interval); });
        listen(center.skipBackwardCommand, [](MediaSession &s, double interval) { s.requestSeek(-interval); });
        listen(center.changePlaybackPositionCommand, [](MediaSession &s, double time) { s.requestPosition(time); });
        changed({});
    }

    ~MacNowPlaying() override
    {
        for (const Listener &listener : m_listeners) {
            [listener.command removeTarget:listener.target];
            listener.command.enabled = NO;
        }
        MPNowPlayingInfoCenter *info = [MPNowPlayingInfoCenter defaultCenter];
        info.nowPlayingInfo = nil;
        info.playbackState = MPNowPlayingPlaybackStateStopped;
    }

    // The whole picture is cheap to give again.
    void changed(MediaSession::Changes) override
    {
        MPRemoteCommandCenter *center = [MPRemoteCommandCenter sharedCommandCenter];
        center.nextTrackCommand.enabled = m_session.canGoNext();
        const bool seekable = m_session.canSeek();
        center.skipForwardCommand.enabled = seekable;
        center.skipBackwardCommand.enabled = seekable;
        center.changePlaybackPositionCommand.enabled = seekable;
        publish();
    }

    // The system moves the shown position on by itself from the rate; it needs a new
    // starting point only after a jump.
    void seeked() override { publish(); }

private:
    struct Listener
    {
        MPRemoteCommand *command;
        id target;
    };

    // `handle` gets the event's number: the skip interval or the new position, 0 for the others.
    void listen(MPRemoteCommand *command, std::function<void(MediaSession &, double)> handle)
    {
        QPointer<MediaSession> session(&m_session);
        const id target = [command addTargetWithHandler:^MPRemoteCommandHandlerStatus(MPRemoteCommandEvent *event) {
            double value = 0;
            if ([event isKindOfClass:[MPSkipIntervalCommandEvent class]])
                value = ((MPSkipIntervalCommandEvent *)event).interval;
            else if ([event isKindOfClass:[MPChangePlaybackPositionCommandEvent class]])
                value = ((MPChangePlaybackPositionCommandEvent *)event).positionTime;
            // The command centre may call from any thread; the session lives on the UI thread.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [session, handle, value] {
                if (session)
                    handle(*session, value);
            });
            return MPRemoteCommandHandlerStatusSuccess;
        }];
        command.enabled = YES;
        m_listeners.push_back({command, target});
    }

    void publish()
    {
        NSMutableDictionary *values = [NSMutableDictionary dictionary];
        if (m_session.hasTrack()) {
            values[MPMediaItemPropertyTitle] = m_session.displayTitle().toNSString();
            values[MPMediaItemPropertyAlbumTitle] = m_session.name().toNSString();
            if (m_session.episode() > 0)
                values[MPMediaItemPropertyAlbumTrackNumber] = @(m_session.episode());
            if (m_session.duration() > 0)
                values[MPMediaItemPropertyPlaybackDuration] = @(m_session.duration());
            values[MPNowPlayingInfoPropertyElapsedPlaybackTime] = @(m_session.position());
            values[MPNowPlayingInfoPropertyPlaybackRate] =
                @(m_session.status() == MediaSession::Status::Playing ? m_session.rate() : 0.0);
            values[MPNowPlayingInfoPropertyDefaultPlaybackRate] = @(1.0);
            values[MPNowPlayingInfoPropertyMediaType] = @(MPNowPlayingInfoMediaTypeVideo);
        }
        MPNowPlayingInfoCenter *info = [MPNowPlayingInfoCenter defaultCenter];
        info.nowPlayingInfo = values;
        switch (m_session.status()) {
        case MediaSession::Status::Playing:
            info.playbackState = MPNowPlayingPlaybackStatePlaying;
            break;
        case MediaSession::Status::Paused:
            info.playbackState = MPNowPlayingPlaybackStatePaused;
            break;
        case MediaSession::Status::Stopped:
            info.playbackState = MPNowPlayingPlaybackStateStopped;
            break;
        }
    }

    MediaSession &m_session;
    std::vector<Listener> m_listeners;
};

} // namespace

std::unique_ptr<NowPlaying> showNowPlaying(MediaSession &session)
{
    return std::make_unique<MacNowPlaying>(session);
}

} // namespace tamrix
