// The player's subtitle tracks against the reference service: which tracks show and in
// which order, the slot rules of plus and minus, tracks without ids, broken files and files
// with stray bytes, overtaken loads; and the
// subtitle style: defaults, choices kept across a reopened page, the language page heights.
#include "core/LocalStore.h"
#include "core/UtileStore.h"
#include "model/SubRip.h"
#include "model/SubtitleController.h"
#include "pages/player/PlayerSubtitleModel.h"
#include "pages/player/SubtitleSettingModel.h"
#include "services/Movie.h"
#include "support/FutureWait.h"
#include "support/ServiceUnderTest.h"

#include <QJsonArray>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace tamrix;

namespace {

// Upper limit for a single wait, in milliseconds. The waits return as soon as their condition
// holds, so the figure only costs time when a test is about to fail.
constexpr int kWaitMs = 20000;

// A timeout or a failed request comes back as an empty object, not as a test failure. The caller
// then works with a list that has no tracks, and its next comparison is what fails.
QJsonObject trackList(qint64 title, int episode)
{
    QFuture<QJsonObject> f = Movie::getSubTitleList(title, episode);
    if (!test::waitFor(f, kWaitMs) || test::failureOf(f))
        return {};
    return f.result();
}

// Keeps the order of the rows, which the callers compare as well. A row without an id reads as 0,
// the result of converting an invalid variant.
QList<qint64> ids(const QVariantList &rows)
{
    QList<qint64> out;
    for (const QVariant &r : rows)
        out << r.toMap().value(QStringLiteral("id")).toLongLong();
    return out;
}

// Builds ids as the service numbers them: title 1, episode 1, track 3 gives 10000 + 10 + 3 =
// 10013. Dividing by 10 drops the track, so 10011 and 10012 both become 1001. This stays
// unambiguous only while the track number is below 10 and the episode below 1000.
qint64 trackId(qint64 title, int episode, int n)
{
    return title * 10000 + episode * 10 + n;
}

// Waits until `count` tracks of the current load have been read or failed.
bool settle(PlayerSubtitleModel &, QSignalSpy &loaded, QSignalSpy &failed, int count)
{
    // The spies are counted from their creation or last clear(), so a second wait needs either a
    // clear() or a higher count. Failures count too: a broken file ends the wait instead of
    // running it into the timeout.
    return QTest::qWaitFor([&] { return loaded.size() + failed.size() >= count; }, kWaitMs);
}

} // namespace

// Each test builds its own model, attaches the spies, applies a track list and waits for the files
// before it asks for texts at a time. The list comes from the service or is put together by hand
// where the service would not send such a one. The service runs for the whole class, while nothing
// in the models carries over from test to test.
class TestPlayerSubtitleModel : public QObject
{
    Q_OBJECT

