/*
 * Brings the reference service up and holds what its endpoint groups share: profile, scrambler,
 * database connection, catalogue and users. start() loads keys and certificates, opens the
 * database, lets the groups register, runs their schemas and preparations, then listens and writes
 * the profile. An API request passes from DevServer through the wrapper made by apiRoute(), which
 * picks a fixed answer, a raw reply or the JSON envelope. The accessors for scrambler, catalogue
 * and users dereference pointers that start() fills, so they must not be used before that.
 */
#include "DevService.h"

#include "DevCatalogue.h"
#include "DevKeys.h"
#include "DevPki.h"
#include "DevUserData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace tamrix::dev {

// The servers are children of this object, which deletes them. The connection name contains the
// object's address, so two services in one process do not share a database connection.
DevService::DevService(DevOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_api(new DevServer(QStringLiteral("api"), this)),
      m_static(new DevServer(QStringLiteral("static"), this)), m_report(new DevServer(QStringLiteral("report"), this)),
      m_connectionName(QStringLiteral("tamrix-devservice-%1").arg(quintptr(this)))
{
}

DevService::~DevService()
{
    // Both objects were built on this service, so they go before its connection is closed.
    m_users.reset();
    m_catalogue.reset();
    // The connection is missing when start() failed before openDatabase(). The `false` avoids
    // reopening it just to close it, and the temporary handle is gone by the time removeDatabase()
    // runs, which wants no handles in use.
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QString DevService::profilePath() const
{
    return m_options.dataDir + QStringLiteral("/profile.json");
}

// Hands out a handle to the named connection made by openDatabase(). Qt allows its use only in the
// thread that created it.
QSqlDatabase DevService::db() const
{
    return QSqlDatabase::database(m_connectionName);
}

qint64 DevService::nowSeconds() const
{
    return QDateTime::currentSecsSinceEpoch() + m_options.clockSkew;
}

qint64 DevService::nowMillis() const
{
    // The skew is in seconds, so 90 becomes 90000 here and both clocks stay in step.
    return QDateTime::currentMSecsSinceEpoch() + m_options.clockSkew * 1000;
}

QString DevService::staticUrl(const QString &path) const
{
    QString base = m_profile.staticBaseUrl;
    return base + (path.startsWith(QLatin1Char('/')) ? path.mid(1) : path);
}

void DevService::apiRoute(const QString &path, std::function<ApiAnswer(const DevRequest &)> handler, bool scrambled)
{
    if (scrambled)
        m_scrambled.insert(path);
    // Fixed answers and the scrambling switch are looked up on each request, not captured, so
    // changing them takes effect without registering the route again.
    m_api->route(path, [this, path, handler = std::move(handler)](const DevRequest &request) {
        // A fixed answer comes before the handler, which then does not run at all, so its side
        // effects do not happen either.
        if (const auto fixed = m_fixedAnswers.constFind(path); fixed != m_fixedAnswers.cend())
            return DevReply::bytes(*fixed, QByteArrayLiteral("application/json"));
        const ApiAnswer answer = handler(request);
        // A raw reply goes out as it is, without envelope or scrambling.
        if (answer.raw)
            return *answer.raw;
        return envelope(answer, isScrambled(path));
    });
}

// An empty but present `body` still counts as a fixed answer; only nothing clears it.
void DevService::setFixedAnswer(const QString &path, std::optional<QByteArray> body)
{
    if (body)
        m_fixedAnswers.insert(path, *body);
    else
        m_fixedAnswers.remove(path);
}

void DevService::setScrambled(const QString &path, bool on)
{
    if (on)
        m_scrambled.insert(path);
    else
        m_scrambled.remove(path);
}

DevReply DevService::envelope(const ApiAnswer &answer, bool scrambled) const
{
    // Refusals carry their notice or nothing in plain form; only payloads are scrambled.
    const bool scramble = scrambled && answer.code == 1;
    // `isJiami` tells the client whether "data" is scrambled. It follows the actual choice, not
    // the route's setting: code 0 on a scrambled route still sends plain data and false.
    QByteArray body =
        "{\"code\":" + QByteArray::number(answer.code) + ",\"msg\":" + Scrambler::asciiJson(answer.msg) + ",\"data\":";
    if (scramble)
        body += Scrambler::asciiJson(m_scrambler->scramble(answer.data)) + ",\"isJiami\":true}";
    else
        body += Scrambler::asciiJson(answer.data) + ",\"isJiami\":false}";
    return DevReply::bytes(body, QByteArrayLiteral("application/json"));
}

// Gives nothing without a token or before start() has made the user store; otherwise the store
// decides.
std::optional<qint64> DevService::userOf(const DevRequest &request) const
{
    const QByteArray token = request.header(QByteArrayLiteral("token"));
    if (token.isEmpty() || !m_users)
        return std::nullopt;
    return m_users->userOfToken(QString::fromUtf8(token));
}

// Schemas are kept and not used up, because resetDatabase() runs them again in the same order.
void DevService::addSchema(std::function<QString(QSqlDatabase &)> create)
{
    m_schemas.push_back(std::move(create));
}

// Steps run once, in start(), after the schemas; a reset does not repeat them.
void DevService::addPreparation(std::function<QString()> step)
{
    m_preparations.push_back(std::move(step));
}

QString DevService::openDatabase()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(m_options.dataDir + QStringLiteral("/service.sqlite"));
    if (!db.open())
        return QStringLiteral("cannot open the database: ") + db.lastError().text();
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // SQLite keeps this setting per connection, so it has to be given at each open, unlike the WAL
    // mode, which stays with the file.
    q.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    return {};
}

QString DevService::resetDatabase()
{
    QSqlDatabase database = db();
    const QStringList tables = database.tables(QSql::Tables);
    QSqlQuery q(database);
    q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    for (const QString &table : tables) {
        // SQLite's own bookkeeping (sqlite_sequence of AUTOINCREMENT) cannot be dropped.
        if (table.startsWith(QLatin1String("sqlite_")))
            continue;
        if (!q.exec(QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(table)))
            return q.lastError().text();
    }
    // Enforcement is back on before the schemas run, so their seed rows are checked.
    q.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    for (const auto &create : m_schemas) {
        const QString error = create(database);
        if (!error.isEmpty())
            return error;
    }
    return {};
}

// Writes the keys together with the addresses and the CA path, all that a client needs to connect.
// The names of the key fields match those in keys.json.
QString DevService::writeProfile() const
{
    QJsonObject o{{QStringLiteral("api_base_url"), m_profile.apiBaseUrl},
                  {QStringLiteral("static_base_url"), m_profile.staticBaseUrl},
                  {QStringLiteral("report_base_url"), m_profile.reportBaseUrl},
                  {QStringLiteral("ca_file"), m_profile.caFile},
                  {QStringLiteral("scramble_key"), m_profile.scrambleKey},
                  {QStringLiteral("empty_sentinels"), QJsonArray::fromStringList(m_profile.emptySentinels)},
                  {QStringLiteral("api_app_id"), m_profile.apiAppId},
                  {QStringLiteral("api_app_key_parts"), QJsonArray::fromStringList(m_profile.apiAppKeyParts)},
                  {QStringLiteral("report_app_id"), m_profile.reportAppId},
                  {QStringLiteral("report_secret"), m_profile.reportSecret},
                  {QStringLiteral("base64_alphabet"), m_profile.base64Alphabet},
                  {QStringLiteral("captcha_serial_id"), m_profile.captchaSerialId}};
    QSaveFile out(profilePath());
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1: %2").arg(profilePath(), out.errorString());
    // It holds the shared keys: owner only.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(QJsonDocument(o).toJson());
    if (!out.commit())
        return QStringLiteral("cannot write %1: %2").arg(profilePath(), out.errorString());
    return {};
}

// The order of the steps matters, as each relies on earlier ones. A step that fails leaves its
// text in `error` and ends the start.
bool DevService::start(QString *error)
{
    if (!QDir().mkpath(m_options.dataDir) || !QDir().mkpath(m_options.mediaDir)) {
        *error = QStringLiteral("cannot create %1 or %2").arg(m_options.dataDir, m_options.mediaDir);
        return false;
    }
    auto keys = DevKeys::loadOrCreate(m_options.dataDir, error);
    if (!keys)
        return false;
    m_profile = *keys;
    const auto hookSecret = DevKeys::loadOrCreateHookSecret(m_options.dataDir, error);
    if (!hookSecret)
        return false;
    // Done before any server listens, so the hooks are usable from the first request.
    for (DevServer *server : {m_api, m_static, m_report})
        server->setHookSecret(*hookSecret);
    m_scrambler = std::make_unique<Scrambler>(m_profile.scrambleKey, m_profile.emptySentinels);

    const DevPki pki(m_options.dataDir + QStringLiteral("/tls"));
    if (const QString e = pki.ensure(); !e.isEmpty()) {
        *error = e;
        return false;
    }
    m_profile.caFile = pki.caFile();

    if (const QString e = openDatabase(); !e.isEmpty()) {
        *error = e;
        return false;
    }
    m_catalogue = std::make_unique<DevCatalogue>(*this);
    if (const QString e = m_catalogue->load(); !e.isEmpty()) {
        *error = QStringLiteral("catalogue: ") + e;
        return false;
    }
    m_users = std::make_unique<DevUserData>(*this);

    // These calls add routes, schemas and preparations, so they come after the catalogue and users
    // exist and before the two loops below. A group registered later would miss its tables at this
    // start.
    registerConfigApi(*this);
    registerCatalogueApi(*this);
    registerPlayApi(*this);
    registerStaticFiles(*this);
    registerAccountApi(*this);
    registerUserListsApi(*this);
    registerReportServer(*this);
    registerDevHooks(*this);

    QSqlDatabase database = db();
    // Runs at every start, also on a database kept from an earlier one, so a schema has to cope
    // with tables that already exist.
    for (const auto &create : m_schemas) {
        if (const QString e = create(database); !e.isEmpty()) {
            *error = QStringLiteral("database: ") + e;
            return false;
        }
    }
    for (const auto &step : m_preparations) {
        if (const QString e = step(); !e.isEmpty()) {
            *error = e;
            return false;
        }
    }

    const auto listen = [&](DevServer *server, int port, QString *url) {
        const quint16 bound = server->start(m_options.listenAddress, quint16(port), pki.certFile(), pki.keyFile());
        if (bound == 0) {
            *error = server->errorString();
            return false;
        }
        *url = QStringLiteral("https://127.0.0.1:%1/").arg(bound);
        return true;
    };
    if (!listen(m_api, m_options.apiPort, &m_profile.apiBaseUrl)
        || !listen(m_static, m_options.staticPort, &m_profile.staticBaseUrl)
        || !listen(m_report, m_options.reportPort, &m_profile.reportBaseUrl))
        return false;

    // Comes last because the real ports are known only after all three servers are bound.
    if (const QString e = writeProfile(); !e.isEmpty()) {
        *error = e;
        return false;
    }
    return true;
}

} // namespace tamrix::dev
