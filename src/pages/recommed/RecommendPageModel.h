#pragma once

#include "model/RecentMovieModel.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

#include <exception>

namespace tamrix {

// The my-lists page: which of the four lists is chosen and its groups as the server sent them.
class RecommendPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Maps with "text", "id" and "icon", from left to right.
    Q_PROPERTY(QVariantList segments READ segments CONSTANT)
    Q_PROPERTY(int selectedSegment READ selectedSegment NOTIFY selectedSegmentChanged)
    // The groups that have items: maps with "kind" ("titles", "actors" or "studios"),
    // "lable" and "items".
    Q_PROPERTY(QVariantList shownGroups READ shownGroups NOTIFY groupsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // True once an answer arrived.
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadingChanged)
    // The list's request failed and nothing is shown: the page offers to load again.
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)

public:
    static constexpr int initialSegment = 3;
    static constexpr qint64 studioGroup = 20;
    static constexpr qint64 actorGroup = 30;

    explicit RecommendPageModel(QObject *parent = nullptr);

    [[nodiscard]] static QVariantList segments();
    [[nodiscard]] int selectedSegment() const { return m_selectedSegment; }
    [[nodiscard]] const QList<RecentMovieModel> &groups() const { return m_groups; }
    [[nodiscard]] QVariantList shownGroups() const;
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] bool failed() const { return m_failed; }

    // A click on a segment; false when it was the selected one.
    Q_INVOKABLE bool selectSegment(int position);
    // Empties the list and asks for the selected one (first show, pull-down, segment change).
    Q_INVOKABLE void refresh();
    // A click on a round picture of an actor or studio group.
    Q_INVOKABLE void openPerson(int kind, const QVariant &id);
    // The error state's button: the selected list again.
    Q_INVOKABLE void retry();

Q_SIGNALS:
    void selectedSegmentChanged();
    void groupsChanged();
    void loadingChanged();
    void failedChanged();
    // A load ended: the list arrived, was refused, or the request failed.
    void loadFinished();

private:
    void initData(const QJsonObject &envelope);
    void toLogin(std::exception_ptr error);
    void setLoading(bool loading);
    void setFailed(bool failed);

    // Each load's number; answers of older loads are dropped.
    int m_generation = 0;
    int m_selectedSegment = initialSegment;
    QList<RecentMovieModel> m_groups;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_failed = false;
};

} // namespace tamrix
