// The two chip bars drawn offscreen: which chip shows as chosen at the start and after a
// tap, and what the bar hands its owner.
#include "UiTestSupport.h"

#include <QQmlEngine>
#include <QTest>

using namespace tamrix;

namespace {

// Two rows of the tag bar as the service sends them, and the fixed type row.
const QByteArray kRows = R"([
    [{"id": 0, "name": "بارلىق ژانىر", "type": 1, "is_all": 1}, {"id": 11, "name": "ھەرىكەت", "type": 1, "is_all": 0},
     {"id": 12, "name": "كومېدىيە", "type": 1, "is_all": 0}],
    [{"id": 0, "name": "بارلىق رايون", "type": 2, "is_all": 1}, {"id": 21, "name": "جۇڭگو", "type": 2, "is_all": 0}]
])";

// A copy of what a chip shows, so a result stays valid even if the bar replaces its chip items
// after a tap.
struct Chip
{
    QString text;
    bool selected;
};

// Keeps the order in which itemsNamed finds the chips. The expected lists rely on it: chips of the
// first row come before those of the second.
QList<Chip> chipsOf(QQuickItem *bar)
{
    QList<Chip> out;
    for (QQuickItem *chip : test::itemsNamed(bar, QStringLiteral("chip")))
        out << Chip{test::findItem(chip, QStringLiteral("chipText"))->property("text").toString(),
                    chip->property("selected").toBool()};
    return out;
}

// The texts of the chips drawn as chosen.
QStringList chosen(QQuickItem *bar)
{
    // Every selected chip adds an entry, so a row with two chosen chips, or with none, gives a
    // list of the wrong length and fails the comparison.
    QStringList out;
    for (const Chip &c : chipsOf(bar))
        if (c.selected)
            out << c.text;
    return out;
}

// Returns the live item, matched on its exact text, or null when no chip has it; the tests check
// for null before they take its size to aim the click.
QQuickItem *chipWithText(QQuickItem *bar, const QString &text)
{
    for (QQuickItem *chip : test::itemsNamed(bar, QStringLiteral("chip")))
        if (test::findItem(chip, QStringLiteral("chipText"))->property("text").toString() == text)
            return chip;
    return nullptr;
}

} // namespace

