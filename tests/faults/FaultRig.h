#pragma once

// What every fault case shares: the reference service, the proxy in front of its API server
// (with the service's own certificate, and a second one with a certificate no profile trusts),
// the rows of faults, and the wait for the client to have finished with a request.
#include "core/ServiceProfile.h"
#include "dialogs/LoginContinerModel.h"
#include "net/HttpRequest.h"
#include "support/DevServiceProcess.h"
#include "support/FaultProxy.h"
#include "support/HttpsTestServer.h"
#include "support/LogCapture.h"

#include <QTest>

#include <memory>

namespace tamrix::test {

// Where the API requests of a row go.
enum class Peer { Proxy, Closed, Untrusted };

struct FaultRow
{
    Peer peer = Peer::Proxy;
    Fault fault = Fault::None;
};

// Short time-outs so a stalled answer gives up within the test.
constexpr int kTimeoutMs = 1500;
// Waits for answers and page reactions on a busy machine.
constexpr int kWaitMs = 20000;
// After the client has given up: longer than the longest delay after which the client asks
// again by itself (the sign-in dialog's QR poll), so a retry loop would show itself.
constexpr int kQuietMs = LoginContinerModel::pollIntervalMs + kTimeoutMs;

inline void addFaultRows()
{
    QTest::addColumn<int>("peer");
    QTest::addColumn<int>("fault");
    const auto row = [](const char *name, Peer peer, Fault fault) { QTest::newRow(name) << int(peer) << int(fault); };
    row("refused", Peer::Closed, Fault::None);
    row("untrusted certificate", Peer::Untrusted, Fault::None);
    row("closed without answer", Peer::Proxy, Fault::Drop);
    row("HTTP 401", Peer::Proxy, Fault::Unauthorized);
    row("HTTP 404", Peer::Proxy, Fault::NotFound);
    row("HTTP 500", Peer::Proxy, Fault::ServerError);
    row("stalled past the time-out", Peer::Proxy, Fault::Stall);
    row("malformed JSON", Peer::Proxy, Fault::Malformed);
    row("truncated JSON", Peer::Proxy, Fault::Truncated);
    row("scrambled data that does not descramble", Peer::Proxy, Fault::BadScramble);
    row("endless body", Peer::Proxy, Fault::Endless);
    row("body past the cap", Peer::Proxy, Fault::Oversized);
}

class FaultRig
{
public:
    DevServiceProcess service;
    std::unique_ptr<FaultProxy> proxy;
    std::unique_ptr<FaultProxy> untrusted;
    // The client's request trace: one line when an answer is taken, a marker when one fails.
    std::unique_ptr<LogCapture> log;
    quint16 closed = 0;
    FaultRow row;

    [[nodiscard]] QString start()
    {
        if (!service.start())
            return service.errorString();
        const ServiceProfile &p = service.profile();
        const QString tls = service.dataDir() + QStringLiteral("/tls/");
        proxy = std::make_unique<FaultProxy>(p.apiBaseUrl, p.caFile, tls + QStringLiteral("server.pem"),
                                             tls + QStringLiteral("server.key"));
        const TestPki &pki = TestPki::shared();
        untrusted =
            std::make_unique<FaultProxy>(p.apiBaseUrl, p.caFile, pki.serverCertFile(false), pki.serverKeyFile(false));
        if (!proxy->start())
            return proxy->errorString();
        if (!untrusted->start())
            return untrusted->errorString();
        closed = closedPort();
        log = std::make_unique<LogCapture>(QByteArrayLiteral("tamrix.http"));
        direct();
        return {};
    }

    // The client talks to the service itself (set-up steps of a case).
    void direct()
    {
        service.pointClientHere();
        HttpRequest::instance().setTimeouts(kWaitMs, kWaitMs);
        proxy->clearFaults();
        row = {};
    }

    // The faults end: the API requests still pass the proxy (and are counted there), with
    // the patient time-outs.
    void heal()
    {
        proxy->clearFaults();
        HttpRequest::instance().setTimeouts(kWaitMs, kWaitMs);
    }

    // The client's API requests take the row's way; pictures and reports still go direct.
    void apply(const FaultRow &chosen)
    {
        row = chosen;
        ServiceProfile p = service.profile();
        switch (row.peer) {
        case Peer::Proxy:
            p.apiBaseUrl = proxy->baseUrl();
            break;
        case Peer::Closed:
            p.apiBaseUrl = QStringLiteral("https://127.0.0.1:%1/").arg(closed);
            break;
        case Peer::Untrusted:
            p.apiBaseUrl = untrusted->baseUrl();
            break;
        }
        ServiceProfile::setCurrent(p);
        HttpRequest::instance().configureTls(p.caFile);
        HttpRequest::instance().setTimeouts(kTimeoutMs, kTimeoutMs);
        proxy->clearFaults();
        proxy->setFault(QStringLiteral("*"), row.fault);
        proxy->clearCounts();
        untrusted->clearCounts();
        log->clear();
    }

    // How many requests `requests` calls may put on the wire. Qt's HTTP stack itself sends a
    // request again, up to three more times, when the connection closes without an answer.
    [[nodiscard]] int budget(int requests) const { return row.fault == Fault::Drop ? 4 * requests : requests; }

    // Requests of `path` that reached either proxy.
    [[nodiscard]] int sent(const QString &path) const { return proxy->count(path) + untrusted->count(path); }
    [[nodiscard]] int sentTotal() const { return proxy->total() + untrusted->total(); }

    // Requests the client has finished with, answered or failed, since apply().
    [[nodiscard]] int finished() const
    {
        int n = 0;
        for (const QString &line : log->lines())
            n += (line == QLatin1String("~~~~~~~~~~") || line.startsWith(u'[')) ? 1 : 0;
        return n;
    }

    // The positive sign every case waits for before it checks that nothing more happens.
    [[nodiscard]] bool waitFinished(int requests = 1) const
    {
        return QTest::qWaitFor([&] { return finished() >= requests; }, kWaitMs);
    }
};

[[nodiscard]] inline FaultRow currentRow()
{
    QFETCH(int, peer);
    QFETCH(int, fault);
    return {Peer(peer), Fault(fault)};
}

} // namespace tamrix::test
