#pragma once

#include <QList>
#include <QString>

namespace tamrix {

// One cue of a SubRip file. The empty cue (-1, -1, -1, "") stands for nothing to show.
struct Subtitle
{
    int number = -1;
    qint64 start = -1; // milliseconds from the start of the episode
    qint64 end = -1;
    QString text; // lines joined by a line feed, markup removed

    friend bool operator==(const Subtitle &, const Subtitle &) = default;
};

} // namespace tamrix
