/*
 * The style is held as indexes into the option tables of SubTitleStyle, and the getters look up
 * the family, size, colour or label afresh at every read. A choice changes one index through
 * choose, a restore replaces them all, and both end in store, which saves the whole style and then
 * emits styleChanged so that bindings read again.
 */
#include "SubtitleSettingModel.h"

#include "core/UtileStore.h"

namespace tamrix {

namespace {

// The items become maps because QML can read a map's keys as properties.
QVariantList sizeList(const QList<SizeItem> &items)
{
    QVariantList out;
    for (const SizeItem &s : items)
        out.append(QVariantMap{{QStringLiteral("label"), s.label}, {QStringLiteral("value"), s.value}});
    return out;
}

QVariantList colorList(const QList<ColorItem> &items)
{
    QVariantList out;
    // fromRgba keeps the alpha held in the number; building a QColor straight from it would make
    // the colour opaque.
    for (const ColorItem &c : items)
        out.append(
            QVariantMap{{QStringLiteral("color"), QColor::fromRgba(c.color)}, {QStringLiteral("label"), c.label}});
    return out;
}

} // namespace

SubtitleSettingModel::SubtitleSettingModel(QObject *parent) : QObject(parent), m_style(Utile::getSubtitleSetting())
{
}

void SubtitleSettingModel::setSettingPage(int page)
{
    // Pages run from 0 to 6; anything else leaves the current page open, and no signal is sent.
    if (page == m_settingPage || page < 0 || page > 6)
        return;
    m_settingPage = page;
    Q_EMIT settingPageChanged();
}

void SubtitleSettingModel::choose(int SubTitleStyle::*member, int index, int count)
{
    // The getters use the index with at(), which needs one inside the table, so a bad index is
    // dropped here before it reaches the style or the store. Choosing the current index again
    // still stores and signals.
    if (index < 0 || index >= count)
        return;
    m_style.*member = index;
    store();
}

void SubtitleSettingModel::restoreDefaults()
{
    // A default-built style holds the default of every field, so the restore covers them all in
    // one step.
    m_style = SubTitleStyle{};
    store();
}

void SubtitleSettingModel::store()
{
    Utile::setSubtitleSetting(m_style);
    Q_EMIT styleChanged();
}

QString SubtitleSettingModel::fontFamily() const
{
    return SubTitleStyle::fonts().at(m_style.fontIndex).family;
}

double SubtitleSettingModel::ugFontSize() const
{
    return SubTitleStyle::sizes().at(m_style.ugSizeIndex).value;
}

double SubtitleSettingModel::otherFontSize() const
{
    return SubTitleStyle::sizes().at(m_style.otherSizeIndex).value;
}

QColor SubtitleSettingModel::ugTextColor() const
{
    return QColor::fromRgba(SubTitleStyle::textColors().at(m_style.ugColorIndex).color);
}

QColor SubtitleSettingModel::otherTextColor() const
{
    return QColor::fromRgba(SubTitleStyle::textColors().at(m_style.otherColorIndex).color);
}

QColor SubtitleSettingModel::boxColor() const
{
    QColor c = QColor::fromRgba(SubTitleStyle::bgColors().at(m_style.bgColorIndex).color);
    // The opacity replaces whatever alpha the table colour has: with 0.5 the box is half
    // transparent for every colour.
    c.setAlphaF(float(SubTitleStyle::opacities().at(m_style.bgOpacityIndex).value));
    return c;
}

QString SubtitleSettingModel::fontValue() const
{
    return SubTitleStyle::fonts().at(m_style.fontIndex).label;
}

QString SubtitleSettingModel::colorValue() const
{
    // The other languages' colour comes first and the ug colour second; sizeValue keeps the same
    // order.
    return SubTitleStyle::textColors().at(m_style.otherColorIndex).label + QStringLiteral(" ~ ")
        + SubTitleStyle::textColors().at(m_style.ugColorIndex).label;
}

QString SubtitleSettingModel::sizeValue() const
{
    return SubTitleStyle::sizes().at(m_style.otherSizeIndex).label + QStringLiteral(" ~ ")
        + SubTitleStyle::sizes().at(m_style.ugSizeIndex).label;
}

QString SubtitleSettingModel::bgColorValue() const
{
    return SubTitleStyle::bgColors().at(m_style.bgColorIndex).label;
}

QString SubtitleSettingModel::bgOpacityValue() const
{
    return SubTitleStyle::opacities().at(m_style.bgOpacityIndex).label;
}

QVariantList SubtitleSettingModel::sizes()
{
    return sizeList(SubTitleStyle::sizes());
}

QVariantList SubtitleSettingModel::opacities()
{
    return sizeList(SubTitleStyle::opacities());
}

QVariantList SubtitleSettingModel::bgColors()
{
    return colorList(SubTitleStyle::bgColors());
}

QVariantList SubtitleSettingModel::textColors()
{
    return colorList(SubTitleStyle::textColors());
}

QVariantList SubtitleSettingModel::fonts()
{
    QVariantList out;
    for (const FontItem &f : SubTitleStyle::fonts())
        out.append(QVariantMap{{QStringLiteral("label"), f.label}, {QStringLiteral("family"), f.family}});
    return out;
}

} // namespace tamrix
