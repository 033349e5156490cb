#pragma once

#include "support/LogCapture.h"

#include <QString>
#include <QStringList>

namespace tamrix::test {

// Reading the client's trace of the requests it sends, as a LogCapture of "tamrix.http" holds it.
// A request is traced as a run of lines: "----path--:<path>------", "----params:<…>------",
// "----data:<…>------".

[[nodiscard]] inline QString tracedPathLine(const QString &path)
{
    return QStringLiteral("----path--:") + path + QStringLiteral("------");
}

// How many requests to `path` were traced.
[[nodiscard]] inline int tracedCount(const LogCapture &log, const QString &path)
{
    return int(log.lines().count(tracedPathLine(path)));
}

// The line `offset` lines after each traced request to `path`, oldest first.
[[nodiscard]] inline QStringList tracedLinesAfter(const LogCapture &log, const QString &path, int offset)
{
    const QString head = tracedPathLine(path);
    const QStringList &lines = log.lines();
    QStringList out;
    for (qsizetype i = 0; i + offset < lines.size(); ++i) {
        if (lines.at(i) == head)
            out << lines.at(i + offset);
    }
    return out;
}

// The params line of each request to `path`, as traced.
[[nodiscard]] inline QStringList tracedParams(const LogCapture &log, const QString &path)
{
    return tracedLinesAfter(log, path, 1);
}

// The data line of each request to `path`, as traced.
[[nodiscard]] inline QStringList tracedData(const LogCapture &log, const QString &path)
{
    return tracedLinesAfter(log, path, 2);
}

// The data of each request to `path` without the line's frame.
[[nodiscard]] inline QStringList tracedBodies(const LogCapture &log, const QString &path)
{
    QStringList out;
    for (const QString &line : tracedData(log, path))
        out << line.mid(QStringLiteral("----data:").size()).chopped(QStringLiteral("------").size());
    return out;
}

} // namespace tamrix::test
