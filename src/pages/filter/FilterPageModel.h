#pragma once

#include "model/FilterDataModel.h"
#include "paging/PagedList.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace tamrix {

class FilterTitlesModel;

// The categories page: the type and the tag selection, the request they make, and the grid
// of titles that grows page by page.
class FilterPageModel : public PagedList
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("filter/FilterTitlesModel.h")
    // The link parameters the page opens with; taken once, before the first load.
    Q_PROPERTY(QVariantMap openParams READ openParams WRITE setOpenParams NOTIFY openParamsChanged)
    Q_PROPERTY(QVariantList typeRows READ typeRows CONSTANT)
    // The type chip chosen at opening (none when the type has no chip).
    Q_PROPERTY(QVariantList typeInitialItems READ typeInitialItems NOTIFY openParamsChanged)
    Q_PROPERTY(QVariantList tagRows READ tagRows NOTIFY tagRowsChanged)
    Q_PROPERTY(int headerHeight READ headerHeight NOTIFY tagRowsChanged)
    Q_PROPERTY(tamrix::FilterTitlesModel *titles READ titles CONSTANT)

public:
    static constexpr qreal tileMaxWidth = 200;
    static constexpr qreal tileGap = 16;
    static constexpr qreal tileAspect = 0.6; // width : height
    static constexpr int typeRowType = 99;

    explicit FilterPageModel(QObject *parent = nullptr);
    ~FilterPageModel() override;

    [[nodiscard]] QVariantMap openParams() const { return m_openParams; }
    // Drops "ui_type", copies "m_type" to "type" and reads the current type.
    void setOpenParams(const QVariantMap &params);
    [[nodiscard]] static QVariantList typeRows();
    [[nodiscard]] QVariantList typeInitialItems() const;
    [[nodiscard]] QVariantList tagRows() const;
    [[nodiscard]] int headerHeight() const;
    [[nodiscard]] FilterTitlesModel *titles() const { return m_titles; }

    [[nodiscard]] std::optional<qint64> currentType() const { return m_currentType; }
    [[nodiscard]] const QVariantMap &requestParams() const { return m_requestParams; }
    // Paging and tag rows of the list shown; its titles are in `titles`.
    [[nodiscard]] const std::optional<FilterDataModel> &list() const { return m_list; }

    // The type bar's and the tag bar's selection after a tap.
    Q_INVOKABLE void typeChanged(const QVariantMap &selection);
    Q_INVOKABLE void tagChanged(const QVariantMap &selection);

    // {columns, tileWidth, tileHeight, gap} of the grid `width` wide.
    Q_INVOKABLE static QVariantMap gridLayout(qreal width);

Q_SIGNALS:
    void openParamsChanged();
    void tagRowsChanged();

protected:
    // Page `page` with the current selection and type.
    QFuture<QJsonObject> request(int page) override;
    Taken take(const QJsonObject &data, bool reload) override;
    // The paging of the list shown, which `take` has just merged.
    [[nodiscard]] Paging pagingOf(const QJsonObject &data, int page) const override;

private:
    QVariantMap m_openParams;
    QVariantMap m_requestParams;
    std::optional<qint64> m_currentType;
    std::optional<FilterDataModel> m_list;
    FilterTitlesModel *m_titles = nullptr;
};

} // namespace tamrix
