#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkReply;
class QSaveFile;

namespace tamrix {

class ReplyGuard;

// One file fetched in the background into a folder. The bytes go to a temporary file
// beside the target and are renamed to the target only when complete (and matching the
// expected digest, when one is given), so a broken or cancelled download leaves nothing
// under the final name. Runs on the shared network manager; reports on the UI thread.
class DownloadTask : public QObject
{
    Q_OBJECT

public:
    enum class Status { Enqueued, Running, Complete, NotFound, Failed, Canceled };
    Q_ENUM(Status)
    // Why a download ended as Failed.
    enum class Failure { None, Transfer, Disk, DigestMismatch, NoDirectory };
    Q_ENUM(Failure)

    // `id` names the task to whoever cancels it; `fileName` must be a bare name.
    DownloadTask(QUrl url, QString id, QString directory, QString fileName, QObject *parent = nullptr);
    ~DownloadTask() override; // cancels a running download

    // Lowercase or uppercase hex SHA-256 the whole file must have; empty: no check.
    void setExpectedSha256(const QString &hex) { m_expectedSha256 = hex.trimmed().toLower(); }

    // Without data for this long the transfer counts as broken; a slow but moving one goes
    // on. Set before start().
    void setStallTimeout(int ms) { m_stallTimeoutMs = ms; }

    void start();
    // Stops the transfer and removes the partial file; nothing once ended.
    void cancel();

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] Failure failure() const { return m_failure; }
    [[nodiscard]] qreal progress() const { return m_progress; }
    // The final place of the file (it exists there only after Complete).
    [[nodiscard]] QString filePath() const;
    [[nodiscard]] static bool isFinal(Status status);

Q_SIGNALS:
    void statusChanged(tamrix::DownloadTask::Status status);
    void progressChanged(qreal progress);
    // Once, with the final status.
    void finished(tamrix::DownloadTask::Status status);

private:
    void onReadyRead();
    void onProgress(qint64 received, qint64 total);
    void onReplyFinished();
    void setStatus(Status status);
    void end(Status status, Failure failure = Failure::None);

    QUrl m_url;
    QString m_id;
    QString m_directory;
    QString m_fileName;
    QString m_expectedSha256;
    Status m_status = Status::Enqueued;
    Failure m_failure = Failure::None;
    qreal m_progress = 0;
    bool m_started = false;
    int m_stallTimeoutMs = 0; // 0: the installer's usual limit
    QPointer<QNetworkReply> m_reply;
    ReplyGuard *m_guard = nullptr; // the reply's child
    std::unique_ptr<QSaveFile> m_file;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};

} // namespace tamrix
