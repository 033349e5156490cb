/*
 * Turns the loosely typed values a card receives into tags, picture addresses, sizes and route
 * arguments. The functions keep no state; those taking optional values share one test for absence,
 * so a 0 or false that was passed still counts as present.
 */
#include "CardRules.h"

#include "core/UtileLinks.h"

#include <QtGlobal>

namespace tamrix {

namespace {

bool given(const QVariant &v)
{
    return v.isValid() && !v.isNull();
}

} // namespace

QStringList CardRules::firstTags(const QVariant &tags)
{
    if (!given(tags))
        return {};
    return tags.toStringList().mid(0, 3);
}

QString CardRules::posterSrc(const QString &barePath)
{
    return barePath.isEmpty() ? QString() : barePath + QStringLiteral("?w=300");
}

QString CardRules::labelSrc(const QString &labels)
{
    return labels.isEmpty() ? QString() : Utile::getMovieLableUrl(labels);
}

qreal CardRules::labelSide(qreal cardWidth)
{
    // Cards narrower than about 133 get the fixed 40: a width of 100 would give only 30.
    return qMax(0.3 * cardWidth, 40.0);
}

bool CardRules::fixtLabelShown(const QString &labels, bool hasConfig, const QVariant &configV)
{
    // The type test matters because a missing value also converts to false and would otherwise
    // show the label.
    return !labels.isEmpty() && hasConfig && configV.typeId() == QMetaType::Bool && !configV.toBool();
}

bool CardRules::progressShown(const QVariant &progress)
{
    return given(progress);
}

qreal CardRules::progressFill(const QVariant &progress)
{
    // 45 fills 0.45 of the bar; 130 is held at 1.
    return given(progress) ? qBound(0.0, progress.toDouble() / 100.0, 1.0) : 0.0;
}

QVariantMap CardRules::detailArgs(const QVariant &isToplam, const QVariant &setIndex, const QVariant &curSec)
{
    QVariantMap out;
    if (given(isToplam))
        out.insert(QStringLiteral("isToplam"), isToplam.toLongLong());
    if (given(setIndex))
        out.insert(QStringLiteral("setIndex"), setIndex.toLongLong());
    if (given(curSec))
        out.insert(QStringLiteral("curSec"), curSec.toLongLong());
    return out;
}

} // namespace tamrix
