// The SubRip reader (block splitting, timestamps, ranges, markup) and the cue index, which
// must give the same answer as walking the cues from the last to the first.
#include "model/SubRip.h"
#include "model/SubTitleStyle.h"
#include "model/SubtitleController.h"

#include <QRandomGenerator>
#include <QTest>

#include <limits>

using namespace tamrix;

// The parser table stores lists of cues in variants, so this list type has to be registered before
// addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(QList<Subtitle>)

namespace {
// Builds a cue in the member order of Subtitle, with times in milliseconds. start and end have the
// same type, so swapping them would compile without complaint.
Subtitle cue(int number, qint64 start, qint64 end, const QString &text)
{
    return Subtitle{number, start, end, text};
}
} // namespace

// The parser slots go from text to cues, while the lookup slots use cues built by hand, so a
// parsing mistake cannot disturb the lookup results. In the lookup slots the static
// textFromMilliseconds takes the list on each call and serves as the reference for the instance
// that was built from the same list.
class TestSubRip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<Subtitle>>("cues");

        // Shared by several rows that change only line ends or the text around the blocks, so they
        // must all give the same two cues.
        const QString two = QStringLiteral("1\n00:00:01,000 --> 00:00:04,000\nHello\n\n"
                                           "2\n00:00:05,000 --> 00:00:06,500\nBye\n");
        const QList<Subtitle> twoCues{cue(1, 1000, 4000, QStringLiteral("Hello")),
                                      cue(2, 5000, 6500, QStringLiteral("Bye"))};
        // Worked through: 1 hour is 3600000 ms, 2 minutes are 120000, 3 seconds are 3000, plus 4,
        // which makes 3723004. The end is 3600000 + 120000 + 5000 = 3725000.
        QTest::newRow("hours, minutes, seconds, millis")
            << QStringLiteral("7\n01:02:03,004 --> 01:02:05,000\nx\n")
            << QList<Subtitle>{cue(7, 3723004, 3725000, QStringLiteral("x"))};
        QTest::newRow("line feeds") << two << twoCues;
        // replace changes a string in place, so it works on a copy of the constant text. CR and LF
        // together have to count as one break; taken as two, they would put a blank line after
        // every line and tear the blocks apart.
        QTest::newRow("CRLF") << QString(two).replace(u'\n', QStringLiteral("\r\n")) << twoCues;
        QTest::newRow("lone CR") << QString(two).replace(u'\n', u'\r') << twoCues;
        // The byte-order mark is the file's, not the first cue number's.
        QTest::newRow("BOM") << QStringLiteral("\uFEFF") + two << twoCues;
        // Surplus blank lines, including one made only of spaces, must not produce a cue or
        // disturb the one before them.
        QTest::newRow("trailing blank lines") << two + QStringLiteral("\n\n\n  \n") << twoCues;
        // Three different faults: a dot before the milliseconds, a one-digit hour, and a line
        // without any range. Each drops its own block, and reading resumes at the next blank line,
        // so only cue 4 survives.
        QTest::newRow("bad range skips only its block")
            << QStringLiteral("1\n00:00:01.000 --> 00:00:02,000\nA\n\n2\n0:00:03,000 --> 00:00:04,000\nB\n\n"
                              "3\nnot a range\nC\n\n4\n00:00:05,000 --> 00:00:06,000\nD\n")
            << QList<Subtitle>{cue(4, 5000, 6000, QStringLiteral("D"))};
        // Anything after the second timestamp spoils the range, so the cue is dropped instead of
        // being kept without the extra text.
        QTest::newRow("text after a timestamp")
            << QStringLiteral("1\n00:00:01,000 --> 00:00:02,000 X1:10\nA\n") << QList<Subtitle>{};
        QTest::newRow("number not an integer")
            << QStringLiteral("one\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n")
            << QList<Subtitle>{cue(2, 3000, 4000, QStringLiteral("B"))};
        // Entities are deleted, not decoded. Without its tags the line is "Tom &amp; Jerry";
        // removing the entity leaves the spaces on both sides of it, hence two spaces between the
        // names.
        QTest::newRow("tags and entities removed")
            << QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\n<i>Tom</i> &amp; <font color=\"red\">Jerry</font>\n")
            << QList<Subtitle>{cue(1, 1000, 2000, QStringLiteral("Tom  Jerry"))};
        // Leading spaces survive, and the lines of a block are joined by a line feed whatever
        // their number.
        QTest::newRow("two-line block, untrimmed lines")
            << QStringLiteral("3\n00:00:01,000 --> 00:00:02,000\n  ياخشىمۇسىز!\nHello\n")
            << QList<Subtitle>{cue(3, 1000, 2000, QStringLiteral("  ياخشىمۇسىز!\nHello"))};
        // A block of two lines is still a cue, with empty text.
        QTest::newRow("range without text")
            << QStringLiteral("5\n00:00:01,000 --> 00:00:02,000\n") << QList<Subtitle>{cue(5, 1000, 2000, QString())};
        // Cues are sorted neither by number nor by start. The order matters later, because the
        // lookup prefers the cue that stands later in the list.
        QTest::newRow("file order kept, overlaps kept")
            << QStringLiteral("2\n00:00:05,000 --> 00:00:09,000\nB\n\n1\n00:00:01,000 --> 00:00:06,000\nA\n")
            << QList<Subtitle>{cue(2, 5000, 9000, QStringLiteral("B")), cue(1, 1000, 6000, QStringLiteral("A"))};
        QTest::newRow("empty file") << QString() << QList<Subtitle>{};
        // Long digit runs still read as integers; a sum past 64 bits skips the block, one
        // that just fits is kept (and the index must cope with an end at the largest time).
        QTest::newRow("time past 64 bits")
            << QStringLiteral("1\n99999999999999:00:00,000 --> 00:00:01,000\nA\n\n"
                              "2\n00:00:00,000 --> 00:00:09,9223372036854775807\nB\n\n"
                              "3\n00:00:00,000 --> 00:00:00,9223372036854775807\nC\n")
            << QList<Subtitle>{cue(3, 0, std::numeric_limits<qint64>::max(), QStringLiteral("C"))};
    }
    void parsesFiles()
    {
        QFETCH(QString, file);
        QFETCH(QList<Subtitle>, cues);
        const QList<Subtitle> got = parseFromSubRipString(file);
        // A failed QCOMPARE leaves the slot at once, so the loop below runs only with equal sizes
        // and at(i) stays within both lists. Comparing field by field shows which part of a cue
        // differs.
        QCOMPARE(got.size(), cues.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got.at(i).number, cues.at(i).number);
            QCOMPARE(got.at(i).start, cues.at(i).start);
            QCOMPARE(got.at(i).end, cues.at(i).end);
            QCOMPARE(got.at(i).text, cues.at(i).text);
        }
    }

    void blocksCloseOnBlankLinesAndAtTheEnd()
    {
        const QList<QStringList> blocks = readSubtitleFile(QStringLiteral("a\n b \n\n\nc"));
        // The first blank line closes the block of a and b, the second closes a block with nothing
        // in it, and the end of the text closes c. Lines keep their spaces. The empty block is
        // part of the result, so callers have to cope with it.
        QCOMPARE(blocks, (QList<QStringList>{{QStringLiteral("a"), QStringLiteral(" b ")}, {}, {QStringLiteral("c")}}));
    }

    void lookupTakesLaterCueAndBothBounds_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        // No matching cue is reported as an empty string, the same result as for a cue without
        // text.
        QTest::newRow("before all") << qint64(999) << QString();
        QTest::newRow("start inclusive") << qint64(1000) << QStringLiteral("A");
        QTest::newRow("end inclusive") << qint64(4000) << QStringLiteral("A");
        // At 5000 both B (4500 to 9000) and C (4800 to 6000) are running, and C wins by its place
        // in the list.
        QTest::newRow("overlap: later in file wins") << qint64(5000) << QStringLiteral("C");
        // C ended at 6000 but B runs until 9000. A lookup that only tried the cue with the latest
        // start would wrongly find nothing here.
        QTest::newRow("after the later one ends") << qint64(6001) << QStringLiteral("B");
        QTest::newRow("gap") << qint64(9500) << QString();
        QTest::newRow("after all") << qint64(100000) << QString();
    }
    void lookupTakesLaterCueAndBothBounds()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        const QList<Subtitle> cues{cue(1, 1000, 4000, QStringLiteral("A")), cue(2, 4500, 9000, QStringLiteral("B")),
                                   cue(3, 4800, 6000, QStringLiteral("C"))};
        QCOMPARE(SubtitleController::textFromMilliseconds(ms, cues), text);
        QCOMPARE(SubtitleController(cues).textFromMilliseconds(ms), text);
    }

    void indexAgreesWithLinearScan()
    {
        // Overlapping cues in shuffled order, with ties, reversed and zero-length cues; some
        // rounds add the cases that stretch the index's buckets: an empty track, cues at 0,
        // one cue over the whole track, and an end far past the others (up to the largest time).
        constexpr qint64 kMax = std::numeric_limits<qint64>::max();
        // A fixed seed gives the same cues and times on every run, so the round and time in a
        // failure message can be reproduced.
        QRandomGenerator rng(20261216);
        for (int round = 0; round < 40; ++round) {
            QList<Subtitle> cues;
            // Round 0 is the empty track, and neither extra case below applies to it. The upper
            // bound is exclusive, so the other rounds start with 1 to 400 cues.
            const int n = round == 0 ? 0 : 1 + rng.bounded(400);
            for (int i = 0; i < n; ++i) {
                // In rounds 1, 5, 9 and so on, every fifth cue starts at 0, which piles many cues
                // onto the lowest start time.
                const qint64 start = round % 4 == 1 && i % 5 == 0 ? 0 : rng.bounded(60000);
                // The offset runs from -200 to 7999, so an end may lie before its start. Such a
                // cue covers no moment and must not be found by either lookup.
                const qint64 end = start + rng.bounded(-200, 8000);
                // The text is the loop index and therefore unique, so picking the wrong one of two
                // overlapping cues shows up as a difference.
                cues.append(cue(i + 1, start, end, QString::number(i)));
            }
            // Inserted in front of an existing cue, never at the end, so at least one later cue
            // can still take precedence over the long one.
            if (round % 4 == 2 && n > 0)
                cues.insert(rng.bounded(n), cue(0, 10, 65000, QStringLiteral("long")));
            // The other cues end at 67998 at the latest (59999 + 7999), so both ends used here lie
            // far beyond them. Being last in the list, this cue is the answer from its start to
            // its end.
            if (round % 4 == 3)
                cues.append(
                    cue(n + 1, rng.bounded(60000), round % 8 == 3 ? kMax : qint64(1) << 40, QStringLiteral("far")));
            const SubtitleController index(cues);
            // Times far outside the track, including both limits of the type, where careless
            // arithmetic on the time would overflow.
            QList<qint64> probes{std::numeric_limits<qint64>::min(), -1, 0, kMax - 1, kMax, qint64(1) << 40};
            // Steps of 1 to 37 ms cover the track unevenly, from just before 0 to past the last
            // ordinary end.
            for (qint64 ms = -1; ms <= 70000; ms += 1 + rng.bounded(37))
                probes.append(ms);
            // Probes both sides of each cue's two bounds, where an inclusive limit is easily
            // missed by one. The check on kMax prevents adding 1 to the largest value, which would
            // be signed overflow.
            for (const Subtitle &c : std::as_const(cues))
                probes << c.start - 1 << c.start << c.end << (c.end < kMax ? c.end + 1 : c.end);
            for (const qint64 ms : std::as_const(probes)) {
                const QString want = SubtitleController::textFromMilliseconds(ms, cues);
                // A plain comparison with QFAIL lets the message name the round and the time,
                // which QCOMPARE on the two texts would not show.
                if (index.textFromMilliseconds(ms) != want)
                    QFAIL(qPrintable(QStringLiteral("round %1 at %2 ms: %3 instead of %4")
                                         .arg(round)
                                         .arg(ms)
                                         .arg(index.textFromMilliseconds(ms), want)));
            }
        }
    }

    void styleListsAndDefaults()
    {
        // The default indices are positions in the static lists, so inserting or reordering
        // entries there silently changes the default style. The checks below tie each index to the
        // value it should select.
        const SubTitleStyle style;
        QCOMPARE(SubTitleStyle::sizes().size(), 9);
        QCOMPARE(SubTitleStyle::sizes().at(style.ugSizeIndex).value, 22.0);
        QCOMPARE(SubTitleStyle::opacities().at(style.bgOpacityIndex).value, 0.75);
        QCOMPARE(SubTitleStyle::bgColors().size(), 20);
        QCOMPARE(SubTitleStyle::bgColors().at(style.bgColorIndex).color, 0xFF000000u);
        QCOMPARE(SubTitleStyle::textColors().at(style.ugColorIndex).color, 0xFFFFFFFFu);
        // Text and background colours are separate lists with their own order: the value that is
        // the default background stands at position 12 among the text colours.
        QCOMPARE(SubTitleStyle::textColors().at(12).color, 0xFF000000u);
        // Every font entry's label names the family it selects.
        QCOMPARE(SubTitleStyle::fonts().size(), 5);
        // Labels are only searched for the name, as they may carry other words, while the family
        // has to match exactly.
        QVERIFY(SubTitleStyle::fonts().at(0).label.contains(QStringLiteral("باسما")));
        QCOMPARE(SubTitleStyle::fonts().at(0).family, QStringLiteral("Alkatip Basma"));
        QVERIFY(SubTitleStyle::fonts().at(1).label.contains(QStringLiteral("Zomri")));
        QCOMPARE(SubTitleStyle::fonts().at(1).family, QStringLiteral("Alkatip Zomri"));
    }
};

// A core application without a GUI is enough, since the slots only compare plain values.
QTEST_GUILESS_MAIN(TestSubRip)
#include "tst_subrip.moc"
