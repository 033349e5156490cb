/*
 * Presents a release and takes its installer from download to opening. The release comes from the
 * server or the second constructor, and setInfo() reads it either way. actionDownloadApp() then
 * starts a DownloadTask whose signals move the stage and progress; a complete file goes to an
 * InstallerHandOff, and onHandedOver() settles the final stage. The stage also decides through
 * canDownload() whether a try may begin, so it has to be kept current at every step.
 */
#include "UpdateContinerModel.h"

#include "config/UiLog.h"
#include "core/Async.h"
#include "services/IndexServer.h"
#include "window/Toast.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>

namespace tamrix {

namespace {

constexpr qreal toastAlignY = 0.8;

const QString textDownloadFailed = QStringLiteral("ھۆججەت چۈشۈرۈش مەغلۇپ بولدى");
const QString textDigestMismatch = QStringLiteral("چۈشۈرۈلگەن ھۆججەت نەشىر ئۇچۇرىغا ماس كەلمىدى، شۇڭا ئۆچۈرۈۋېتىلدى");
const QString textSignatureRefused = QStringLiteral("ئورناتقۇچنىڭ ئىمزاسى دەلىللەنمىدى، شۇڭا ئۆچۈرۈۋېتىلدى");
const QString textNoFolder = QStringLiteral("چۈشۈرۈش قىسقۇچى تېپىلمىدى");
const QString textInsecureAddress = QStringLiteral("ئورناتقۇچنىڭ ئادرېسى بىخەتەر ئەمەس، شۇڭا چۈشۈرۈلمىدى");
const QString textUnverified =
    QStringLiteral("ھۆججەت چۈشۈرۈلدى، لېكىن نەشىر ئۇچۇرىدا دەلىللەش ئۇچۇرى يوق، شۇڭا دەلىللەنمىدى");

// A value of the release that is missing or of the wrong type ends the reading.
struct StopReading
{
    // Points at a string literal, so it is still valid when setInfo() catches this and logs it.
    const char *key;
};

// Only an absent key stops here; a JSON null passes through and is refused by the caller's type
// check.
QJsonValue take(const QJsonObject &info, const char *key)
{
    const QJsonValue value = info.value(QLatin1String(key));
    if (value.isUndefined())
        throw StopReading{key};
    return value;
}

QString takeText(const QJsonObject &info, const char *key)
{
    const QJsonValue value = take(info, key);
    if (!value.isString())
        throw StopReading{key};
    return value.toString();
}

} // namespace

UpdateContinerModel::UpdateContinerModel(QObject *parent) : QObject(parent)
{
    requestInfo();
}

UpdateContinerModel::UpdateContinerModel(const QJsonObject &info, QObject *parent) : QObject(parent)
{
    setInfo(info);
}

UpdateContinerModel::~UpdateContinerModel()
{
    if (m_task && !DownloadTask::isFinal(m_task->status())) {
        // Disconnected first, so that whatever the task emits while being cancelled does not reach
        // a model already being destroyed.
        m_task->disconnect(this);
        m_task->cancel();
        qCInfo(lcUpdate) << "Download was canceled";
    }
}

void UpdateContinerModel::requestInfo()
{
    async::then(
        IndexServer::updateTamrixHD(), this,
        [this](const QJsonObject &data) {
            qCDebug(lcUpdate).noquote() << "release:" << QJsonDocument(data).toJson(QJsonDocument::Compact);
            setInfo(data);
        },
        [this](std::exception_ptr) {
            Toast::instance()->show(textDownloadFailed, toastAlignY);
            // Without a release there is nothing to show, so a failed request also closes the
            // dialog.
            actionClose();
            qCCritical(lcUpdate) << "release information could not be loaded";
        });
}

void UpdateContinerModel::setInfo(const QJsonObject &info)
{
    // The texts fall back to "" when not read; the other fields keep what they had.
    m_versionName.clear();
    m_time.clear();
    m_notes.clear();
    // The fields are read in a fixed order and the first bad one ends the reading. If
    // "forceUpdate" is the text "true", for example, the name and time are already set, the
    // address and version code keep their earlier values, and the notes stay empty.
    try {
        m_versionName = takeText(info, "versionname");
        m_time = takeText(info, "time");
        const QJsonValue force = take(info, "forceUpdate");
        if (!force.isBool())
            throw StopReading{"forceUpdate"};
        m_forceUpdate = force.toBool();
        // No address (absent or null) is allowed: the dialog then only shows its texts.
        const QJsonValue url = info.value(QLatin1String("url"));
        if (url.isString())
            m_url = url.toString();
        else if (url.isNull() || url.isUndefined())
            m_url.reset();
        else
            throw StopReading{"url"};
        const QJsonValue code = take(info, "versioncode");
        // JSON numbers are doubles, so a fraction has to be ruled out by hand: 12 is accepted,
        // 12.5 is not.
        if (!code.isDouble() || code.toDouble() != std::floor(code.toDouble()))
            throw StopReading{"versioncode"};
        m_versionCode = code.toInteger();
        const QJsonValue infos = take(info, "infos");
        if (!infos.isArray())
            throw StopReading{"infos"};
        for (const QJsonValue &line : infos.toArray()) {
            if (!line.isString())
                throw StopReading{"infos"};
            // Added one at a time, so a bad third entry still leaves the first two notes on show.
            m_notes << line.toString();
        }
    } catch (const StopReading &stop) {
        qCCritical(lcUpdate).noquote() << "release information:" << stop.key << "is missing or of the wrong type";
    }
    // The digest is read on its own: a broken field before it must not switch the check off.
    const QJsonValue digest = info.value(QLatin1String("sha256"));
    // A missing or non-text digest becomes empty, which actionDownloadApp() takes as having
    // nothing to check the file against.
    m_sha256 = digest.isString() ? digest.toString() : QString();
    Q_EMIT infoChanged();
    // Whether "يېڭىلاي" can start, and whether the dialog may be left, follow the release.
    Q_EMIT statusChanged();
}

// Takes what follows the last dot of the path's last segment: "/files/setup.tar.gz" gives ".gz",
// while a path ending in "/" or without a dot in that segment gives nothing. The query plays no
// part, as only the path is read.
QString UpdateContinerModel::extensionOf(const QString &url)
{
    // Encoded, so that an escaped "/" stays inside the last segment instead of starting one.
    const QString path = QUrl(url).path(QUrl::FullyEncoded);
    const QString segment = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    // One to eight ASCII letters or digits. Since the path is still encoded, an escaped character
    // shows up as "%" and fails here, so it cannot get into the file name.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    const QString extension = segment.mid(dot + 1);
    return plain.match(extension).hasMatch() ? QLatin1Char('.') + extension : QString();
}

// targetPath() and actionDownloadApp() both take the name from here, so they agree. Version 42
// with a path ending in "app.exe" gives a name ending in "42.exe".
QString UpdateContinerModel::fileNameFor(const QString &url, qint64 versionCode)
{
    return QStringLiteral("TamrixTV-") + QString::number(versionCode) + extensionOf(url);
}

// Rounds down, so 0.999 still reads 99; values outside 0 to 1 are clamped first, so 1.2 reads 100.
QString UpdateContinerModel::progressTextOf(qreal progress)
{
    // A hair over, so that 0.29 reads 29 and not 28 after the product's rounding.
    const int percent = int(std::floor(qBound<qreal>(0, progress, 1) * 100 + 1e-9));
    return QString::number(percent) + QStringLiteral(" / 100");
}

QString UpdateContinerModel::stageText(Stage stage)
{
    switch (stage) {
    case Stage::None:
        return {};
    case Stage::Enqueued:
        return QStringLiteral("كۈتۈۋاتىدۇ");
    case Stage::Running:
        return QStringLiteral("چۈشۈرۈۋاتىدۇ");
    case Stage::Checking:
        return QStringLiteral("تەكشۈرۈۋاتىدۇ");
    case Stage::Complete:
        return QStringLiteral("تاماملاندى");
    case Stage::NotFound:
        return QStringLiteral("ھۆججەت تېپىلمىدى");
    case Stage::Failed:
        return textDownloadFailed;
    case Stage::Canceled:
        return QStringLiteral("بىكار قىلىندى");
    // The digest text is only the default; a refusal for another reason passes its own text to
    // setStage().
    case Stage::Refused:
        return textDigestMismatch;
    }
    return {};
}

QString UpdateContinerModel::insecureAddressText()
{
    return textInsecureAddress;
}

QString UpdateContinerModel::unverifiedText()
{
    return textUnverified;
}

bool UpdateContinerModel::canDownload() const
{
    if (!m_url || m_url->isEmpty())
        return false;
    switch (m_stage) {
    case Stage::Enqueued:
    case Stage::Running:
    case Stage::Checking:
    case Stage::Complete:
        return false;
    // Nothing has been tried yet, or the last try ended without success, so a start is allowed.
    // Complete is listed above because a finished download is not repeated.
    default:
        return true;
    }
}

QString UpdateContinerModel::targetPath() const
{
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return QDir(directory).filePath(fileNameFor(m_url.value_or(QString()), m_versionCode));
}

void UpdateContinerModel::actionDownloadApp()
{
    if (!canDownload())
        return;
    // A try that ended without success gives way to a fresh one.
    if (m_task) {
        // Cut off before the new try begins, so a late signal from the old task cannot change its
        // stage. deleteLater() also covers a retry made from inside one of that task's own
        // signals.
        m_task->disconnect(this);
        m_task->deleteLater();
        m_task = nullptr;
    }
    // Cleared before the address is judged, so a refusal does not appear beside the previous try's
    // progress.
    setProgress(0);
    setStage(Stage::None);
    const QUrl address(*m_url);
    // The installer is run by the user: it comes over https or not at all.
    if (address.scheme() != QLatin1String("https") || address.host().isEmpty()) {
        qCWarning(lcUpdate).noquote() << "refused an installer address that is not https:" << *m_url;
        setStage(Stage::Refused, textInsecureAddress);
        return;
    }
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString fileName = fileNameFor(*m_url, m_versionCode);
    m_task = new DownloadTask(address, *m_url, directory, fileName, this);
    // Decided when the download starts and kept for onHandedOver(); a digest of nothing but spaces
    // counts as none.
    m_verified = !m_sha256.trimmed().isEmpty();
    if (!m_verified)
        qCWarning(lcUpdate) << "the release gives no SHA-256: the installer cannot be verified";
    m_task->setExpectedSha256(m_sha256);
    // Connected before start(), so the earliest signals are not missed. Only the two stages under
    // way are taken from here; the end comes through finished(), where the reason for a failure is
    // read as well.
    connect(m_task, &DownloadTask::statusChanged, this, [this](DownloadTask::Status status) {
        if (status == DownloadTask::Status::Enqueued)
            setStage(Stage::Enqueued);
        else if (status == DownloadTask::Status::Running)
            setStage(Stage::Running);
    });
    connect(m_task, &DownloadTask::progressChanged, this, &UpdateContinerModel::setProgress);
    connect(m_task, &DownloadTask::finished, this, &UpdateContinerModel::onDownloadFinished);
    m_task->start();
}

void UpdateContinerModel::onDownloadFinished(DownloadTask::Status status)
{
    switch (status) {
    case DownloadTask::Status::Complete: {
        qCInfo(lcUpdate) << "Success!22";
        // Fills the bar whatever the last progress report was.
        setProgress(1);
        // Keeps canDownload() false while the hand-off works on the file, so a second download
        // cannot start over it.
        setStage(Stage::Checking);
        if (m_handOff)
            m_handOff->deleteLater();
        m_handOff = new InstallerHandOff(this);
        // Connected before handOver(), in case the outcome is reported during that call.
        connect(m_handOff, &InstallerHandOff::done, this, &UpdateContinerModel::onHandedOver);
        m_handOff->handOver(m_task->filePath());
        return;
    }
    case DownloadTask::Status::Canceled:
        qCInfo(lcUpdate) << "Download was canceled";
        setStage(Stage::Canceled);
        return;
    case DownloadTask::Status::NotFound:
        qCInfo(lcUpdate) << "Download not successful";
        setStage(Stage::NotFound);
        return;
    default:
        break;
    }
    qCInfo(lcUpdate) << "Download not successful";
    // The remaining statuses do not say why the download failed, so the task is asked; a reason
    // without its own text gets the general failure message.
    switch (m_task->failure()) {
    case DownloadTask::Failure::DigestMismatch:
        setStage(Stage::Refused, textDigestMismatch);
        break;
    case DownloadTask::Failure::NoDirectory:
        setStage(Stage::Failed, textNoFolder);
        break;
    default:
        setStage(Stage::Failed);
        break;
    }
}

void UpdateContinerModel::onHandedOver(InstallerHandOff::Outcome outcome)
{
    switch (outcome) {
    case InstallerHandOff::Outcome::Refused:
        setStage(Stage::Refused, textSignatureRefused);
        return;
    case InstallerHandOff::Outcome::OpenFailed:
        // The system could not open a checked installer; it stays in the downloads folder.
        qCCritical(lcUpdate) << "the installer could not be opened";
        // Goes on like an opened installer: the download itself succeeded, so the stage still
        // becomes Complete.
        break;
    case InstallerHandOff::Outcome::Opened:
    case InstallerHandOff::Outcome::Revealed:
        break;
    }
    // The dialog closes by itself only when there was a digest to check the download against.
    if (m_verified) {
        setStage(Stage::Complete);
        actionClose();
        return;
    }
    // Nothing vouched for the bytes: the dialog stays to say so, and can be left now.
    setStage(Stage::Complete, textUnverified);
}

void UpdateContinerModel::actionClose()
{
    if (!m_closed) {
        // Set before the signal, so closeRequested() goes out once even if a listener calls back
        // or several paths ask to close.
        m_closed = true;
        Q_EMIT closeRequested();
    }
    if (m_task)
        m_task->cancel();
}

void UpdateContinerModel::setStage(Stage stage, const QString &text)
{
    const QString statusText = text.isEmpty() ? stageText(stage) : text;
    // The text is compared too, because one stage can carry different reasons: Failed, for
    // instance, is used for a missing folder and for a general failure.
    if (stage == m_stage && statusText == m_statusText)
        return;
    m_stage = stage;
    m_statusText = statusText;
    Q_EMIT statusChanged();
}

void UpdateContinerModel::setProgress(qreal progress)
{
    // qFuzzyCompare() is relative, so next to 0 even a tiny difference would count as a change.
    // Adding 1 to both sides makes the tolerance practically absolute over the range 0 to 1.
    if (qFuzzyCompare(progress + 1, m_progress + 1))
        return;
    m_progress = progress;
    Q_EMIT progressChanged();
}

} // namespace tamrix
