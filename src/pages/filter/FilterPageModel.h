#pragma once

#include "model/FilterDataModel.h"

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
class FilterPageModel : public QObject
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
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // The footer: "idle", "loading", "noMore" or "failed".
    Q_PROPERTY(QString loadState READ loadState NOTIFY loadStateChanged)
    Q_PROPERTY(tamrix::FilterTitlesModel *titles READ titles CONSTANT)
    // The first load failed and there is nothing to show: the page offers to load again.
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)

public:
    static constexpr qreal tileMaxWidth = 200;
    static constexpr qreal tileGap = 16;
    static constexpr qreal tileAspect = 0.6; // width : height
    static constexpr qreal loadTriggerDistance = 20;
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
    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] bool refreshing() const { return m_refreshing; }
    [[nodiscard]] QString loadState() const { return m_loadState; }
    [[nodiscard]] FilterTitlesModel *titles() const { return m_titles; }
    [[nodiscard]] bool failed() const { return m_failed; }

    [[nodiscard]] std::optional<qint64> currentType() const { return m_currentType; }
    [[nodiscard]] const QVariantMap &requestParams() const { return m_requestParams; }
    // Paging and tag rows of the list shown; its titles are in `titles`.
    [[nodiscard]] const std::optional<FilterDataModel> &list() const { return m_list; }

    // Page 1 again with the current selection, replacing the grid.
    Q_INVOKABLE void refresh();
    // The next page, or the no-more state at the last one.
    Q_INVOKABLE void loadMore();
    // The footer of a failed load was clicked: the same page again.
    Q_INVOKABLE void retryLoad();
    // The error state's button: page 1 again.
    Q_INVOKABLE void retry();
    // The grid moved: within 20 of its end, load more unless the footer is busy.
    Q_INVOKABLE void scrolled(qreal position, qreal maxExtent);
    // The type bar's and the tag bar's selection after a tap.
    Q_INVOKABLE void typeChanged(const QVariantMap &selection);
    Q_INVOKABLE void tagChanged(const QVariantMap &selection);

    // {columns, tileWidth, tileHeight, gap} of the grid `width` wide.
    Q_INVOKABLE static QVariantMap gridLayout(qreal width);

Q_SIGNALS:
    void openParamsChanged();
    void tagRowsChanged();
    void loadedChanged();
    void refreshingChanged();
    void loadStateChanged();
    void failedChanged();
    // A load ended, with the answer shown or not.
    void loadFinished(bool ok);

private:
    void load(qint64 page, bool reload);
    void take(const QJsonObject &data, bool reload);
    void setLoaded(bool loaded);
    void setRefreshing(bool refreshing);
    void setLoadState(const QString &state);
    void setFailed(bool failed);

    QVariantMap m_openParams;
    QVariantMap m_requestParams;
    std::optional<qint64> m_currentType;
    std::optional<FilterDataModel> m_list;
    FilterTitlesModel *m_titles = nullptr;
    bool m_loaded = false;
    bool m_refreshing = false;
    QString m_loadState = QStringLiteral("idle");
    // A reload makes the answers of earlier loads stale.
    int m_generation = 0;
    bool m_failed = false;
};

} // namespace tamrix
