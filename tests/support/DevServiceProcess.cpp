/*
 * Runs the service as a child process in a temporary directory and talks to it over HTTPS outside
 * the client's own code. start() comes first: it blocks until the service prints its ready line,
 * then loads the profile and the hook secret from that directory. Later requests take their CA and
 * base address from that profile, and get(), post() and call() all end in finish(), which turns an
 * asynchronous reply into a blocking result.
 */
#include "support/DevServiceProcess.h"

#include "DevKeys.h"
#include "net/HttpRequest.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

namespace tamrix::test {

DevServiceProcess::DevServiceProcess(QStringList extraArguments)
    : m_arguments(std::move(extraArguments)), m_dir(std::make_unique<QTemporaryDir>())
{
}

DevServiceProcess::~DevServiceProcess()
{
    // The process has to be gone before m_dir is destroyed, because that removes its data
    // directory. The last wait returns at once after a normal exit and otherwise waits for the
    // killed process to end.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000))
            m_process->kill();
        m_process->waitForFinished(5000);
    }
}

QString DevServiceProcess::dataDir() const
{
    return m_dir->path();
}

QString DevServiceProcess::profilePath() const
{
    return m_dir->filePath(QStringLiteral("profile.json"));
}

QString DevServiceProcess::output()
{
    // Adds what came since the last read; lines start() has already consumed are in m_output.
    if (m_process)
        m_output += QString::fromLocal8Bit(m_process->readAll());
    return m_output;
}

bool DevServiceProcess::start()
{
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 lets the system pick a free port; the real addresses come back through the profile.
    const QStringList args = QStringList{QStringLiteral("--data-dir"),    dataDir(),
                                         QStringLiteral("--media-dir"),   QStringLiteral(TAMRIX_DEVSERVICE_MEDIA),
                                         QStringLiteral("--api-port"),    QStringLiteral("0"),
                                         QStringLiteral("--static-port"), QStringLiteral("0"),
                                         QStringLiteral("--report-port"), QStringLiteral("0")}
        + m_arguments;
    m_process->start(QStringLiteral(TAMRIX_DEVSERVICE_BIN), args);
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start the service: ") + m_process->errorString();
        return false;
    }
    // Generous: the first start in a fresh build tree encodes the clips.
    const QDeadlineTimer deadline(15 * 60 * 1000);
    while (!deadline.hasExpired()) {
        // A 200 ms timeout just goes round again, so the deadline is checked even while the
        // service is silent. Only a process that has ended leaves the loop early.
        if (!m_process->waitForReadyRead(200) && m_process->state() == QProcess::NotRunning)
            break;
        // A partial line stays buffered until its newline arrives, so "ready" cannot be missed by
        // being read in two pieces.
        while (m_process->canReadLine()) {
            const QString line = QString::fromLocal8Bit(m_process->readLine());
            m_output += line;
            if (line.trimmed() == QLatin1String("ready")) {
                QString error;
                const auto profile = ServiceProfile::load(profilePath(), &error);
                if (!profile) {
                    m_error = QStringLiteral("profile: ") + error;
                    return false;
                }
                m_profile = *profile;
                QFile secret(m_dir->filePath(QLatin1String(dev::DevKeys::hookSecretFile)));
                if (!secret.open(QIODevice::ReadOnly)) {
                    m_error = QStringLiteral("hook secret: ") + secret.errorString();
                    return false;
                }
                // Sent as a header value later, so a line end from the file must not stay on it.
                m_hookSecret = secret.readAll().trimmed();
                return true;
            }
        }
    }
    m_error = QStringLiteral("the service did not get ready: ") + output();
    return false;
}

void DevServiceProcess::pointClientHere() const
{
    // Needs a successful start(); until then m_profile is still the default one.
    ServiceProfile::setCurrent(m_profile);
    HttpRequest::instance().configureTls(m_profile.caFile);
}

namespace {

QSslConfiguration sslFor(const QString &caFile)
{
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(QSslCertificate::fromPath(caFile, QSsl::Pem));
    return ssl;
}

DevServiceProcess::Fetched finish(QNetworkReply *reply)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // A reply that has already finished does not signal again, and the loop would sit out its 60
    // seconds. After a timeout the result is taken as it stands, with status 0 if no HTTP status
    // came.
    if (!reply->isFinished())
        loop.exec();
    DevServiceProcess::Fetched out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLatin1();
    out.body = reply->readAll();
    reply->deleteLater();
    return out;
}

} // namespace

QNetworkAccessManager &DevServiceProcess::manager()
{
    if (!m_manager)
        m_manager = std::make_unique<QNetworkAccessManager>();
    return *m_manager;
}

DevServiceProcess::Fetched DevServiceProcess::get(const QString &url)
{
    QNetworkRequest request{QUrl(url)};
    request.setSslConfiguration(sslFor(m_profile.caFile));
    return finish(manager().get(request));
}

DevServiceProcess::Fetched DevServiceProcess::post(const QString &url, const QByteArray &body,
                                                   const QByteArray &contentType,
                                                   const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QNetworkRequest request{QUrl(url)};
    request.setSslConfiguration(sslFor(m_profile.caFile));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    for (const auto &[k, v] : headers)
        request.setRawHeader(k, v);
    return finish(manager().post(request, body));
}

QByteArray DevServiceProcess::hookSecretHeader()
{
    return QByteArray(dev::DevKeys::hookSecretHeader);
}

QJsonObject DevServiceProcess::call(const QString &path, const QJsonObject &body)
{
    // Drops one leading slash, so "/dev/x" and "dev/x" give the same address; the separator has to
    // come from the base address.
    QString url = m_profile.apiBaseUrl + (path.startsWith(QLatin1Char('/')) ? path.mid(1) : path);
    const Fetched f = post(url, QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json",
                           {{hookSecretHeader(), m_hookSecret}});
    // The HTTP status is dropped here: a body that is not a JSON object gives an empty one.
    return QJsonDocument::fromJson(f.body).object();
}

} // namespace tamrix::test
