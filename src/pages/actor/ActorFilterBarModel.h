#pragma once

#include "filter/FilterBarModel.h"

namespace tamrix {

// The actor list's chip bar: the categories bar's rules, with rows named by the text "key"
// the server gives each row instead of a type number.
class ActorFilterBarModel : public FilterBarModel
{
    Q_OBJECT
    QML_ELEMENT
    // The server's rows: maps with "key" and "data" (the chips).
    Q_PROPERTY(QVariantList filters READ filters WRITE setFilters NOTIFY filtersChanged)

public:
    explicit ActorFilterBarModel(QObject *parent = nullptr);

    [[nodiscard]] QVariantList filters() const { return m_filters; }
    void setFilters(const QVariantList &filters);

Q_SIGNALS:
    void filtersChanged();

protected:
    [[nodiscard]] QString keyOf(const QVariantMap &item) const override;

private:
    QVariantList m_filters;
};

} // namespace tamrix
