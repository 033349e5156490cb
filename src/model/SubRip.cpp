/*
 * Turns the text of a SubRip file into a list of cues. parseFromSubRipString drives the work:
 * readSubtitleFile cuts the text into blocks, the second line of a block goes through
 * rangefromSubRipString and parseSubRipTimestamp, the first through plainInteger, and the rest
 * becomes the cue's text. Each helper reports bad input as an empty optional, which costs that one
 * block and leaves the others standing.
 */
#include "model/SubRip.h"

#include <QRegularExpression>

namespace tamrix {

namespace {

// Has no anchors, so a match only shows that the form occurs somewhere in the text. The splits and
// plainInteger then check what surrounds it: "100:00:01,500" passes with 100 hours and gives
// 360001500 ms.
const QString kStamp = QStringLiteral("\\d\\d:\\d\\d:\\d\\d,\\d\\d\\d");

// A plain decimal integer: digits with an optional sign, nothing around them.
std::optional<qint64> plainInteger(const QString &text)
{
    // toLongLong by itself skips whitespace around the digits; the pattern refuses it, so "12 " is
    // no integer here.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?\\d+$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    // The pattern allows any number of digits, so ok catches those past 64 bits, such as
    // 9223372036854775808.
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

} // namespace

QList<QStringList> readSubtitleFile(const QString &text)
{
    // The two-character break must come first. Otherwise it would count as two breaks, and the
    // blank line between them would end a block after every line.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    // A byte-order mark would make the first cue number unreadable and lose that cue.
    const QStringList lines = (text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text).split(lineBreak);
    QList<QStringList> blocks;
    QStringList block;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const bool blank = line.trimmed().isEmpty();
        if (!blank)
            block.append(line);
        // The last line closes its block even without a blank line after it. Blank lines in a row
        // add empty blocks: "a", "", "", "b" gives [a], [], [b]. The caller drops the empty one by
        // its size.
        if (blank || i == lines.size() - 1) {
            blocks.append(block);
            block.clear();
        }
    }
    return blocks;
}

std::optional<SubRipTime> parseSubRipTimestamp(const QString &text)
{
    static const QRegularExpression pattern(kStamp);
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    const QStringList msParts = text.split(u',');
    if (msParts.size() != 2)
        return std::nullopt;
    const QStringList clock = msParts.at(0).split(u':');
    if (clock.size() != 3)
        return std::nullopt;
    const auto h = plainInteger(clock.at(0));
    const auto m = plainInteger(clock.at(1));
    const auto s = plainInteger(clock.at(2));
    const auto ms = plainInteger(msParts.at(1));
    if (!h || !m || !s || !ms)
        return std::nullopt;
    // Long digit runs before the clock or after the comma still read as integers; a time
    // past what 64 bits hold is not a time.
    qint64 total = 0;
    // "01:02:03,456" adds 3600000 + 120000 + 3000 + 456 = 3723456 ms.
    for (const auto [value, unit] :
         {std::pair(*h, 3600000), std::pair(*m, 60000), std::pair(*s, 1000), std::pair(*ms, 1)}) {
        qint64 part = 0;
        if (__builtin_mul_overflow(value, qint64(unit), &part) || __builtin_add_overflow(total, part, &total))
            return std::nullopt;
    }
    return SubRipTime(total);
}

std::optional<std::pair<SubRipTime, SubRipTime>> rangefromSubRipString(const QString &line)
{
    static const QRegularExpression pattern(kStamp + QStringLiteral(" --> ") + kStamp);
    if (!pattern.match(line).hasMatch())
        return std::nullopt;
    const QStringList parts = line.split(QStringLiteral(" --> "));
    if (parts.size() < 2)
        return std::nullopt;
    const auto start = parseSubRipTimestamp(parts.at(0));
    const auto end = parseSubRipTimestamp(parts.at(1));
    if (!start || !end)
        return std::nullopt;
    // The order of the two times is not checked. A reversed range passes through, and
    // SubtitleController keeps such a cue off the screen.
    return std::make_pair(*start, *end);
}

QList<Subtitle> parseFromSubRipString(const QString &text)
{
    static const QRegularExpression markup(QStringLiteral("<[^>]*>|&[^;]+;"), QRegularExpression::MultilineOption);
    QList<Subtitle> cues;
    for (const QStringList &block : readSubtitleFile(text)) {
        if (block.size() < 2)
            continue;
        const auto range = rangefromSubRipString(block.at(1));
        if (!range)
            continue;
        const auto number = plainInteger(block.at(0));
        if (!number)
            continue;
        // A block of just a number and a time line still makes a cue, with empty text.
        QString body = block.mid(2).join(u'\n');
        body.remove(markup);
        cues.append(Subtitle{int(*number), range->first.count(), range->second.count(), body});
    }
    return cues;
}

} // namespace tamrix
