#include "model/SubtitleController.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <queue>

namespace tamrix {

SubtitleController::SubtitleController(QList<Subtitle> subtitles) : m_subtitles(std::move(subtitles))
{
    buildIndex();
}

void SubtitleController::buildIndex()
{
    const int n = int(m_subtitles.size());
    QList<int> byStart;
    byStart.reserve(n);
    for (int i = 0; i < n; ++i) {
        if (m_subtitles.at(i).start <= m_subtitles.at(i).end) // a reversed cue never shows
            byStart.append(i);
        m_bounds.append(m_subtitles.at(i).start);
        if (m_subtitles.at(i).end < std::numeric_limits<qint64>::max()) // else it never stops
            m_bounds.append(m_subtitles.at(i).end + 1);
    }
    std::stable_sort(byStart.begin(), byStart.end(),
                     [this](int a, int b) { return m_subtitles.at(a).start < m_subtitles.at(b).start; });
    std::sort(m_bounds.begin(), m_bounds.end());
    m_bounds.erase(std::unique(m_bounds.begin(), m_bounds.end()), m_bounds.end());

    // Sweep the cut points keeping the cues that have started, latest in the file on top;
    // cues that have stopped are dropped when they reach the top.
    std::priority_queue<int> open;
    qsizetype next = 0;
    m_owner.reserve(m_bounds.size());
    for (const qint64 at : std::as_const(m_bounds)) {
        while (next < byStart.size() && m_subtitles.at(byStart.at(next)).start <= at)
            open.push(byStart.at(next++));
        while (!open.empty() && m_subtitles.at(open.top()).end < at)
            open.pop();
        m_owner.append(open.empty() ? -1 : open.top());
    }
    buildBuckets();
}

void SubtitleController::buildBuckets()
{
    if (m_bounds.isEmpty())
        return;
    // Offsets from the first cut in unsigned arithmetic: any two qint64 times fit.
    const quint64 span = quint64(m_bounds.back()) - quint64(m_bounds.front());
    const quint64 count = quint64(m_bounds.size());
    m_bucketWidth = span / count + 1; // count buckets always reach past the last cut
    m_buckets.reserve(qsizetype(count) + 1);
    int k = 0;
    for (quint64 b = 0; b <= count; ++b) {
        quint64 from = 0;
        if (__builtin_mul_overflow(b, m_bucketWidth, &from))
            from = std::numeric_limits<quint64>::max();
        while (k + 1 < m_bounds.size() && quint64(m_bounds.at(k + 1)) - quint64(m_bounds.front()) <= from)
            ++k;
        m_buckets.append(k);
    }
}

qsizetype SubtitleController::pieceAt(qint64 ms) const
{
    if (m_bounds.isEmpty() || ms < m_bounds.front())
        return -1;
    if (ms >= m_bounds.back())
        return m_bounds.size() - 1;
    // Here m_bounds.front() <= ms < m_bounds.back(), so the bucket exists and the piece lies
    // between the one holding the bucket's start and the one holding the next bucket's start.
    const quint64 b = (quint64(ms) - quint64(m_bounds.front())) / m_bucketWidth;
    qsizetype k = m_buckets.at(qsizetype(b));
    const qsizetype last = m_buckets.at(qsizetype(b) + 1);
    constexpr qsizetype kShortStep = 8;
    if (last - k <= kShortStep) {
        while (k < last && m_bounds.at(k + 1) <= ms)
            ++k;
        return k;
    }
    // Cuts crowded into one bucket (a track whose times spread very unevenly): search them.
    const auto from = m_bounds.cbegin() + k + 1;
    return std::distance(m_bounds.cbegin(), std::upper_bound(from, m_bounds.cbegin() + last + 1, ms)) - 1;
}

QString SubtitleController::textFromMilliseconds(qint64 ms) const
{
    // Playback asks for nearly the same moment frame after frame: try the last piece first.
    const qsizetype last = m_last;
    const bool same =
        last >= 0 && m_bounds.at(last) <= ms && (last + 1 == m_bounds.size() || ms < m_bounds.at(last + 1));
    const qsizetype k = same ? last : pieceAt(ms);
    m_last = k;
    const int owner = k < 0 ? -1 : m_owner.at(k);
    return owner < 0 ? QString() : m_subtitles.at(owner).text;
}

QString SubtitleController::textFromMilliseconds(qint64 ms, const QList<Subtitle> &subtitles)
{
    for (qsizetype i = subtitles.size() - 1; i >= 0; --i) {
        const Subtitle &s = subtitles.at(i);
        if (s.start <= ms && ms <= s.end)
            return s.text;
    }
    return QString();
}

} // namespace tamrix
