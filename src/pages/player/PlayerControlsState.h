#pragma once

#include "MoviePlayerV3Model.h"
#include "PlayerTexts.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QTimer>

namespace tamrix {

// What the player page's controls show: the page's read-outs (title, times, volume, speed)
// and which of the bar and its panels are up, with the timer that hides the bar. The
// quality and episode lists are the page model's own; the other panels are kept here.
// PlayerControlsModel builds on this with what the controls do.
class PlayerControlsState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(tamrix::MoviePlayerV3Model *page READ page WRITE setPage NOTIFY pageChanged)

    Q_PROPERTY(bool toolBarShown READ toolBarShown NOTIFY stateChanged)
    Q_PROPERTY(bool qualityListShown READ qualityListShown NOTIFY stateChanged)
    // The quality panel needs the bar as well.
    Q_PROPERTY(bool qualityPanelShown READ qualityPanelShown NOTIFY stateChanged)
    Q_PROPERTY(bool kisimListShown READ kisimListShown NOTIFY stateChanged)
    Q_PROPERTY(bool speedListShown READ speedListShown NOTIFY stateChanged)
    Q_PROPERTY(bool volumeShown READ volumeShown NOTIFY stateChanged)
    Q_PROPERTY(bool subtitlePanelShown READ subtitlePanelShown NOTIFY stateChanged)
    // The small window shows neither the bar nor its panels.
    Q_PROPERTY(bool miniMode READ miniMode NOTIFY stateChanged)
    Q_PROPERTY(bool episodeButtonShown READ episodeButtonShown NOTIFY mediaChanged)

    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(QString volumeIcon READ volumeIcon NOTIFY volumeChanged)
    Q_PROPERTY(int speedIndex READ speedIndex NOTIFY speedChanged)
    Q_PROPERTY(QStringList speedLabels READ speedLabels CONSTANT)

    Q_PROPERTY(QString positionText READ positionText NOTIFY timesChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY timesChanged)
    // The timeline: 0 to the duration in seconds; the position, or 0 past the duration.
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY timesChanged)
    Q_PROPERTY(double sliderMaximum READ sliderMaximum NOTIFY timesChanged)

    // What a desktop media-key service shows.
    Q_PROPERTY(QString titleName READ titleName NOTIFY mediaChanged)
    Q_PROPERTY(int episodeIndex READ episodeIndex NOTIFY mediaChanged)
    Q_PROPERTY(QString posterUrl READ posterUrl NOTIFY mediaChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY mediaChanged)
    Q_PROPERTY(bool canGoNext READ canGoNext NOTIFY mediaChanged)
    Q_PROPERTY(qint64 positionSeconds READ positionSeconds NOTIFY timesChanged)
    Q_PROPERTY(qint64 durationSeconds READ durationSeconds NOTIFY timesChanged)

public:
    static constexpr int toolBarHideMs = 8000;

    explicit PlayerControlsState(QObject *parent = nullptr);

    [[nodiscard]] MoviePlayerV3Model *page() const { return m_page; }
    void setPage(MoviePlayerV3Model *page);

    [[nodiscard]] bool toolBarShown() const { return m_toolBarShown; }
    [[nodiscard]] bool qualityListShown() const { return m_page && m_page->qualityListShown(); }
    [[nodiscard]] bool qualityPanelShown() const { return m_toolBarShown && qualityListShown(); }
    [[nodiscard]] bool kisimListShown() const { return m_page && m_page->kisimListShown(); }
    [[nodiscard]] bool speedListShown() const { return m_speedListShown; }
    [[nodiscard]] bool volumeShown() const { return m_volumeShown; }
    [[nodiscard]] bool subtitlePanelShown() const { return m_subtitlePanelShown; }
    [[nodiscard]] bool miniMode() const { return m_miniMode; }
    [[nodiscard]] bool episodeButtonShown() const;
    [[nodiscard]] double volume() const;
    [[nodiscard]] QString volumeIcon() const { return PlayerTexts::volumeIcon(volume()); }
    [[nodiscard]] int speedIndex() const;
    [[nodiscard]] QStringList speedLabels() const;
    [[nodiscard]] QString positionText() const { return PlayerTexts::formatTime(positionSeconds()); }
    [[nodiscard]] QString durationText() const { return PlayerTexts::formatTime(durationSeconds()); }
    [[nodiscard]] double sliderValue() const;
    [[nodiscard]] double sliderMaximum() const { return double(durationSeconds()); }
    [[nodiscard]] QString titleName() const;
    [[nodiscard]] int episodeIndex() const;
    [[nodiscard]] QString posterUrl() const;
    [[nodiscard]] bool isPlaying() const;
    [[nodiscard]] bool canGoNext() const;
    [[nodiscard]] qint64 positionSeconds() const;
    [[nodiscard]] qint64 durationSeconds() const;

    // Panels opened or closed outright (the subtitle panel's own close button; tests).
    Q_INVOKABLE void setSubtitlePanelShown(bool shown) { setShown(m_subtitlePanelShown, shown); }
    void setSpeedListShown(bool shown) { setShown(m_speedListShown, shown); }
    void setVolumeShown(bool shown) { setShown(m_volumeShown, shown); }

    [[nodiscard]] bool toolBarTimerActive() const { return m_toolBarTimer.isActive(); }
    void setHideDelayForTests(int ms) { m_toolBarTimer.setInterval(ms); }

    // Opening the page: the bar is shown and its timer runs.
    Q_INVOKABLE void start();
    // (Re)starts the hide timer.
    Q_INVOKABLE void checkToolBar();

    // Pointer on the picture, the bar and the panels.
    Q_INVOKABLE void onTapScreen();
    Q_INVOKABLE void onHoverBar();
    Q_INVOKABLE void onHoverPanel();

    // The buttons that open and close panels.
    Q_INVOKABLE void onSpeedButton();
    Q_INVOKABLE void onVolumeButton();
    Q_INVOKABLE void onShowQualtyList();
    Q_INVOKABLE void onKisimButton();
    Q_INVOKABLE void onSubtitleButton();

Q_SIGNALS:
    void pageChanged();
    void stateChanged();
    void mediaChanged();
    void timesChanged();
    void volumeChanged();
    void speedChanged();

protected:
    // Sets a shown flag; redraws when something changed.
    void setShown(bool &flag, bool shown);
    void setToolBarShown(bool shown) { setShown(m_toolBarShown, shown); }
    void setMiniMode(bool on) { setShown(m_miniMode, on); }
    void closeQualityAndKisim();
    // The page is going: the hide timer stops for good. False when that was done already.
    bool retireOnce();

    QPointer<MoviePlayerV3Model> m_page;

private:
    void onToolBarTimeout();

    QList<QMetaObject::Connection> m_pageConnections;
    QTimer m_toolBarTimer;

    bool m_toolBarShown = true;
    bool m_speedListShown = false;
    bool m_volumeShown = false;
    bool m_subtitlePanelShown = false;
    bool m_miniMode = false;
    bool m_retired = false;
};

} // namespace tamrix
