#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace tamrix {

// What the title cards show and where a click on one leads.
class CardRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit CardRules(QObject *parent = nullptr) : QObject(parent) {}

    // At most the first three tag texts; none for a missing list.
    Q_INVOKABLE static QStringList firstTags(const QVariant &tags);
    // A bare picture path at poster width; nothing to load for an empty path.
    Q_INVOKABLE static QString posterSrc(const QString &barePath);
    // The label picture of a labels key; nothing for an empty key.
    Q_INVOKABLE static QString labelSrc(const QString &labels);
    // The poster card's label square: a third of the card, at least 40.
    Q_INVOKABLE static qreal labelSide(qreal cardWidth);
    // The cell card shows its label only once the configuration is here and says V false.
    Q_INVOKABLE static bool fixtLabelShown(const QString &labels, bool hasConfig, const QVariant &configV);
    // A progress bar only when a progress was given (0 included).
    Q_INVOKABLE static bool progressShown(const QVariant &progress);
    // Percent to a 0..1 fill.
    Q_INVOKABLE static qreal progressFill(const QVariant &progress);
    // The named values of the detail route, each only when given.
    Q_INVOKABLE static QVariantMap detailArgs(const QVariant &isToplam, const QVariant &setIndex = {},
                                              const QVariant &curSec = {});
};

} // namespace tamrix
