#pragma once

#include "model/MovieDetail.h"
#include "model/ToplamDetailModel.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace tamrix {

// The title detail page: one title or one collection, opened from its route and then,
// in place, from its related titles or collection members. Holds the loading rules,
// the episode choice and resume rule, and the favourite toggle.
class MovieDetailPageModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString route READ route WRITE setRoute NOTIFY routeChanged)
    // Route inputs; id and isToplam move with in-place opens.
    Q_PROPERTY(qint64 id READ id NOTIFY idChanged)
    Q_PROPERTY(int isToplam READ isToplam NOTIFY idChanged)
    Q_PROPERTY(qint64 setIndex READ setIndex NOTIFY routeChanged)
    Q_PROPERTY(qint64 curSec READ curSec NOTIFY routeChanged)

    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(int code READ code NOTIFY stateChanged)
    Q_PROPERTY(PageState pageState READ pageState NOTIFY stateChanged)
    // Not found because the request failed (not because the server said so): the page
    // offers to load again.
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(qint64 curKisim READ curKisim NOTIFY curKisimChanged)
    Q_PROPERTY(int pendingRequests READ pendingRequests NOTIFY pendingRequestsChanged)

    // What the content shows: a title, a collection, or nothing yet.
    Q_PROPERTY(bool showsTitle READ showsTitle NOTIFY contentChanged)
    Q_PROPERTY(bool showsToplam READ showsToplam NOTIFY contentChanged)
    Q_PROPERTY(QString name READ name NOTIFY contentChanged)
    Q_PROPERTY(QString catInfos READ catInfos NOTIFY contentChanged)
    Q_PROPERTY(QString poster READ poster NOTIFY contentChanged)
    Q_PROPERTY(QString description READ description NOTIFY contentChanged)
    Q_PROPERTY(QStringList tags READ tags NOTIFY contentChanged)
    Q_PROPERTY(QString ratingKey READ ratingKey NOTIFY contentChanged)
    Q_PROPERTY(QString yearText READ yearText NOTIFY contentChanged)
    Q_PROPERTY(QString score READ score NOTIFY contentChanged)
    Q_PROPERTY(bool isCollect READ isCollect NOTIFY contentChanged)
    Q_PROPERTY(bool showEpisodes READ showEpisodes NOTIFY contentChanged)
    Q_PROPERTY(QString episodeSummary READ episodeSummary NOTIFY contentChanged)
    // {index, label} per episode, in list order.
    Q_PROPERTY(QVariantList episodes READ episodes NOTIFY contentChanged)
    // {id, name, icon}.
    Q_PROPERTY(QVariantList actors READ actors NOTIFY contentChanged)
    // {id, name, score, v_pos, is_toplam}.
    Q_PROPERTY(QVariantList related READ related NOTIFY contentChanged)
    Q_PROPERTY(QString collectionBanner READ collectionBanner NOTIFY contentChanged)
    // {title, items: [{id, name, score, v_pos, is_toplam}]} per group.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY contentChanged)

