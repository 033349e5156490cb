#pragma once

#include "model/ActorModel.h"

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantList>

namespace tamrix {

class ActorTabPageModel;
class FollowToggles;

// The actor page: the actor's facts and biography, the favourite and subscription toggles,
// and the tabs the server chooses, each with a page of its own that keeps its list.
class ActorDetailPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ActorTabPageModel.h")
    Q_MOC_INCLUDE("detail/FollowToggles.h")
    // The route that opened the page; its "id" names the actor (0 when missing).
    Q_PROPERTY(QString route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(qint64 actorId READ actorId NOTIFY routeChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadingChanged)
    // The detail request failed: the page offers to load again.
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(QString name READ name NOTIFY actorChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY actorChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY actorChanged)
    // "gander_text", "height", "country_name", "birth_day": those that are not empty.
    Q_PROPERTY(QStringList facts READ facts NOTIFY actorChanged)
    // Maps with "type" (absent when the entry has none), "title", "count" ("" when absent), "gallery".
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY actorChanged)
    // The configuration has arrived and its "V" is false.
    Q_PROPERTY(bool tabsShown READ tabsShown NOTIFY tabsShownChanged)
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(tamrix::FollowToggles *toggles READ toggles CONSTANT)

public:
    explicit ActorDetailPageModel(QObject *parent = nullptr);
    ~ActorDetailPageModel() override;

    [[nodiscard]] QString route() const { return m_route; }
    // Takes the id and starts loading the actor.
    void setRoute(const QString &route);
    [[nodiscard]] qint64 actorId() const { return m_actorId; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] bool failed() const { return m_failed; }
    // The error state's button: the detail again.
    Q_INVOKABLE void retry();
    [[nodiscard]] QString name() const { return m_actor.name.value_or(QString()); }
    [[nodiscard]] QString icon() const { return m_actor.icon.value_or(QString()); }
    [[nodiscard]] QString detail() const { return m_actor.detail.value_or(QString()); }
    [[nodiscard]] QStringList facts() const;
    [[nodiscard]] QVariantList tabs() const { return m_tabs; }
    [[nodiscard]] bool tabsShown() const;
    [[nodiscard]] int selectedTab() const { return m_selectedTab; }
    [[nodiscard]] FollowToggles *toggles() const { return m_toggles; }
    [[nodiscard]] const ActorModel &actor() const { return m_actor; }

    // The page of tab `index`, the same object for as long as the page lives.
    Q_INVOKABLE tamrix::ActorTabPageModel *tabPage(int index) const;
    // A tap on a tab: another tab becomes selected; the selected one does nothing.
    Q_INVOKABLE void selectTab(int index);
    // The pager was swiped to `index`: the selection follows.
    Q_INVOKABLE void pagerMoved(int index);

Q_SIGNALS:
    void routeChanged();
    void loadingChanged();
    void failedChanged();
    void actorChanged();
    void tabsShownChanged();
    void selectedTabChanged();
    // The detail request ended, answered or not.
    void loadFinished(bool ok);

private:
    void load();
    void take(const QJsonObject &data);
    void setSelected(int index);
    void setLoading(bool loading);
    void setFailed(bool failed);

    QString m_route;
    qint64 m_actorId = 0;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_failed = false;
    ActorModel m_actor;
    QVariantList m_tabs;
    QList<ActorTabPageModel *> m_pages;
    int m_selectedTab = 0;
    FollowToggles *m_toggles;
};

} // namespace tamrix