// No service is involved: the tag rows come from kRows and the type row from FilterPageModel. Each
// data row builds its own engine, declared before the window so that the window is destroyed
// first.
class TestFilterBars : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // `handed` has one key per row, built from the row's type, and carries the chosen chip's id.
    // An all chip has id 0 in the data but is handed over as -1.
    void tagBarSelection_data()
    {
        QTest::addColumn<QByteArray>("params");
        QTest::addColumn<QStringList>("chosenAtStart");
        QTest::addColumn<QString>("tap");
        QTest::addColumn<QStringList>("chosenAfter");
        QTest::addColumn<QVariantMap>("handed");

        // Tapping the chip with id 21 in the type 2 row changes that row only, yet the bar hands
        // over both: -1 for the untouched first row and 21 for the second.
        QTest::newRow("nothing chosen: every row on its all chip")
            << QByteArray("({})") << QStringList{"بارلىق ژانىر", "بارلىق رايون"} << QStringLiteral("جۇڭگو")
            << QStringList{"بارلىق ژانىر", "جۇڭگو"} << QVariantMap{{"tag_type_1", -1}, {"tag_type_2", 21}};
        // The params hold strings, so "12" has to match the numeric id 12. m_type belongs to no
        // row and must not turn up in what is handed over. Tapping the all chip then takes
        // tag_type_1 from 12 to -1.
        QTest::newRow("a link's tag, then back to all")
            << QByteArray("({m_type: \"2\", tag_type_1: \"12\"})") << QStringList{"كومېدىيە", "بارلىق رايون"}
            << QStringLiteral("بارلىق ژانىر") << QStringList{"بارلىق ژانىر", "بارلىق رايون"}
            << QVariantMap{{"tag_type_1", -1}, {"tag_type_2", -1}};
        // The "x" also keeps the valid "21" after it from being applied, so both rows start on
        // their all chips. Tapping id 11 then gives 11 for the first row and still -1, not 21, for
        // the second.
        QTest::newRow("a value that is not a number stops the pass")
            << QByteArray("({tag_type_1: \"x\", tag_type_2: \"21\"})") << QStringList{"بارلىق ژانىر", "بارلىق رايون"}
            << QStringLiteral("ھەرىكەت") << QStringList{"ھەرىكەت", "بارلىق رايون"}
            << QVariantMap{{"tag_type_1", 11}, {"tag_type_2", -1}};
    }
    void tagBarSelection()
    {
        // The values are wrapped in parentheses so that QML reads the braces as an object and not
        // as a block of statements.
        QFETCH(QByteArray, params);
        QFETCH(QStringList, chosenAtStart);
        QFETCH(QString, tap);
        QFETCH(QStringList, chosenAfter);
        QFETCH(QVariantMap, handed);

        QQmlEngine engine;
        test::addUiImportPath(engine);
        auto window =
            test::showInWindow(engine,
                               "FilterBarV2 { id: bar; property var handed: null; objectName: \"bar\"; width: 800; "
                               "params: "
                                   + params + "; rows: " + kRows + "; onChange: function(s) { bar.handed = s } }",
                               {800, 200});
        QVERIFY(window);
        QQuickItem *bar = test::findItem(window->contentItem(), QStringLiteral("bar"));
        QVERIFY(bar);
        QCOMPARE(chosen(bar), chosenAtStart);

        QQuickItem *chip = chipWithText(bar, tap);
        QVERIFY(chip);
        // mouseClick expects window coordinates, so the chip's centre is mapped from its own
        // coordinates to the scene first.
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          chip->mapToScene({chip->width() / 2, chip->height() / 2}).toPoint());
        QTRY_COMPARE(chosen(bar), chosenAfter);
        // Not waited for: by the time the new selection is visible, the owner must already have
        // been given the matching values.
        QCOMPARE(bar->property("handed").toMap(), handed);
        // Chosen chips are green with white text, the rest dark with grey text.
        for (QQuickItem *c : test::itemsNamed(bar, QStringLiteral("chip"))) {
            const bool sel = c->property("selected").toBool();
            QCOMPARE(c->property("color").value<QColor>(), sel ? QColor("#2EC121") : QColor("#2C2C2E"));
            QCOMPARE(test::findItem(c, QStringLiteral("chipText"))->property("color").value<QColor>(),
                     sel ? QColor("white") : QColor("#797775"));
        }
    }

    // `initial` is a QML expression over the model's rows, so a case can start from a real chip:
    // [rows[0][2]] is the third chip of the only row used.
    void typeBarSelection_data()
    {
        QTest::addColumn<QByteArray>("initial");
        QTest::addColumn<QString>("chosenAtStart");
        QTest::addColumn<QString>("tap");
        QTest::addColumn<int>("handedType");

        // Tapping the chip that is already chosen must still hand over a value, and that value is
        // -1 rather than the chip's id 0.
        QTest::newRow("all chip with id 0, tapped: -1")
            << QByteArray("[rows[0][0]]") << QStringLiteral("بارلىق") << QStringLiteral("بارلىق") << -1;
        QTest::newRow("a type, then another")
            << QByteArray("[rows[0][2]]") << QStringLiteral("تىياتىر") << QStringLiteral("كىنو") << 1;
        // An empty start list falls back to the all chip, and a tap still works from there,
        // handing over 4.
        QTest::newRow("no chip for the type: all shows")
            << QByteArray("[]") << QStringLiteral("بارلىق") << QStringLiteral("دوڭمەن") << 4;
    }
    void typeBarSelection()
    {
        QFETCH(QByteArray, initial);
        QFETCH(QString, chosenAtStart);
        QFETCH(QString, tap);
        QFETCH(int, handedType);

        QQmlEngine engine;
        test::addUiImportPath(engine);
        // The rows belong to a separate model object, so the expression is rewritten before use:
        // [rows[0][2]] becomes [page.typeRows[0][2]].
        auto window = test::showInWindow(engine,
                                         "FilterPageModel { id: page }\n"
                                         "FilterBar { id: bar; property var handed: null; objectName: \"bar\"; "
                                         "width: 800; rows: page.typeRows; "
                                         "initialItems: "
                                             + QByteArray(initial).replace("rows", "page.typeRows")
                                             + "; onChange: function(s) { bar.handed = s } }",
                                         {800, 100});
        QVERIFY(window);
        QQuickItem *bar = test::findItem(window->contentItem(), QStringLiteral("bar"));
        QVERIFY(bar);
        QCOMPARE(chosen(bar), QStringList{chosenAtStart});
        QQuickItem *chip = chipWithText(bar, tap);
        QVERIFY(chip);
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          chip->mapToScene({chip->width() / 2, chip->height() / 2}).toPoint());
        // Waits on the handed value because, in the first case, the selection is the same before
        // and after the tap. A missing key would read as 0, which no case expects, so it cannot
        // pass as an answer.
        QTRY_COMPARE(bar->property("handed").toMap().value("tag_type_99").toInt(), handedType);
        QCOMPARE(chosen(bar), QStringList{tap});
    }
};

QTEST_MAIN(TestFilterBars)
#include "tst_filterbars.moc"
