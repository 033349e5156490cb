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

    // The time line's cut points and the cue on screen from each (-1 for none), as the index
    // keeps them; for measuring the lookup against a plain search of the same table.
    [[nodiscard]] const QList<qint64> &cuts() const { return m_bounds; }
    [[nodiscard]] const QList<int> &owners() const { return m_owner; }

private:
    void buildIndex();
    void buildBuckets();
    // The piece of the time line that holds `ms`, -1 before the first.
    [[nodiscard]] qsizetype pieceAt(qint64 ms) const;

    QList<Subtitle> m_subtitles;
    // The time line cut where any cue starts or stops: from m_bounds[k] until m_bounds[k + 1]
    // the same cue (m_owner[k], -1 for none) is on screen.
    QList<qint64> m_bounds;
    QList<int> m_owner;
    // Seeks land anywhere, so a search per lookup would grow with the track: the span from the
    // first cut is split into as many equal buckets as there are pieces, and m_buckets[b] is the
    // piece holding the start of bucket b (one more entry closes the last bucket).
    quint64 m_bucketWidth = 1;
    QList<int> m_buckets;
    mutable qsizetype m_last = -1; // the piece of the last lookup
};

} // namespace tamrix
