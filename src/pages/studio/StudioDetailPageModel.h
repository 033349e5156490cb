#pragma once

#include "model/StudioDetailModel.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

namespace tamrix {

class FollowToggles;

// The studio page: the studio's picture, name and description, the favourite and
// subscription toggles (the server decides whether a user may use them) and its sections.
class StudioDetailPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("detail/FollowToggles.h")
    // The route that opened the page; its "id" names the studio (0 when missing).
    Q_PROPERTY(QString route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(qint64 studioId READ studioId NOTIFY routeChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadingChanged)
    // The detail request failed: the page offers to load again.
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(QString name READ name NOTIFY studioChanged)
    Q_PROPERTY(QString picture READ picture NOTIFY studioChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY studioChanged)
    // Maps with "title" ("" when absent) and "data" (titles as maps, [] when absent).
    Q_PROPERTY(QVariantList sections READ sections NOTIFY studioChanged)
    Q_PROPERTY(tamrix::FollowToggles *toggles READ toggles CONSTANT)

public:
    explicit StudioDetailPageModel(QObject *parent = nullptr);
    ~StudioDetailPageModel() override;

    [[nodiscard]] QString route() const { return m_route; }
    // Takes the id and starts loading the studio.
    void setRoute(const QString &route);
    [[nodiscard]] qint64 studioId() const { return m_studioId; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] bool failed() const { return m_failed; }
    // The error state's button: the detail again.
    Q_INVOKABLE void retry();
    [[nodiscard]] QString name() const { return m_studio.name.value_or(QString()); }
    [[nodiscard]] QString picture() const { return m_studio.v_pos_clear.value_or(QString()); }
    [[nodiscard]] QString detail() const { return m_studio.detail.value_or(QString()); }
    [[nodiscard]] QVariantList sections() const;
    [[nodiscard]] FollowToggles *toggles() const { return m_toggles; }

Q_SIGNALS:
    void routeChanged();
    void loadingChanged();
    void failedChanged();
    void studioChanged();
    // The detail request ended, answered or not.
    void loadFinished(bool ok);

private:
    void load();
    void setLoading(bool loading);
    void setFailed(bool failed);

    QString m_route;
    qint64 m_studioId = 0;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_failed = false;
    StudioDetailModel m_studio;
    FollowToggles *m_toggles;
};

} // namespace tamrix
