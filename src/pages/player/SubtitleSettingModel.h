/*
 * Offers one subtitle style to QML in three forms: indexes that can be written, values to draw
 * with and labels to show. All three are derived from m_style and share styleChanged, so a single
 * choice refreshes every binding, including those whose own index did not move. The page number is
 * separate state with its own signal and is not stored with the style. The option lists do not
 * depend on the style at all.
 */
#pragma once

#include "model/SubTitleStyle.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

namespace tamrix {

// The subtitle panel's pages and the user's subtitle style. The style is read from the
// store when the page opens and stored again at every choice.
class SubtitleSettingModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // 0 home, 1 languages, 2 style, 3 background, 4 text size, 5 text colour, 6 font.
    Q_PROPERTY(int settingPage READ settingPage WRITE setSettingPage NOTIFY settingPageChanged)

    Q_PROPERTY(int bgColorIndex READ bgColorIndex WRITE setBgColorIndex NOTIFY styleChanged)
    Q_PROPERTY(int bgOpacityIndex READ bgOpacityIndex WRITE setBgOpacityIndex NOTIFY styleChanged)
    Q_PROPERTY(int ugSizeIndex READ ugSizeIndex WRITE setUgSizeIndex NOTIFY styleChanged)
    Q_PROPERTY(int otherSizeIndex READ otherSizeIndex WRITE setOtherSizeIndex NOTIFY styleChanged)
    Q_PROPERTY(int fontIndex READ fontIndex WRITE setFontIndex NOTIFY styleChanged)
    Q_PROPERTY(int ugColorIndex READ ugColorIndex WRITE setUgColorIndex NOTIFY styleChanged)
    Q_PROPERTY(int otherColorIndex READ otherColorIndex WRITE setOtherColorIndex NOTIFY styleChanged)

    // What the layer draws with.
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY styleChanged)
    Q_PROPERTY(double ugFontSize READ ugFontSize NOTIFY styleChanged)
    Q_PROPERTY(double otherFontSize READ otherFontSize NOTIFY styleChanged)
    Q_PROPERTY(QColor ugTextColor READ ugTextColor NOTIFY styleChanged)
    Q_PROPERTY(QColor otherTextColor READ otherTextColor NOTIFY styleChanged)
    // The box colour with its opacity.
    Q_PROPERTY(QColor boxColor READ boxColor NOTIFY styleChanged)

    // The style page's values.
    Q_PROPERTY(QString fontValue READ fontValue NOTIFY styleChanged)
    Q_PROPERTY(QString colorValue READ colorValue NOTIFY styleChanged)
    Q_PROPERTY(QString sizeValue READ sizeValue NOTIFY styleChanged)
    Q_PROPERTY(QString bgColorValue READ bgColorValue NOTIFY styleChanged)
    Q_PROPERTY(QString bgOpacityValue READ bgOpacityValue NOTIFY styleChanged)

    // The option lists: {label} for sizes and opacities, {color, label} for colours,
    // {label, family} for fonts.
    Q_PROPERTY(QVariantList sizes READ sizes CONSTANT)
    Q_PROPERTY(QVariantList opacities READ opacities CONSTANT)
    Q_PROPERTY(QVariantList bgColors READ bgColors CONSTANT)
    Q_PROPERTY(QVariantList textColors READ textColors CONSTANT)
    Q_PROPERTY(QVariantList fonts READ fonts CONSTANT)

public:
    explicit SubtitleSettingModel(QObject *parent = nullptr);

    [[nodiscard]] int settingPage() const { return m_settingPage; }
    void setSettingPage(int page);
    // The reference shows the live style: it follows later choices and is valid only as long as
    // this object.
    [[nodiscard]] const SubTitleStyle &subtitleStyle() const { return m_style; }

    // Each index counts from 0 in its option list. The two size indexes share one list, sizes, and
    // the two text colour indexes share textColors.
    [[nodiscard]] int bgColorIndex() const { return m_style.bgColorIndex; }
    [[nodiscard]] int bgOpacityIndex() const { return m_style.bgOpacityIndex; }
    [[nodiscard]] int ugSizeIndex() const { return m_style.ugSizeIndex; }
    [[nodiscard]] int otherSizeIndex() const { return m_style.otherSizeIndex; }
    [[nodiscard]] int fontIndex() const { return m_style.fontIndex; }
    [[nodiscard]] int ugColorIndex() const { return m_style.ugColorIndex; }
    [[nodiscard]] int otherColorIndex() const { return m_style.otherColorIndex; }
    // The last argument of choose is the number of options, here allowing 0 to 19. It has to agree
    // with the length of the matching SubTitleStyle list: if the list grew, the new options would
    // be refused here, and if it shrank, an accepted index could fall outside it in the getters.
    void setBgColorIndex(int i) { choose(&SubTitleStyle::bgColorIndex, i, 20); }
    void setBgOpacityIndex(int i) { choose(&SubTitleStyle::bgOpacityIndex, i, 5); }
    // Both size setters pass the same count because they choose from the same list; change the two
    // together. The same goes for the two text colour setters below.
    void setUgSizeIndex(int i) { choose(&SubTitleStyle::ugSizeIndex, i, 9); }
    void setOtherSizeIndex(int i) { choose(&SubTitleStyle::otherSizeIndex, i, 9); }
    void setFontIndex(int i) { choose(&SubTitleStyle::fontIndex, i, 5); }
    void setUgColorIndex(int i) { choose(&SubTitleStyle::ugColorIndex, i, 20); }
    void setOtherColorIndex(int i) { choose(&SubTitleStyle::otherColorIndex, i, 20); }

    // Nothing derived is kept: each call looks its value up from the current index, so there is no
    // copy to bring up to date after a choice.
    [[nodiscard]] QString fontFamily() const;
    [[nodiscard]] double ugFontSize() const;
    [[nodiscard]] double otherFontSize() const;
    [[nodiscard]] QColor ugTextColor() const;
    [[nodiscard]] QColor otherTextColor() const;
    // Depends on two indexes, the box colour and its opacity, so a change to either one changes
    // the result.
    [[nodiscard]] QColor boxColor() const;

    // These return the labels of the chosen options; colorValue and sizeValue join two of them
    // with " ~ ".
    [[nodiscard]] QString fontValue() const;
    [[nodiscard]] QString colorValue() const;
    [[nodiscard]] QString sizeValue() const;
    [[nodiscard]] QString bgColorValue() const;
    [[nodiscard]] QString bgOpacityValue() const;

    // The lists are the same for every instance and are declared CONSTANT, so QML is never told of
    // a change: their content must stay fixed while the program runs.
    [[nodiscard]] static QVariantList sizes();
    [[nodiscard]] static QVariantList opacities();
    [[nodiscard]] static QVariantList bgColors();
    [[nodiscard]] static QVariantList textColors();
    [[nodiscard]] static QVariantList fonts();

    // "ھەئە" in the restore bubble: the defaults, stored.
    Q_INVOKABLE void restoreDefaults();

Q_SIGNALS:
    void settingPageChanged();
    // Sent after the style has been handed to the store, both for a single choice and for a
    // restore.
    void styleChanged();

private:
    // The pointer to member names the index to write, which lets all seven setters share one range
    // check and one way into the store.
    void choose(int SubTitleStyle::*member, int index, int count);
    // Saves m_style whole, so callers must change it first.
    void store();

    int m_settingPage = 0;
    SubTitleStyle m_style;
};

} // namespace tamrix
