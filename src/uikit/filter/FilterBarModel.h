#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>

namespace tamrix {

// The selection of a chip bar: one chosen chip per row, keyed "tag_type_<row type>", −1 for
// the row's "all" chip. Both the type bar and the tag bar keep theirs in one of these.
class FilterBarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Rows of chips, each chip a map with "id", "name", "type" and "is_all".
    Q_PROPERTY(QVariantList rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(QVariantMap selection READ selection NOTIFY selectionChanged)

public:
    static constexpr qint64 allSelected = -1;

    explicit FilterBarModel(QObject *parent = nullptr);

    [[nodiscard]] QVariantList rows() const { return m_rows; }
    // Rows without a selection get −1, so their "all" chip shows as chosen.
    void setRows(const QVariantList &rows);
    [[nodiscard]] QVariantMap selection() const { return m_selection; }

    // The type bar: each item selects its own row.
    Q_INVOKABLE void selectItems(const QVariantList &items);
    // The tag bar: keys containing "tag_type_" with decimal values, up to the first value that is not.
    Q_INVOKABLE void selectFromParams(const QVariantMap &params);
    Q_INVOKABLE bool checkSelect(const QVariantMap &item) const;
    // A chip was tapped: its row now selects it, and the whole selection goes out in `changed`.
    Q_INVOKABLE void tap(const QVariantMap &item);

    [[nodiscard]] static QString rowKey(const QVariantMap &item);

Q_SIGNALS:
    void rowsChanged();
    void selectionChanged();
    void changed(const QVariantMap &selection);

protected:
    // The selection key of a chip's row; the actor bar names its rows by text instead.
    [[nodiscard]] virtual QString keyOf(const QVariantMap &item) const { return rowKey(item); }

private:
    void fillMissingRows();

    QVariantList m_rows;
    QVariantMap m_selection;
};

} // namespace tamrix
