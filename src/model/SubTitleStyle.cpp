/*
 * Supplies the fixed lists a subtitle style chooses from and converts the style's indexes to and
 * from stored JSON. Both directions walk the same table, kFields, which ties a key to a member and
 * to the number of options it may select. What is stored is a position, not a colour, size or
 * font, so reordering a list changes the look of styles already saved.
 */
#include "model/SubTitleStyle.h"

#include "model/JsonMap.h"
#include "model/JsonRead.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace tamrix {

namespace {
// One row of the table: the stored key, the member it fills through a pointer to member, and the
// length of the list that member indexes.
struct Field
{
    const char *key;
    int SubTitleStyle::*member;
    int optionCount;
};

// The counts are kept by hand and must equal the lengths of the lists below: 20 colours, 5
// opacities, 9 sizes, 5 fonts. An index without a row here is neither saved nor loaded, and a
// renamed key makes stored styles fall back to the default for it.
constexpr Field kFields[] = {
    {"bgColorIndex", &SubTitleStyle::bgColorIndex, 20},
    {"bgOpacityIndex", &SubTitleStyle::bgOpacityIndex, 5},
    {"ugSizeIndex", &SubTitleStyle::ugSizeIndex, 9},
    {"otherSizeIndex", &SubTitleStyle::otherSizeIndex, 9},
    {"fontIndex", &SubTitleStyle::fontIndex, 5},
    {"ugColorIndex", &SubTitleStyle::ugColorIndex, 20},
    {"otherColorIndex", &SubTitleStyle::otherColorIndex, 20},
};
} // namespace

// The labels are not a scale for the values: "100%" is 26 but "200%" is 55. Look the value up by
// index instead of computing it.
const QList<SizeItem> &SubTitleStyle::sizes()
{
    static const QList<SizeItem> list{
        {QStringLiteral("0%"), 18},   {QStringLiteral("25%"), 20},  {QStringLiteral("50%"), 22},
        {QStringLiteral("75%"), 24},  {QStringLiteral("100%"), 26}, {QStringLiteral("125%"), 30},
        {QStringLiteral("150%"), 32}, {QStringLiteral("180%"), 40}, {QStringLiteral("200%"), 55},
    };
    return list;
}

const QList<SizeItem> &SubTitleStyle::opacities()
{
    static const QList<SizeItem> list{
        {QStringLiteral("0%"), 0},     {QStringLiteral("25%"), 0.25}, {QStringLiteral("50%"), 0.5},
        {QStringLiteral("75%"), 0.75}, {QStringLiteral("100%"), 1.0},
    };
    return list;
}

const QList<ColorItem> &SubTitleStyle::bgColors()
{
    const QString white = QStringLiteral("ئاق");
    const QString grey = QStringLiteral("قوڭۇر");
    const QString red = QStringLiteral("قىزىل");
    const QString yellow = QStringLiteral("سېرىق");
    const QString blue = QStringLiteral("كۆك");
    const QString purple = QStringLiteral("سۆسۈن");
    // Several shades share one label, so only the index identifies a colour.
    static const QList<ColorItem> list{
        {0xFFFFFFFF, white},  {0xFFF2F2F7, white},  {0xFFE5E5EA, white},  {0xFFD1D1D6, white},
        {0xFFC7C7CC, grey},   {0xFFAEAEB2, grey},   {0xFF8E8E93, grey},   {0xFF000000, QStringLiteral("قارا")},
        {0xFFFF453A, red},    {0xFFFF9F0A, yellow}, {0xFFFFD60A, yellow}, {0xFF30D158, QStringLiteral("يېشىل")},
        {0xFF63E6E2, blue},   {0xFF40CBE0, blue},   {0xFF64D2FF, blue},   {0xFF0A84FF, blue},
        {0xFF5E5CE6, purple}, {0xFFBF5AF2, purple}, {0xFFFF375F, red},    {0xFFAC8E68, yellow},
    };
    return list;
}

// Text index i is background index 19 - i. The default text index 19 is therefore 0xFFFFFFFF, the
// first background colour, while the default background index 7 is 0xFF000000.
const QList<ColorItem> &SubTitleStyle::textColors()
{
    static const QList<ColorItem> list = [] {
        // Reverses a copy, as bgColors hands out a reference to the list everyone shares.
        QList<ColorItem> out = bgColors();
        std::reverse(out.begin(), out.end());
        return out;
    }();
    return list;
}

const QList<FontItem> &SubTitleStyle::fonts()
{
    // Each label names the family it selects. The first two families stay at their places so a
    // stored index keeps choosing the same face.
    static const QList<FontItem> list{
        {QStringLiteral("ئەلكاتىپ باسما"), QStringLiteral("Alkatip Basma")},
        {QStringLiteral("ئەلكاتىپ Zomri"), QStringLiteral("Alkatip Zomri")},
        {QStringLiteral("ئەلكاتىپ گېزىت"), QStringLiteral("Alkatip Gezit")},
        {QStringLiteral("ئەلكاتىپ تالىق"), QStringLiteral("Alkatip Talik")},
        {QStringLiteral("ئەلكاتىپ ئوسمانىيە"), QStringLiteral("Alkatip Osmaniy")},
    };
    return list;
}

QByteArray SubTitleStyle::toStoredText() const
{
    JsonMap map;
    for (const Field &f : kFields)
        map.insert(QLatin1String(f.key), this->*f.member);
    return map.toCompactJson();
}

// Text that does not parse, or parses to an array, gives nothing. For an object with fontIndex 4
// and bgColorIndex 20, the font becomes 4 and the background stays at 7, because 20 is past the
// last colour.
std::optional<SubTitleStyle> SubTitleStyle::fromStoredText(const QByteArray &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    SubTitleStyle style;
    for (const Field &f : kFields) {
        // An index outside its list would crash the panels that look it up.
        const std::optional<qint64> v = json::readInt(o, QLatin1String(f.key));
        // The range is tested on the 64-bit value before narrowing; 4294967297 cut to an int first
        // could pass as 1.
        if (v && *v >= 0 && *v < f.optionCount)
            style.*f.member = int(*v);
    }
    return style;
}

} // namespace tamrix
