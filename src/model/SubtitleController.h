#pragma once

#include "model/Subtitle.h"

#include <QList>
#include <QString>

namespace tamrix {

// One loaded track: its cues in file order, and an index that answers "which cue now"
// without walking them all (a feature film has thousands and the layer asks every frame).
class SubtitleController
{
public:
    SubtitleController() = default;
    explicit SubtitleController(QList<Subtitle> subtitles);

    [[nodiscard]] const QList<Subtitle> &subtitles() const { return m_subtitles; }

    // The text to show at `ms` ("" for none): of all cues with start <= ms <= end, the one
    // latest in the file.
    [[nodiscard]] QString textFromMilliseconds(qint64 ms) const;
    // The same answer by walking the cues from the last to the first.
    [[nodiscard]] static QString textFromMilliseconds(qint64 ms, const QList<Subtitle> &subtitles);

private:
    void buildIndex();

    QList<Subtitle> m_subtitles;
    // The time line cut where any cue starts or stops: from m_bounds[k] until m_bounds[k + 1]
    // the same cue (m_owner[k], -1 for none) is on screen.
    QList<qint64> m_bounds;
    QList<int> m_owner;
    // Playback asks for nearly the same moment frame after frame: the piece found last time.
    mutable qsizetype m_last = -1;
};

} // namespace tamrix