    test::ServiceUnderTest m_env;

private Q_SLOTS:
    // A failure here makes Qt Test skip all the tests, so none of them needs to check that the
    // service is up.
    void initTestCase()
    {
        // The start reports its problem as text, and an empty string means the service is ready.
        const QString error = m_env.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void firstTwoTracksShowInListOrder()
    {
        PlayerSubtitleModel m;
        // The spies are attached before the list is applied, so no track that loads or fails can
        // go uncounted.
        QSignalSpy loaded(&m, &PlayerSubtitleModel::trackLoaded);
        QSignalSpy failed(&m, &PlayerSubtitleModel::trackFailed);
        m.applyTrackList(trackList(1, 1)); // Uyghur (plain), Chinese (scrambled), English
        QVERIFY(m.hasTracks());
        // The first two entries, 10011 and 10012, take the two places in list order. The third,
        // 10013, stays among the rows on offer.
        QCOMPARE(ids(m.selectedRows()), (QList<qint64>{trackId(1, 1, 1), trackId(1, 1, 2)}));
        QCOMPARE(ids(m.unselectedRows()), (QList<qint64>{trackId(1, 1, 3)}));
        QVERIFY(settle(m, loaded, failed, 2));
        QCOMPARE(failed.size(), 0);
        m.showTime(7000); // the third cue of every track
        QCOMPARE(m.texts().size(), 2);
        QVERIFY2(m.texts().at(0).contains(QStringLiteral("بۈگۈن")), qPrintable(m.texts().at(0)));
        QVERIFY2(m.texts().at(1).contains(QStringLiteral("今天")), qPrintable(m.texts().at(1)));
        m.showTime(2900); // between cues
        // Between cues each shown track keeps its entry as an empty string. The list does not
        // shrink, so an index goes on meaning the same track.
        QCOMPARE(m.texts(), (QStringList{QString(), QString()}));
        // The trailing space is part of the value: the label is followed by a space and, for
        // machine translations, by a suffix in brackets. These two tracks have no suffix.
        QCOMPARE(m.defaultLangValue(), QStringLiteral("ئۇيغۇرچە "));
        QCOMPARE(m.otherLangValue(), QStringLiteral("中文 "));
        // Three tracks: 130 for the first and 48 for each further one, so 130 + 2 * 48 = 226.
        QCOMPARE(m.langPageHeight(), 226.0);
    }

    void plusAndMinusMoveTracksBetweenSlots()
    {
        PlayerSubtitleModel m;
        QSignalSpy loaded(&m, &PlayerSubtitleModel::trackLoaded);
        QSignalSpy failed(&m, &PlayerSubtitleModel::trackFailed);
        m.applyTrackList(trackList(1, 1));
        // The first two loads must be over before the tracks change, or their signals would be
        // counted with those of the next load.
        QVERIFY(settle(m, loaded, failed, 2));

        // Plus on English in the other-languages slot: Chinese gives way.
        m.setSlot(1);
        // Emptied so that the next wait counts from zero. The selection reads both shown tracks
        // again, not just the new one, which is why that wait asks for two.
        loaded.clear();
        m.selectItem(trackId(1, 1, 3));
        QCOMPARE(ids(m.selectedRows()), (QList<qint64>{trackId(1, 1, 1), trackId(1, 1, 3)}));
        QCOMPARE(ids(m.unselectedRows()), (QList<qint64>{trackId(1, 1, 2)}));
        QCOMPARE(m.otherLangValue(), QStringLiteral("English (ماشىنا تەرجىمە)"));
        QVERIFY(settle(m, loaded, failed, 2));
        m.showTime(7000);
        QVERIFY2(m.texts().at(1).contains(QStringLiteral("weather")), qPrintable(m.texts().at(1)));

        // Minus on both: nothing left to show, the rows say so.
        m.setSlot(0);
        // Slot 0 stays chosen for both calls, although English was put in through slot 1. Minus
        // therefore has to work for a shown track whichever slot is chosen.
        m.unSelectItem(trackId(1, 1, 1));
        m.unSelectItem(trackId(1, 1, 3));
        QVERIFY(m.selectedRows().isEmpty());
        // With no track selected the list itself is empty, unlike the two empty strings given
        // between cues.
        QVERIFY(m.texts().isEmpty());
        QCOMPARE(m.defaultLangValue(), QStringLiteral("قۇرۇق"));
        QCOMPARE(m.otherLangValue(), QStringLiteral("قۇرۇق"));
        QVERIFY(m.hasTracks()); // the panel stays to bring them back
    }

    void brokenFilesShowNothingAndSpareTheOthers()
    {
        // Title 90: a 12,000-cue Uyghur track, a Chinese one listed as scrambled but served
        // plain, and an English one whose connection drops mid-body.
        PlayerSubtitleModel m;
        QSignalSpy loaded(&m, &PlayerSubtitleModel::trackLoaded);
        QSignalSpy failed(&m, &PlayerSubtitleModel::trackFailed);
        m.applyTrackList(trackList(90, 1));
        // The first round ends with one track loaded and one failed: Uyghur is read, Chinese is
        // not.
        QVERIFY(settle(m, loaded, failed, 2));
        m.setSlot(1);
        m.selectItem(trackId(90, 1, 3));
        // The spies are not cleared here, so the count runs on: two results from the first round
        // and two from the second make four.
        QVERIFY(settle(m, loaded, failed, 4));
        QCOMPARE(loaded.size(), 2); // the Uyghur track, twice
        QCOMPARE(failed.size(), 2);
        // The failures stand in the order of the rounds: Chinese (900012) in the first, then
        // English (900013), which took its place in the second.
        QCOMPARE(failed.at(0).at(0).toLongLong(), trackId(90, 1, 2));
        QCOMPARE(failed.at(1).at(0).toLongLong(), trackId(90, 1, 3));
        // 7000 * 1000 + 100 is 7,000,100 ms, nearly two hours into the track, so the lookup has to
        // work far down a long file.
        m.showTime(7000LL * 1000 + 100); // cue 10,001 and its overlapping neighbours
        QCOMPARE(m.texts().size(), 2);
        // Only the end is compared, because the overlapping cues put their own text before that of
        // cue 10,001.
        QVERIFY2(m.texts().at(0).endsWith(QStringLiteral("(10001)")), qPrintable(m.texts().at(0)));
        // The failed track keeps its place with an empty text and leaves the Uyghur one at index 0
        // untouched.
        QCOMPARE(m.texts().at(1), QString());
    }

    void filesOfAnOvertakenLoadAreDropped()
    {
        PlayerSubtitleModel m;
        QSignalSpy loaded(&m, &PlayerSubtitleModel::trackLoaded);
        QSignalSpy failed(&m, &PlayerSubtitleModel::trackFailed);
        QSignalSpy dropped(&m, &PlayerSubtitleModel::fileDropped);
        // Both lists are fetched before either is applied. Fetching waits, and a wait between the
        // two applyTrackList calls would let files of the first load arrive in time.
        const QJsonObject first = trackList(1, 1);
        const QJsonObject second = trackList(1, 2);
        m.applyTrackList(first);
        m.applyTrackList(second); // the episode changed before the first files came
        // Both halves are needed, as either load may finish last: two results for the second
        // episode and two dropped files of the first.
        QVERIFY(QTest::qWaitFor([&] { return loaded.size() + failed.size() >= 2 && dropped.size() >= 2; }, kWaitMs));
        // The track digit is divided away: 10011 / 10 and 10010 / 10 are both 1001, while any
        // track of the second episode gives 1002.
        for (const QList<QVariant> &d : std::as_const(dropped))
            QVERIFY(d.at(0).toLongLong() / 10 == trackId(1, 1, 0) / 10);
        for (const QList<QVariant> &l : std::as_const(loaded))
            QVERIFY(l.at(0).toLongLong() / 10 == trackId(1, 2, 0) / 10);
        // The text names its episode, so a file of the first episode left in the slot would show
        // up here.
        m.showTime(1000);
        QVERIFY2(m.texts().at(0).contains(QStringLiteral("2-قىسىم")), qPrintable(m.texts().at(0)));
    }

    void tracksKeepTheirPlacesWithoutOrWithSharedIds_data()
    {
        // A null value stands for "no id at all". The test turns it into a missing key, not into a
        // key that holds null.
        QTest::addColumn<QJsonValue>("firstId");
        QTest::addColumn<QJsonValue>("secondId");
        QTest::newRow("no ids") << QJsonValue() << QJsonValue();
        QTest::newRow("the same id") << QJsonValue(7) << QJsonValue(7);
    }
    void tracksKeepTheirPlacesWithoutOrWithSharedIds()
    {
        QFETCH(QJsonValue, firstId);
        QFETCH(QJsonValue, secondId);
        // The Uyghur and English files of title 1, episode 1, listed as the service lists them
        // but for the ids.
        const QJsonArray served = trackList(1, 1).value(QStringLiteral("list")).toArray();
        // A failed fetch gives an empty array and stops the test here, before its entries are
        // picked by index.
        QCOMPARE(served.size(), 3);
        QJsonObject first = served.at(0).toObject();
        QJsonObject second = served.at(2).toObject();
        // The served ids go first in both rows of data, so that only the ids under test can be
        // present.
        first.remove(QStringLiteral("id"));
        second.remove(QStringLiteral("id"));
        if (!firstId.isNull())
            first.insert(QStringLiteral("id"), firstId);
        if (!secondId.isNull())
            second.insert(QStringLiteral("id"), secondId);

        PlayerSubtitleModel m;
        QSignalSpy loaded(&m, &PlayerSubtitleModel::trackLoaded);
        QSignalSpy failed(&m, &PlayerSubtitleModel::trackFailed);
        m.applyTrackList(QJsonObject{{QStringLiteral("list"), QJsonArray{first, second}}});
        QVERIFY(settle(m, loaded, failed, 2));
        QCOMPARE(failed.size(), 0);
        // Both files must be held at the same time. A store keyed by id alone would let the second
        // file replace the first when both are 7, and a place would show the wrong text.
        QCOMPARE(m.loadedCount(), 2);
        m.showTime(7000);
        QCOMPARE(m.texts().size(), 2);
        QVERIFY2(m.texts().at(0).contains(QStringLiteral("بۈگۈن")), qPrintable(m.texts().at(0)));
        QVERIFY2(m.texts().at(1).contains(QStringLiteral("weather")), qPrintable(m.texts().at(1)));
    }

    void filesAsText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text"); // the cue at 1 s when shown

        // This cue runs from 0.5 s to 2 s, so the lookup at 1000 ms in the test falls inside it.
        const QByteArray cue = "1\n00:00:00,500 --> 00:00:02,000\n";
        QTest::newRow("UTF-8") << cue + "ياخشىمۇسىز!\n" << true << QStringLiteral("ياخشىمۇسىز!");
        // A Latin-1 byte and a cut-off sequence in an otherwise good file.
        QTest::newRow("a few stray bytes") << cue + "caf\xe9 ok\n\n2\n00:00:03,000 --> 00:00:04,000\nb\xd8\n"
                                           << true << QStringLiteral("caf\ufffd ok");
        // 0xB0 can only continue a UTF-8 sequence, so each of the 200 bytes decodes to a
        // replacement character, against the 32 good characters of the cue's head.
        QTest::newRow("mostly not UTF-8") << cue + QByteArray(200, '\xb0') << false << QString();
        // The length is given because the literal contains zero bytes, and the first would end it
        // otherwise. It is split in two because "\xfe1" would be read as one longer hex escape.
        // The six bytes are the byte order mark, "1" and a line feed.
        QTest::newRow("UTF-16") << QByteArray("\xff\xfe"
                                              "1\0\n\0",
                                              6)
                + cue << false << QString();
    }
    void filesAsText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        // The body as the client's request hands it over: the bytes read as UTF-8.
        const std::optional<QString> file = PlayerSubtitleModel::fileText(QString::fromUtf8(bytes), false);
        // Whether there is a text is settled first, because an empty optional must not be
        // dereferenced for the comparison below.
        QCOMPARE(file.has_value(), shown);
        if (shown)
            QCOMPARE(SubtitleController(parseFromSubRipString(*file)).textFromMilliseconds(1000), text);
        // A body that is not a string, here an object, gives no text either.
        QVERIFY(!PlayerSubtitleModel::fileText(QJsonValue(QJsonObject{}), false));
    }

    void listWithoutTracksOrWithABadEntry()
    {
        PlayerSubtitleModel m;
        m.applyTrackList(QJsonObject{});
        QVERIFY(!m.hasTracks());
        // A wrong type stops the reading: the entries before it are listed, none is loaded.
        QSignalSpy loaded(&m, &PlayerSubtitleModel::trackLoaded);
        // The first entry is well formed, the second has text where the id should be a number. The
        // bad one comes last so that the test can tell "stop there" from "drop the whole list".
        const QJsonArray list{
            QJsonObject{{QStringLiteral("id"), 1}, {QStringLiteral("lang_label"), QStringLiteral("A")}},
            QJsonObject{{QStringLiteral("id"), QStringLiteral("two")}}};
        m.applyTrackList(QJsonObject{{QStringLiteral("list"), list}});
        QCOMPARE(m.subtitleTracks().size(), 1);
        QVERIFY(m.texts().isEmpty());
        QCOMPARE(loaded.size(), 0);
    }

    // The height is 130 for one track plus 48 for each further one, up to 340. Five tracks give
    // 130 + 4 * 48 = 322; six would give 370 and are held at 340, as are nine.
    void languagePageHeight_data()
    {
        QTest::addColumn<int>("tracks");
        QTest::addColumn<double>("height");
        QTest::newRow("one") << 1 << 130.0;
        QTest::newRow("two") << 2 << 178.0;
        QTest::newRow("five") << 5 << 322.0;
        QTest::newRow("six") << 6 << 340.0;
        QTest::newRow("nine") << 9 << 340.0;
    }
    void languagePageHeight()
    {
        QFETCH(int, tracks);
        QFETCH(double, height);
        QJsonArray list;
        for (int i = 1; i <= tracks; ++i) // no "url": nothing is downloaded
            list.append(QJsonObject{{QStringLiteral("id"), i},
                                    {QStringLiteral("is_mt"), 1},
                                    {QStringLiteral("lang_label"), QStringLiteral("L%1").arg(i)}});
        PlayerSubtitleModel m;
        m.applyTrackList(QJsonObject{{QStringLiteral("list"), list}});
        QCOMPARE(m.langPageHeight(), height);
        QCOMPARE(m.defaultLangValue(), QStringLiteral("L1 (ماشىنا تەرجىمە)"));
        // With a single track the second place has nothing to show and gives the word for empty.
        QCOMPARE(m.otherLangValue(), tracks > 1 ? QStringLiteral("L2 (ماشىنا تەرجىمە)") : QStringLiteral("قۇرۇق"));
    }

    void styleDefaultsChoicesAndRestore()
    {
        // Choices stored by an earlier run would hide the defaults, so the stored entry is removed
        // before the first model reads it.
        LocalStore::settings().remove(QStringLiteral("subtitle_setting_data"));
        {
            SubtitleSettingModel s;
            QCOMPARE(s.boxColor(), QColor::fromRgbF(0, 0, 0, 0.75));
            QCOMPARE(s.ugTextColor(), QColor(Qt::white));
            QCOMPARE(s.ugFontSize(), 22.0);
            QCOMPARE(s.fontFamily(), QStringLiteral("Alkatip Basma"));
            QCOMPARE(s.sizeValue(), QStringLiteral("50% ~ 50%"));
            s.setBgColorIndex(8);
            s.setBgOpacityIndex(4);
            s.setUgSizeIndex(8);
            s.setOtherSizeIndex(0);
            s.setOtherColorIndex(11); // textColors runs backwards: bgColors entry 8
            s.setFontIndex(3);
            // Index 8 was set above and has to survive this call: the reopened page still shows
            // 200% and a size of 55.
            s.setUgSizeIndex(9); // outside the list: ignored
        }
        {
            SubtitleSettingModel reopened; // the page opened again reads the store
            QCOMPARE(reopened.bgColorValue(), QStringLiteral("قىزىل"));
            QCOMPARE(reopened.bgOpacityValue(), QStringLiteral("100%"));
            // The other languages' size comes first, the Uyghur one second: index 0 gives 0% and
            // 18, index 8 gives 200% and 55.
            QCOMPARE(reopened.sizeValue(), QStringLiteral("0% ~ 200%"));
            QCOMPARE(reopened.ugFontSize(), 55.0);
            QCOMPARE(reopened.otherFontSize(), 18.0);
            // Index 11 was chosen for the text, and entry 8 of the background colours is expected.
            // As one list mirrors the other, the two indexes add up to 19.
            QCOMPARE(reopened.otherTextColor(), QColor::fromRgba(SubTitleStyle::bgColors().at(8).color));
            QCOMPARE(reopened.fontFamily(), QStringLiteral("Alkatip Talik"));
            reopened.restoreDefaults();
            QCOMPARE(reopened.subtitleStyle(), SubTitleStyle{});
        }
        // Read without a model, after the page is gone: the restored defaults must have reached
        // the store and not just the open page.
        QCOMPARE(Utile::getSubtitleSetting(), SubTitleStyle{});
    }
};

QTEST_MAIN(TestPlayerSubtitleModel)
#include "tst_playersubtitlemodel.moc"
