#pragma once

#include "net/DownloadTask.h"
#include "platform/InstallerHandOff.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamrix {

// The update dialog: the newest release's notes, and its installer downloaded into the
// user's downloads folder with progress, checked against the release's SHA-256 when the
// release gives one and handed to the system (opened after its signature check where there
// is one, else shown in the file manager). Only https addresses are fetched. A download
// that ends without success can be tried again in the same dialog. Closing the dialog
// cancels the download.
class UpdateContinerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString versionName READ versionName NOTIFY infoChanged)
    Q_PROPERTY(QString time READ time NOTIFY infoChanged)
    Q_PROPERTY(bool forceUpdate READ forceUpdate NOTIFY infoChanged)
    Q_PROPERTY(QStringList notes READ notes NOTIFY infoChanged)
    // A download has been started: the progress layer shows and "update" is disabled.
    Q_PROPERTY(bool started READ started NOTIFY statusChanged)
    // "يېڭىلاي" can start a download: there is an address and nothing is on its way or done.
    Q_PROPERTY(bool canDownload READ canDownload NOTIFY statusChanged)
    // The dialog may be left without installing: not a forced update, or the file is here.
    Q_PROPERTY(bool dismissable READ dismissable NOTIFY statusChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(qreal progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)

public:
    // The download's stages as the dialog shows them; Checking is the hand-over to the system.
    enum class Stage { None, Enqueued, Running, Checking, Complete, NotFound, Failed, Canceled, Refused };
    Q_ENUM(Stage)

    explicit UpdateContinerModel(QObject *parent = nullptr);
    // A release already at hand, read as the server's would be; nothing is requested.
    explicit UpdateContinerModel(const QJsonObject &info, QObject *parent = nullptr);
    ~UpdateContinerModel() override; // cancels a running download

    [[nodiscard]] QString versionName() const { return m_versionName; }
    [[nodiscard]] QString time() const { return m_time; }
    [[nodiscard]] bool forceUpdate() const { return m_forceUpdate; }
    [[nodiscard]] QStringList notes() const { return m_notes; }
    [[nodiscard]] std::optional<QString> url() const { return m_url; }
    [[nodiscard]] qint64 versionCode() const { return m_versionCode; }
    [[nodiscard]] Stage stage() const { return m_stage; }
    [[nodiscard]] bool started() const { return m_stage != Stage::None; }
    [[nodiscard]] bool canDownload() const;
    [[nodiscard]] bool dismissable() const { return !m_forceUpdate || m_stage == Stage::Complete; }
    // Whether the running (or last) download is checked against a digest from the release.
    [[nodiscard]] bool verified() const { return m_verified; }
    [[nodiscard]] QString statusText() const { return m_statusText; }
    [[nodiscard]] qreal progress() const { return m_progress; }
    [[nodiscard]] QString progressText() const { return progressTextOf(m_progress); }
    // Where the installer goes: the downloads folder and the file name.
    [[nodiscard]] QString targetPath() const;

    // Takes the release fields in order; the first missing or mistyped one ends the reading.
    void setInfo(const QJsonObject &info);

    // "TamrixTV-" + code + the address's extension: only the path's last segment counts,
    // and only letters and digits (at most 8) make an extension.
    [[nodiscard]] static QString fileNameFor(const QString &url, qint64 versionCode);
    [[nodiscard]] static QString extensionOf(const QString &url);
    // 0.456 -> "45 / 100".
    [[nodiscard]] static QString progressTextOf(qreal progress);
    // The dialog's words for a stage.
    [[nodiscard]] static QString stageText(Stage stage);
    // The words for an address that is not https (stage Refused), and for an installer that
    // arrived whole but without a digest to check it against (stage Complete).
    [[nodiscard]] static QString insecureAddressText();
    [[nodiscard]] static QString unverifiedText();

    // The "يېڭىلاي" button; after a download that ended without success, it tries again.
    Q_INVOKABLE void actionDownloadApp();
    // "كىيىنچە يېڭىلاي", the end of a good download, and any other close: cancels the download.
    Q_INVOKABLE void actionClose();

Q_SIGNALS:
    void infoChanged();
    void statusChanged();
    void progressChanged();
    // The view ends the dialog.
    void closeRequested();

private:
    void requestInfo();
    void setStage(Stage stage, const QString &text = {});
    void setProgress(qreal progress);
    void onDownloadFinished(DownloadTask::Status status);
    void onHandedOver(InstallerHandOff::Outcome outcome);

    QString m_versionName;
    QString m_time;
    bool m_forceUpdate = false;
    std::optional<QString> m_url;
    qint64 m_versionCode = 0;
    QStringList m_notes;
    QString m_sha256;
    bool m_verified = false;

    Stage m_stage = Stage::None;
    QString m_statusText;
    qreal m_progress = 0;
    QPointer<DownloadTask> m_task;
    QPointer<InstallerHandOff> m_handOff;
    bool m_closed = false;
};

} // namespace tamrix
