/*
 * Keeps what the controls show: read-outs taken from the page model, and flags for the bar and its
 * panels. setPage() forwards the page's signals as this object's own, so QML re-reads the
 * properties tied to them. Without a page the read-outs fall back to fixed values. Most user
 * actions either restart the hide timer through checkToolBar() or change a flag through
 * setShown(), and when the timer runs out the bar goes down with some of its panels. After
 * retireOnce() the timer can no longer be started.
 */
#include "PlayerControlsState.h"

#include "core/UtileLinks.h"

namespace tamrix {

PlayerControlsState::PlayerControlsState(QObject *parent) : QObject(parent)
{
    // Fires once per start, so a hidden bar causes no further timeouts.
    m_toolBarTimer.setSingleShot(true);
    m_toolBarTimer.setInterval(toolBarHideMs);
    connect(&m_toolBarTimer, &QTimer::timeout, this, &PlayerControlsState::onToolBarTimeout);
}

// The old page's connections are cut before the new ones are made; otherwise the former page would
// go on sending signals through this object.
void PlayerControlsState::setPage(MoviePlayerV3Model *page)
{
    if (page == m_page)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_pageConnections))
        disconnect(c);
    m_pageConnections.clear();
    m_page = page;
    if (m_page) {
        const auto forward = [this](auto signal, auto ours) {
            m_pageConnections << connect(m_page, signal, this, ours);
        };
        // One page signal feeds two of ours, because both the panel properties and the media
        // properties depend on it.
        forward(&MoviePlayerV3Model::stateChanged, &PlayerControlsState::stateChanged);
        forward(&MoviePlayerV3Model::stateChanged, &PlayerControlsState::mediaChanged);
        forward(&MoviePlayerV3Model::positionChanged, &PlayerControlsState::timesChanged);
        forward(&MoviePlayerV3Model::durationChanged, &PlayerControlsState::timesChanged);
        forward(&MoviePlayerV3Model::volumeChanged, &PlayerControlsState::volumeChanged);
        forward(&MoviePlayerV3Model::speedChanged, &PlayerControlsState::speedChanged);
        // Pressing an episode, by hand or at the end of one, restarts the timer.
        forward(&MoviePlayerV3Model::kisimPressed, &PlayerControlsState::checkToolBar);
    }
    // Sent for a null page too, since the read-outs then change to their fallback values.
    Q_EMIT pageChanged();
    Q_EMIT stateChanged();
    Q_EMIT mediaChanged();
    Q_EMIT timesChanged();
    Q_EMIT volumeChanged();
    Q_EMIT speedChanged();
}

bool PlayerControlsState::episodeButtonShown() const
{
    // An empty or single-entry list gives no button, and type 1 gives none however long its list
    // is.
    return m_page && m_page->type() != 1 && m_page->setList().size() > 1;
}

double PlayerControlsState::volume() const
{
    return m_page ? m_page->volume() : 100;
}

int PlayerControlsState::speedIndex() const
{
    return m_page ? m_page->speedIndex() : 3;
}

QStringList PlayerControlsState::speedLabels() const
{
    QStringList out;
    for (const double speed : MoviePlayerV3Model::speeds())
        out << PlayerTexts::speedLabel(speed);
    return out;
}

double PlayerControlsState::sliderValue() const
{
    const qint64 position = positionSeconds();
    // With a duration of 120, position 130 gives 0; so does position 5 while the duration is still
    // 0. The value thus never exceeds sliderMaximum().
    return position > durationSeconds() ? 0.0 : double(position);
}

QString PlayerControlsState::titleName() const
{
    return m_page ? m_page->name() : QString();
}

int PlayerControlsState::episodeIndex() const
{
    return m_page ? m_page->curKisimIndex() : 0;
}

QString PlayerControlsState::posterUrl() const
{
    if (!m_page || !m_page->movieDetail())
        return {};
    const QString path = m_page->movieDetail()->v_pos.value_or(QString());
    // A missing path and an empty one both give an empty URL; without this test the query string
    // alone would be made into a link.
    return path.isEmpty() ? QString() : Utile::getHandleSrc(path + QStringLiteral("?w=300"));
}

