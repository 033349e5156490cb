#include "model/SubtitleController.h"

#include <algorithm>
#include <numeric>
#include <queue>

namespace tamrix {

SubtitleController::SubtitleController(QList<Subtitle> subtitles)
    : m_subtitles(std::move(subtitles))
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
}

QString SubtitleController::textFromMilliseconds(qint64 ms) const
{
    const auto holds = [this, ms](qsizetype k) {
        return k >= 0 && k < m_bounds.size() && m_bounds.at(k) <= ms && (k + 1 == m_bounds.size() || ms < m_bounds.at(k + 1));
    };
    qsizetype k = -1;
    if (holds(m_last))
        k = m_last;
    else if (holds(m_last + 1))
        k = m_last + 1;
    else
        k = std::distance(m_bounds.cbegin(), std::upper_bound(m_bounds.cbegin(), m_bounds.cend(), ms)) - 1;
    if (k < 0)
        return QString();
    m_last = k;
    const int owner = m_owner.at(k);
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