public:
    enum PageState { Loading, Content, NotFound };
    Q_ENUM(PageState)

    explicit MovieDetailPageModel(QObject *parent = nullptr);

    [[nodiscard]] QString route() const { return m_route; }
    // Reads the inputs and loads what the route names.
    void setRoute(const QString &route);
    [[nodiscard]] qint64 id() const { return m_id; }
    [[nodiscard]] int isToplam() const { return int(m_isToplam); }
    [[nodiscard]] qint64 setIndex() const { return m_setIndex; }
    [[nodiscard]] qint64 curSec() const { return m_curSec; }

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] int code() const { return m_code; }
    [[nodiscard]] PageState pageState() const;
    [[nodiscard]] bool failed() const;
    [[nodiscard]] qint64 curKisim() const { return m_curKisim; }
    [[nodiscard]] int pendingRequests() const { return m_pending; }

    [[nodiscard]] bool showsTitle() const { return m_shown == Shown::Title; }
    [[nodiscard]] bool showsToplam() const { return m_shown == Shown::Toplam; }
    [[nodiscard]] QString name() const;
    [[nodiscard]] QString catInfos() const;
    [[nodiscard]] QString poster() const;
    [[nodiscard]] QString description() const;
    [[nodiscard]] QStringList tags() const;
    [[nodiscard]] QString ratingKey() const;
    [[nodiscard]] QString yearText() const;
    [[nodiscard]] QString score() const;
    [[nodiscard]] bool isCollect() const;
    [[nodiscard]] bool showEpisodes() const;
    [[nodiscard]] QString episodeSummary() const;
    [[nodiscard]] QVariantList episodes() const;
    [[nodiscard]] QVariantList actors() const;
    [[nodiscard]] QVariantList related() const;
    [[nodiscard]] QString collectionBanner() const;
    [[nodiscard]] QVariantList groups() const;

    [[nodiscard]] const std::optional<MovieDetail> &detail() const { return m_detail; }
    [[nodiscard]] const std::optional<ToplamDetailModel> &toplam() const { return m_toplam; }

    // Requests the title or collection at id/isToplam unless it is the one shown.
    Q_INVOKABLE void getData();
    // A related title or collection member ({id, is_toplam}) opens in this page.
    Q_INVOKABLE void openEntry(const QVariantMap &entry);
    // Chooses the episode and plays it.
    Q_INVOKABLE void clickEpisode(qint64 index);
    // Plays the chosen episode.
    Q_INVOKABLE void play();
    Q_INVOKABLE void toggleFavourite();
    // The "توپلام" banner: the parent collection's page replaces this one.
    Q_INVOKABLE void openCollection();
    Q_INVOKABLE void openActor(const QVariantMap &actor);
    Q_INVOKABLE void close();
    // The error state's button: the title or collection again.
    Q_INVOKABLE void retry();

    // The grey caption beside the episodes header.
    static QString summaryText(const std::optional<QString> &kisimText, std::optional<qint64> maxSet,
                               std::optional<qint64> curSet);
    // A film (type 1) has no episode line when it lists episodes or lists none at all.
    static bool episodeSectionVisible(const std::optional<MovieDetail> &detail);
    // The saved position applies only to the episode the route asked for.
    static qint64 resumeSecond(qint64 curKisim, qint64 setIndex, qint64 curSec);
    // "3-قىسىم".
    static QString episodeLabel(qint64 index);
    // Dialog width for the room there is: between 400 and 1000.
    Q_INVOKABLE static qreal dialogWidth(qreal available);

Q_SIGNALS:
    void routeChanged();
    void idChanged();
    void stateChanged();
    void curKisimChanged();
    void contentChanged();
    void pendingRequestsChanged();
    // An answer arrived: the page goes back to its top.
    void scrollToTop();

private:
    enum class Shown { None, Title, Toplam };

    void requestTitle(qint64 id);
    void requestToplam(qint64 id);
    void titleAnswered(qint64 id, const QJsonObject &envelope);
    void requestFailed();
    void setLoadingDone(int code);
    void addPending(int delta);
    [[nodiscard]] qint64 shownId() const;
    [[nodiscard]] const Info *shownInfo() const;

    QString m_route;
    qint64 m_id = 0;
    qint64 m_isToplam = 0;
    qint64 m_setIndex = 1;
    qint64 m_curSec = 0;
    bool m_loading = true;
    int m_code = 0;
    qint64 m_curKisim = 1;
    int m_pending = 0;

    std::optional<MovieDetail> m_detail;
    std::optional<ToplamDetailModel> m_toplam;
    // The ids the two records were asked for, and which of them the page shows.
    qint64 m_detailId = 0;
    qint64 m_toplamId = 0;
    Shown m_shown = Shown::None;
};

} // namespace tamrix