bool PlayerControlsState::isPlaying() const
{
    return m_page && m_page->isPlaying();
}

bool PlayerControlsState::canGoNext() const
{
    return m_page && m_page->hasNextKisim();
}

qint64 PlayerControlsState::positionSeconds() const
{
    return m_page ? m_page->positionSeconds() : 0;
}

qint64 PlayerControlsState::durationSeconds() const
{
    return m_page ? m_page->durationSeconds() : 0;
}

void PlayerControlsState::setShown(bool &flag, bool shown)
{
    // An unchanged flag sends no signal, so callers can close panels without first asking whether
    // they are open.
    if (flag == shown)
        return;
    flag = shown;
    Q_EMIT stateChanged();
}

void PlayerControlsState::closeQualityAndKisim()
{
    if (!m_page)
        return;
    m_page->setQualityListShown(false);
    m_page->setKisimListShown(false);
}

bool PlayerControlsState::retireOnce()
{
    if (m_retired)
        return false;
    // Set along with stopping the timer, because later calls to checkToolBar() would otherwise
    // start it again.
    m_retired = true;
    m_toolBarTimer.stop();
    return true;
}

void PlayerControlsState::start()
{
    setShown(m_toolBarShown, true);
    checkToolBar();
}

void PlayerControlsState::checkToolBar()
{
    // Starting a running timer begins its interval afresh, so each call gives the bar the full
    // delay again.
    if (!m_retired)
        m_toolBarTimer.start();
}

void PlayerControlsState::onToolBarTimeout()
{
    // The episode and subtitle panels stay: someone is choosing in them.
    m_toolBarTimer.stop();
    // The quality list's flag lives in the page model, so it is closed there and not through
    // setShown().
    if (m_page)
        m_page->setQualityListShown(false);
    setShown(m_volumeShown, false);
    setShown(m_toolBarShown, false);
    setShown(m_speedListShown, false);
}

void PlayerControlsState::onTapScreen()
{
    if (m_miniMode)
        return;
    closeQualityAndKisim();
    setShown(m_volumeShown, false);
    setShown(m_subtitlePanelShown, false);
    setShown(m_speedListShown, false);
    // Comes after the panels are closed, so one tap on a visible bar takes down both. The timer
    // restarts only when the tap brought the bar up.
    setShown(m_toolBarShown, !m_toolBarShown);
    if (m_toolBarShown)
        checkToolBar();
}

void PlayerControlsState::onHoverBar()
{
    // A bar already up does not get more time here; onHoverPanel() is what extends it.
    if (m_toolBarShown || m_miniMode)
        return;
    setShown(m_toolBarShown, true);
    checkToolBar();
}

void PlayerControlsState::onHoverPanel()
{
    checkToolBar();
}

void PlayerControlsState::onSpeedButton()
{
    setShown(m_volumeShown, false);
    if (m_page)
        m_page->setQualityListShown(false);
    setShown(m_speedListShown, !m_speedListShown);
}

void PlayerControlsState::onVolumeButton()
{
    setShown(m_volumeShown, !m_volumeShown);
    // Closes the lists only when the volume panel has just opened; closing it leaves them as they
    // are.
    if (m_volumeShown)
        closeQualityAndKisim();
}

void PlayerControlsState::onShowQualtyList()
{
    if (!m_page)
        return;
    m_page->setKisimListShown(false);
    setShown(m_volumeShown, false);
    setShown(m_speedListShown, false);
    // Toggled after its rivals are closed, so the list never opens over the episode, volume or
    // speed panel.
    m_page->setQualityListShown(!m_page->qualityListShown());
}

void PlayerControlsState::onKisimButton()
{
    if (!m_page)
        return;
    checkToolBar();
    setShown(m_volumeShown, false);
    m_page->setQualityListShown(false);
    m_page->setKisimListShown(!m_page->kisimListShown());
}

void PlayerControlsState::onSubtitleButton()
{
    setShown(m_subtitlePanelShown, !m_subtitlePanelShown);
}

} // namespace tamrix
