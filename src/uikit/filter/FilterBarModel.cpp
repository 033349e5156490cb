/*
 * Keeps the chosen chip id of each row in one map from row key to id. New rows, items, parameters
 * and taps all write into that map, and rows still without an entry are filled with −1. Selections
 * made from code emit only selectionChanged; a tap also emits changed, so a listener to changed
 * hears the user's choices alone.
 */
#include "FilterBarModel.h"

#include "core/RouteLogic.h"

namespace tamrix {

namespace {

const QString kId = QStringLiteral("id");
const QString kType = QStringLiteral("type");
const QString kIsAll = QStringLiteral("is_all");

// An integer field of a chip; none when it is missing or not a number.
std::optional<qint64> intField(const QVariantMap &item, const QString &key)
{
    const QVariant v = item.value(key);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    // Text that reads as a whole number, such as "12", passes too; "abc" gives none.
    const qint64 n = v.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

FilterBarModel::FilterBarModel(QObject *parent) : QObject(parent)
{
}

QString FilterBarModel::rowKey(const QVariantMap &item)
{
    return QStringLiteral("tag_type_") + QString::number(intField(item, kType).value_or(0));
}

void FilterBarModel::setRows(const QVariantList &rows)
{
    m_rows = rows;
    // Before rowsChanged, so chips built on that signal already find their row's selection.
    fillMissingRows();
    Q_EMIT rowsChanged();
}

void FilterBarModel::fillMissingRows()
{
    bool filled = false;
    for (const QVariant &row : std::as_const(m_rows)) {
        const QVariantList chips = row.toList();
        if (chips.isEmpty())
            continue;
        // The first chip speaks for its row, since the chips of a row share one key.
        const QString key = keyOf(chips.first().toMap());
        if (!m_selection.contains(key)) {
            m_selection.insert(key, allSelected);
            filled = true;
        }
    }
    if (filled)
        Q_EMIT selectionChanged();
}

void FilterBarModel::selectItems(const QVariantList &items)
{
    for (const QVariant &v : items) {
        const QVariantMap item = v.toMap();
        m_selection.insert(keyOf(item), intField(item, kId).value_or(allSelected));
    }
    fillMissingRows();
    Q_EMIT selectionChanged();
}

void FilterBarModel::selectFromParams(const QVariantMap &params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (!it.key().contains(QLatin1String("tag_type_")))
            continue;
        const auto value = RouteLogic::decimalInteger(it.value().toString());
        // The map iterates in key order: a bad value under "tag_type_2" also drops "tag_type_3",
        // while "tag_type_1" is already taken.
        if (!value)
            break;
        m_selection.insert(it.key(), *value);
    }
    fillMissingRows();
    Q_EMIT selectionChanged();
}

bool FilterBarModel::checkSelect(const QVariantMap &item) const
{
    const QVariant chosen = m_selection.value(keyOf(item));
    if (!chosen.isValid())
        return false;
    const qint64 value = chosen.toLongLong();
    if (const auto id = intField(item, kId); id && *id == value)
        return true;
    // With −1 stored, a chip with id 5 and is_all 1 fails the id test above but counts as chosen
    // here.
    return value == allSelected && intField(item, kIsAll).value_or(0) == 1;
}

void FilterBarModel::tap(const QVariantMap &item)
{
    // is_all wins over the id: a chip with id 7 and is_all 1 stores −1, without is_all it stores
    // 7.
    const qint64 value =
        intField(item, kIsAll).value_or(0) == 1 ? allSelected : intField(item, kId).value_or(allSelected);
    m_selection.insert(keyOf(item), value);
    Q_EMIT selectionChanged();
    Q_EMIT changed(m_selection);
}

} // namespace tamrix
