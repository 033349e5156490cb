#pragma once

#include "ApiAnswer.h"
#include "DevHttp.h"
#include "DevOptions.h"
#include "Scrambler.h"
#include "core/ServiceProfile.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>

#include <functional>
#include <memory>
#include <optional>

namespace tamrix::dev {

class DevCatalogue;
class DevUserData;

// The local reference service: three HTTPS servers (API, static content, playback
// reports), one SQLite database, the generated media, and the keys it shares with the
// client. Endpoint groups register their routes, tables and preparation steps here.
class DevService : public QObject
{
    Q_OBJECT
public:
    explicit DevService(DevOptions options, QObject *parent = nullptr);
    ~DevService() override;

    // Keys, certificates, database, media, routes, listening, profile.json. On failure
    // returns false with one line in `error`.
    bool start(QString *error);

    [[nodiscard]] const DevOptions &options() const { return m_options; }
    // Keys and base URLs, as written to profile.json.
    [[nodiscard]] const ServiceProfile &profile() const { return m_profile; }
    [[nodiscard]] QString profilePath() const;
    [[nodiscard]] const Scrambler &scrambler() const { return *m_scrambler; }

    DevServer &api() { return *m_api; }
    DevServer &statics() { return *m_static; }
    DevServer &report() { return *m_report; }
    DevCatalogue &catalogue() { return *m_catalogue; }
    DevUserData &users() { return *m_users; }
    [[nodiscard]] QSqlDatabase db() const;

    // The server clock, shifted by --clock-skew.
    [[nodiscard]] qint64 nowSeconds() const;
    [[nodiscard]] qint64 nowMillis() const;

    // An API endpoint. Its "data" is scrambled when `scrambled` (switchable later).
    // Paths under "/dev/" answer on loopback only, and only with the hook secret (DevKeys).
    void apiRoute(const QString &path, std::function<ApiAnswer(const DevRequest &)> handler, bool scrambled = false);
    void setScrambled(const QString &path, bool on);
    [[nodiscard]] bool isScrambled(const QString &path) const { return m_scrambled.contains(path); }
    // Makes an endpoint answer exactly `body` (HTTP 200, JSON) until cleared with nothing.
    void setFixedAnswer(const QString &path, std::optional<QByteArray> body);
    // The envelope for an answer as the API server sends it.
    [[nodiscard]] DevReply envelope(const ApiAnswer &answer, bool scrambled) const;

    // Who sent the request: the user of a valid "token" header, or nothing.
    [[nodiscard]] std::optional<qint64> userOf(const DevRequest &request) const;

    // Full address of a path on the static server ("pictures/x.png" or "/pictures/x.png").
    [[nodiscard]] QString staticUrl(const QString &path) const;

    // Tables and seed rows of one group; run at start on an empty database and by reset.
    void addSchema(std::function<QString(QSqlDatabase &)> create);
    // Work before listening (media generation); returns the empty text or why it failed.
    void addPreparation(std::function<QString()> step);
    // Drops every table and runs every schema again. The empty text or why it failed.
    QString resetDatabase();

private:
    QString openDatabase();
    QString writeProfile() const;

    DevOptions m_options;
    ServiceProfile m_profile;
    std::unique_ptr<Scrambler> m_scrambler;
    DevServer *m_api;
    DevServer *m_static;
    DevServer *m_report;
    std::unique_ptr<DevCatalogue> m_catalogue;
    std::unique_ptr<DevUserData> m_users;
    QString m_connectionName;
    QSet<QString> m_scrambled;
    QHash<QString, QByteArray> m_fixedAnswers;
    std::vector<std::function<QString(QSqlDatabase &)>> m_schemas;
    std::vector<std::function<QString()>> m_preparations;
};

// Route groups; each lives in its own file.
void registerConfigApi(DevService &service);
void registerCatalogueApi(DevService &service);
void registerPlayApi(DevService &service);
void registerStaticFiles(DevService &service);
void registerAccountApi(DevService &service);
void registerUserListsApi(DevService &service);
void registerReportServer(DevService &service);
void registerDevHooks(DevService &service);

} // namespace tamrix::dev
