#pragma once

#include "MoviePlayerV3Model.h"
#include "model/SubtitleController.h"
#include "model/SubtitleModel.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace tamrix {

// The subtitle tracks of the episode on screen: the list, its two slots (default language
// first, other languages second), which tracks are shown, their files and the text of each
// at the page's position. The look is SubtitleSettingModel's.
class PlayerSubtitleModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tamrix::MoviePlayerV3Model *page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(bool hasTracks READ hasTracks NOTIFY tracksChanged)
    // Language page rows: {id, label, selected}, selected tracks first, each group in list order.
    Q_PROPERTY(QVariantList selectedRows READ selectedRows NOTIFY tracksChanged)
    Q_PROPERTY(QVariantList unselectedRows READ unselectedRows NOTIFY tracksChanged)
    Q_PROPERTY(QString defaultLangValue READ defaultLangValue NOTIFY tracksChanged)
    Q_PROPERTY(QString otherLangValue READ otherLangValue NOTIFY tracksChanged)
    Q_PROPERTY(int slot READ slot WRITE setSlot NOTIFY tracksChanged)
    Q_PROPERTY(double langPageHeight READ langPageHeight NOTIFY tracksChanged)
    Q_PROPERTY(bool subtitleShown READ subtitleShown WRITE setSubtitleShown NOTIFY subtitleShownChanged)
    // One text per selected track in list order ("" while nothing is due, not loaded or failed);
    // the first takes the first-track style.
    Q_PROPERTY(QStringList texts READ texts NOTIFY textsChanged)

public:
    explicit PlayerSubtitleModel(QObject *parent = nullptr);

    [[nodiscard]] MoviePlayerV3Model *page() const { return m_page; }
    void setPage(MoviePlayerV3Model *page);

    [[nodiscard]] const QList<SubtitleModel> &subtitleTracks() const { return m_tracks; }
    [[nodiscard]] bool hasTracks() const { return !m_tracks.isEmpty(); }
    [[nodiscard]] QVariantList selectedRows() const { return rows(true); }
    [[nodiscard]] QVariantList unselectedRows() const { return rows(false); }
    [[nodiscard]] QString defaultLangValue() const { return slotValue(0); }
    [[nodiscard]] QString otherLangValue() const { return slotValue(1); }
    [[nodiscard]] int slot() const { return m_slot; }
    void setSlot(int slot);
    [[nodiscard]] double langPageHeight() const { return m_langPageHeight; }
    [[nodiscard]] bool subtitleShown() const { return m_subtitleShown; }
    void setSubtitleShown(bool shown);
    [[nodiscard]] QStringList texts() const { return m_texts; }
    // Tracks whose file has been read in the current load.
    [[nodiscard]] int loadedCount() const;

    // The full address of a track's file; "" without "url".
    [[nodiscard]] static QString trackUrl(const SubtitleModel &track);
    // A downloaded file's SubRip text, descrambled when `scrambled`; none when the body is not
    // text or does not descramble. Stray bytes that were not UTF-8 stay as replacement marks.
    [[nodiscard]] static std::optional<QString> fileText(const QJsonValue &body, bool scrambled);

    // Asks for the track list of the page's title and episode.
    Q_INVOKABLE void getSubTitleUrlList();
    // Takes a track list answer (the data object holding "list").
    void applyTrackList(const QJsonObject &data);
    // Rebuilds the rows and loads the files of the selected tracks.
    void loadSubtitleWidget();
    // Minus on a selected track, plus on an unselected one (tracks by id).
    Q_INVOKABLE void unSelectItem(qint64 id);
    Q_INVOKABLE void selectItem(qint64 id);
    // The texts due at `ms`.
    void showTime(qint64 ms);

Q_SIGNALS:
    void pageChanged();
    void tracksChanged();
    void subtitleShownChanged();
    void textsChanged();
    // A selected track's file was read (cues may be none) or failed, for the current load.
    void trackLoaded(qint64 id);
    void trackFailed(qint64 id);
    // A file arrived for a load that a newer one has overtaken, and was dropped.
    void fileDropped(qint64 id);

private:
    struct Loaded
    {
        qint64 id = 0;
        std::optional<SubtitleController> controller;
    };

    [[nodiscard]] QVariantList rows(bool selected) const;
    [[nodiscard]] QString slotValue(int position) const;
    void loadTrack(const SubtitleModel &track, qsizetype place, quint64 serial);
    void refreshTexts();
    qsizetype indexOf(qint64 id) const;

    QPointer<MoviePlayerV3Model> m_page;
    QList<SubtitleModel> m_tracks;
    // subtitleControllers: one place per selected track, filled as files arrive.
    QList<Loaded> m_loaded;
    int m_slot = 0;
    double m_langPageHeight = 340;
    bool m_subtitleShown = true;
    QStringList m_texts;
    qint64 m_ms = 0;
    // A list answer or a file of an older request than this is dropped.
    quint64 m_listSerial = 0;
    quint64 m_loadSerial = 0;
};

} // namespace tamrix
