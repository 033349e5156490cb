#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace tamrix::dev {

class DevService;

// Id ranges never overlap, so one number names one thing in the user's lists
// (favourites keep titles, collections, actors and studios side by side).
namespace ids {
constexpr qint64 firstCollection = 501;
constexpr qint64 firstActor = 601;
constexpr qint64 firstStudio = 701;
constexpr qint64 firstSynthetic = 100001;
} // namespace ids

struct DevTitle
{
    qint64 id = 0;
    int type = 0; // 1 film, 2 series, 3 show, 4 cartoon, 5 short series
    QString name;
    QString detail;
    int year = 0;
    QString score;
    QList<int> genres;
    int region = 0;
    QString labels;
    int rating = 0;
    QList<qint64> actors;
    qint64 studio = 0;
    int episodes = 1; // planned ("max_set")
    int uploaded = 1; // playable now ("cur_set")
    QString kisimText;
    QStringList qualities; // offered, lowest first
    qint64 collection = 0;
    int collectionSort = 0;
    // "" for the usual tracks; "stress" for a very long track and two broken ones.
    QString subtitleSet;
};

struct DevCollection
{
    struct Group
    {
        QString title;
        int type = 0;
        QList<qint64> titles;
    };
    qint64 id = 0;
    int type = 0;
    QString name;
    QString detail;
    QString score;
    QList<Group> groups;
};

struct DevActor
{
    qint64 id = 0;
    QString name;
    QString detail;
    QString height;
    QString birthDay;
    int gender = 0;
    int region = 0;
    int galleryCount = 0;
};

struct DevStudio
{
    qint64 id = 0;
    QString name;
    QString detail;
};

// One chip row of a filter bar: the filter page names rows by "tag_type_<type>", the
// actor list by "key".
struct DevChipRow
{
    int type = 0;
    QString key;
    QString allName;
    QList<std::pair<int, QString>> chips;
};

struct DevFeedRow
{
    qint64 id = 0;
    int uiType = 0;
    QString name;
    QString dataType;
    QString moreParams;
    QList<qint64> titles; // titles or collections
    QList<qint64> actors;
    QList<qint64> studios;
    int kind = 0;            // all titles of this type
    std::optional<int> grid; // endless grid of titles of this type (0 = every title)
};

struct DevFeed
{
    qint64 id = 0;
    int movieType = 0;
    QList<DevFeedRow> rows;
};

// The seed catalogue (titles, episodes, collections, actors, studios, feeds), held in
// memory: it is read-only while the service runs.
class DevCatalogue
{
public:
    explicit DevCatalogue(DevService &service);

    // Reads the seed and adds the synthetic titles. The empty text or why it failed.
    QString load();

    // A title or a collection (their ids never overlap).
    [[nodiscard]] bool hasMovie(qint64 id) const;
    // Episodes playable now; 0 for collections and unknown ids.
    [[nodiscard]] int episodeCount(qint64 id) const;
    // A title, collection, actor or studio as list records show it; empty when unknown.
    [[nodiscard]] QJsonObject movieCard(qint64 id) const;
    [[nodiscard]] QJsonObject actorCard(qint64 id) const;
    [[nodiscard]] QJsonObject studioCard(qint64 id) const;

    [[nodiscard]] const DevTitle *title(qint64 id) const;
    [[nodiscard]] const DevCollection *collection(qint64 id) const;
    [[nodiscard]] const DevActor *actor(qint64 id) const;
    [[nodiscard]] const DevStudio *studio(qint64 id) const;
    [[nodiscard]] const DevFeed *feed(qint64 id) const;
    // Every title in id order.
    [[nodiscard]] const std::map<qint64, DevTitle> &titles() const { return m_titles; }
    [[nodiscard]] const std::map<qint64, DevActor> &actors() const { return m_actors; }
    [[nodiscard]] const std::map<qint64, DevCollection> &collections() const { return m_collections; }
    [[nodiscard]] QList<qint64> titlesWithActor(qint64 actorId) const;
    [[nodiscard]] QList<qint64> titlesOfStudio(qint64 studioId) const;

    [[nodiscard]] QString kindName(int type) const { return m_kinds.value(type); }
    [[nodiscard]] QString genreName(int id) const { return m_genres.value(id); }
    [[nodiscard]] QString regionName(int id) const { return m_regions.value(id); }
    [[nodiscard]] const QList<DevChipRow> &tagRows() const { return m_tagRows; }
    [[nodiscard]] const QList<DevChipRow> &actorFilters() const { return m_actorFilters; }
    [[nodiscard]] const QJsonArray &hotCards() const { return m_hotCards; }

    // The card of a title as title lists carry it (filter grid, filmography, related).
    [[nodiscard]] QJsonObject titleCard(const DevTitle &t) const;
    [[nodiscard]] QJsonObject collectionCard(const DevCollection &c) const;
    // "كىنو / ھەرىكەت / 2024"
    [[nodiscard]] QString catInfos(const DevTitle &t) const;
    [[nodiscard]] QStringList tagTexts(const DevTitle &t) const;
    // The sources of one episode ("url_info"), lowest quality first; the first is the default.
    [[nodiscard]] QJsonArray urlInfo(const DevTitle &t, int episode) const;

private:
    QString readSeed();
    void addSynthetic(int count);
    // Casts one actor in every seed title, so that each tab of that actor's page has
    // two pages or more.
    void creditShowcaseActor();

    DevService &m_service;
    std::map<qint64, DevTitle> m_titles;
    std::map<qint64, DevCollection> m_collections;
    std::map<qint64, DevActor> m_actors;
    std::map<qint64, DevStudio> m_studios;
    std::map<qint64, DevFeed> m_feeds;
    QHash<int, QString> m_kinds;
    QHash<int, QString> m_genres;
    QHash<int, QString> m_regions;
    QList<DevChipRow> m_tagRows;
    QList<DevChipRow> m_actorFilters;
    QJsonArray m_hotCards;
};

} // namespace tamrix::dev
