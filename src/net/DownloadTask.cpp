/*
 * Downloads one URL into a QSaveFile, hashing the bytes as they arrive, and commits the file after
 * the HTTP status and the digest have been checked. start() sets up the file, the request and its
 * guard, and the reply's signals then drive the rest. Success, failure and cancelling all go
 * through end(), which drops the reply and any uncommitted file before it reports. Handlers may
 * find the task already ended, so they check for that first.
 */
#include "net/DownloadTask.h"

#include "net/HttpRequest.h"
#include "net/NetLog.h"
#include "net/ReplyGuard.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSignalBlocker>

namespace tamrix {

DownloadTask::DownloadTask(QUrl url, QString id, QString directory, QString fileName, QObject *parent)
    : QObject(parent), m_url(std::move(url)), m_id(std::move(id)), m_directory(std::move(directory)),
      m_fileName(std::move(fileName))
{
}

DownloadTask::~DownloadTask()
{
    // Whoever listened may be going away too: no signals from here.
    const QSignalBlocker quiet(this);
    cancel();
}

QString DownloadTask::filePath() const
{
    return QDir(m_directory).filePath(m_fileName);
}

bool DownloadTask::isFinal(Status status)
{
    return status != Status::Enqueued && status != Status::Running;
}

// A task runs once, as m_started is not reset. The early failures emit finished() from inside this
// call, so connect to the signals before calling it.
void DownloadTask::start()
{
    if (m_started)
        return;
    m_started = true;
    setStatus(Status::Enqueued);

    if (m_directory.isEmpty() || !QDir::isAbsolutePath(m_directory) || !QDir().mkpath(m_directory)) {
        qCWarning(lcDownload).noquote() << "no folder to download into:" << m_directory;
        end(Status::Failed, Failure::NoDirectory);
        return;
    }
    m_file = std::make_unique<QSaveFile>(filePath());
    if (!m_file->open(QIODevice::WriteOnly)) {
        qCWarning(lcDownload).noquote() << "cannot write" << filePath() << m_file->errorString();
        end(Status::Failed, Failure::Disk);
        return;
    }

    HttpRequest &http = HttpRequest::instance();
    QNetworkRequest request(m_url);
    request.setSslConfiguration(http.sslConfiguration());
    ReplyGuard::prepare(request);
    m_reply = http.manager()->get(request);
    // No size cap (the file goes to disk), but a stalled transfer counts as broken.
    m_guard = ReplyGuard::watch(m_reply, RequestKind::Installer, QByteArrayLiteral("GET"));
    // With 0 the guard keeps the limits it got from the request kind.
    if (m_stallTimeoutMs > 0)
        m_guard->setTimeouts(m_stallTimeoutMs, m_stallTimeoutMs);
    connect(m_reply, &QNetworkReply::readyRead, this, &DownloadTask::onReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &DownloadTask::onProgress);
    connect(m_reply, &QNetworkReply::finished, this, &DownloadTask::onReplyFinished);
    setStatus(Status::Running);
}

void DownloadTask::cancel()
{
    if (!m_started || isFinal(m_status))
        return;
    end(Status::Canceled);
}

void DownloadTask::onReadyRead()
{
    if (!m_reply || !m_file)
        return;
    // Reads as 0 while no status is known, which the range check below also turns away.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An error page is not the file: it is read and dropped when the reply ends.
    if (status < 200 || status >= 300)
        return;
    // Each chunk goes to the hash and the file in the same order, so the digest covers exactly
    // what was written.
    const QByteArray chunk = m_reply->readAll();
    m_hash.addData(chunk);
    // end() clears m_reply and m_file, so nothing after it may use them.
    if (m_file->write(chunk) != chunk.size()) {
        qCWarning(lcDownload).noquote() << "cannot write" << filePath() << m_file->errorString();
        end(Status::Failed, Failure::Disk);
    }
}

void DownloadTask::onProgress(qint64 received, qint64 total)
{
    // Qt reports a total of -1 when the size is unknown; progress then stays at 0 until the
    // download completes.
    if (total <= 0 || m_status != Status::Running)
        return;
    const qreal progress = qBound<qreal>(0, qreal(received) / qreal(total), 1);
    // qFuzzyCompare does not work against 0, so both sides are shifted by 1.
    if (qFuzzyCompare(progress + 1, m_progress + 1))
        return;
    m_progress = progress;
    Q_EMIT progressChanged(m_progress);
}

void DownloadTask::onReplyFinished()
{
    if (!m_reply || isFinal(m_status))
        return;
    // Takes in bytes still buffered in the reply. The write can fail and end the task, hence the
    // second check of the status.
    onReadyRead();
    if (isFinal(m_status))
        return;
    const int http = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_reply->error() != QNetworkReply::NoError || http < 200 || http >= 300) {
        // A stop by the guard has been written down already.
        if (m_guard->stop() == ReplyGuard::Stop::None)
            qCWarning(lcDownload).noquote()
                << "download of" << m_url.toDisplayString() << "failed:" << http << m_reply->errorString();
        // A 404 gets a status of its own, but failure() reads Transfer in both cases.
        end(http == 404 ? Status::NotFound : Status::Failed, Failure::Transfer);
        return;
    }
    // toHex() gives lowercase, which matches the form setExpectedSha256 stores. The check has to
    // come before commit(), which puts the file under its final name.
    if (!m_expectedSha256.isEmpty() && QString::fromLatin1(m_hash.result().toHex()) != m_expectedSha256) {
        qCWarning(lcDownload).noquote() << "download of" << m_url.toDisplayString()
                                        << "does not match its SHA-256; dropped";
        end(Status::Failed, Failure::DigestMismatch);
        return;
    }
    if (!m_file->commit()) {
        qCWarning(lcDownload).noquote() << "cannot finish" << filePath() << m_file->errorString();
        m_file.reset();
        end(Status::Failed, Failure::Disk);
        return;
    }
    // With the pointer empty, end() has no file to discard.
    m_file.reset();
    if (m_progress < 1) {
        m_progress = 1;
        Q_EMIT progressChanged(m_progress);
    }
    end(Status::Complete);
}

void DownloadTask::setStatus(Status status)
{
    // m_status already starts as Enqueued, so that value is let through; otherwise start() would
    // not announce it.
    if (status == m_status && status != Status::Enqueued)
        return;
    m_status = status;
    Q_EMIT statusChanged(status);
}

// Everything is torn down before the signals go out, so a listener sees the final failure and no
// open file.
void DownloadTask::end(Status status, Failure failure)
{
    m_failure = failure;
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        // abort() can emit finished() at once. Clearing the pointer and disconnecting first keeps
        // onReplyFinished from running in the middle of this.
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        // end() may be running inside one of the reply's own signals, so the reply cannot be
        // deleted directly.
        reply->deleteLater();
    }
    // Not committed: the temporary file goes, the final name is never written.
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
    setStatus(status);
    Q_EMIT finished(status);
}

} // namespace tamrix
