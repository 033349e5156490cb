#include "core/TokenStore.h"

#include "core/CoreLog.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <vector>

namespace tamrix {

namespace {

const QString kService = QStringLiteral("TamrixTV");
const QString kKey = QStringLiteral("token");

struct Waiter
{
    QPointer<QObject> context;
    std::function<void()> callback;
};

struct State
{
    TokenStore::Backend backend = TokenStore::Backend::Keychain;
    std::optional<QString> token;
    bool warned = false;
    bool loading = false;
    // Each load counts up: an answer of an earlier load, or one after its time-out, is dropped.
    quint64 attempt = 0;
    // Each keychain write counts up: only the answer to the latest one may remove the file.
    quint64 writeSerial = 0;
    std::vector<Waiter> waiters;
    TokenStore::Reader reader;
    TokenStore::Writer writer;
    int timeoutMs = 0;
};

bool fileChosen()
{
    return qEnvironmentVariable("TAMRIX_TOKEN_STORE") == QLatin1String("file");
}

State &state()
{
    static State s = [] {
        State initial;
        if (fileChosen())
            initial.backend = TokenStore::Backend::File;
        return initial;
    }();
    return s;
}

struct FileContent
{
    bool exists = false;
    std::optional<QString> token; // none when empty: signed out
};

FileContent readFile()
{
    QFile f(TokenStore::fallbackFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = f.readAll();
    if (text.isEmpty())
        return {true, std::nullopt};
    return {true, QString::fromUtf8(text)};
}

void removeFile()
{
    const QString path = TokenStore::fallbackFilePath();
    if (QFile::exists(path) && !QFile::remove(path))
        qCWarning(lcStore) << "cannot remove the sign-in token file" << path;
}

// None writes an empty file: "signed out", whatever the keychain may still hold.
void writeFile(const std::optional<QString> &token)
{
    const QString path = TokenStore::fallbackFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        qCWarning(lcStore) << "cannot write the sign-in token file:" << f.errorString();
        return;
    }
    // Owner-only before any byte of the secret is written.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (token)
        f.write(token->toUtf8());
    if (!f.commit())
        qCWarning(lcStore) << "cannot write the sign-in token file:" << f.errorString();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void fallBackToFile(const QString &why)
{
    State &s = state();
    s.backend = TokenStore::Backend::File;
    if (!s.warned) {
        s.warned = true;
        qCWarning(lcStore).noquote() << QStringLiteral(
                                            "no credential store answers (%1); the sign-in token is kept in %2, "
                                            "readable only by you")
                                            .arg(why, TokenStore::fallbackFilePath());
    }
}

void finishLoading()
{
    State &s = state();
    s.loading = false;
    std::vector<Waiter> waiters;
    waiters.swap(s.waiters);
    for (Waiter &w : waiters) {
        if (w.context)
            w.callback();
    }
}

bool stillWaitingFor(quint64 attempt)
{
    const State &s = state();
    return s.loading && s.attempt == attempt;
}

// The real read: the job lives on the heap and deletes itself once it has finished, however
// late that is, so a slow keyring never answers into freed memory.
void readKeychain(std::function<void(const TokenStore::ReadAnswer &)> done)
{
    auto *job = new QKeychain::ReadPasswordJob(kService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(kKey);
    QObject::connect(job, &QKeychain::Job::finished, [done = std::move(done)](QKeychain::Job *finished) {
        auto *read = static_cast<QKeychain::ReadPasswordJob *>(finished);
        using Kind = TokenStore::ReadAnswer::Kind;
        if (read->error() == QKeychain::NoError)
            done({Kind::Found, read->textData()});
        else if (read->error() == QKeychain::EntryNotFound)
            done({Kind::NotFound, {}});
        else
            done({Kind::Failed, read->errorString()});
    });
    job->start();
}

void writeKeychain(const std::optional<QString> &token, std::function<void(const QString &)> done)
{
    QKeychain::Job *job = nullptr;
    if (token) {
        auto *write = new QKeychain::WritePasswordJob(kService);
        write->setKey(kKey);
        write->setTextData(*token);
        job = write;
    } else {
        auto *remove = new QKeychain::DeletePasswordJob(kService);
        remove->setKey(kKey);
        job = remove;
    }
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, [done = std::move(done)](QKeychain::Job *finished) {
        if (finished->error() == QKeychain::NoError || finished->error() == QKeychain::EntryNotFound)
            done({});
        else if (finished->errorString().isEmpty())
            done(QStringLiteral("keychain error %1").arg(int(finished->error())));
        else
            done(finished->errorString());
    });
    job->start();
}

// Puts `token` in the keychain; once the keychain has it, the file is no longer needed.
void storeInKeychain(const std::optional<QString> &token)
{
    State &s = state();
    const quint64 serial = ++s.writeSerial;
    const TokenStore::Writer &writer = s.writer ? s.writer : TokenStore::Writer(&writeKeychain);
    writer(token, [serial](const QString &error) {
        State &st = state();
        // A newer change is on its way; its answer decides.
        if (serial != st.writeSerial)
            return;
        if (error.isEmpty()) {
            st.backend = TokenStore::Backend::Keychain;
            removeFile();
            return;
        }
        // The keyring went away: keep the latest token (or the sign-out) in the file instead.
        fallBackToFile(error);
        writeFile(st.token);
    });
}

} // namespace

QString TokenStore::fallbackFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/token");
}

TokenStore::Backend TokenStore::backend()
{
    return state().backend;
}

void TokenStore::load()
{
    State &s = state();
    const quint64 attempt = ++s.attempt;
    s.loading = true;
    if (fileChosen()) {
        s.backend = Backend::File;
        s.token = readFile().token;
        finishLoading();
        return;
    }

    // Signed out until the store answers.
    s.token = std::nullopt;
    const int timeoutMs = s.timeoutMs > 0 ? s.timeoutMs : readTimeoutMs;
    QTimer::singleShot(timeoutMs, QCoreApplication::instance(), [attempt] {
        if (!stillWaitingFor(attempt))
            return;
        fallBackToFile(QStringLiteral("it did not answer in time"));
        state().token = readFile().token;
        finishLoading();
    });
    const Reader &reader = s.reader ? s.reader : Reader(&readKeychain);
    reader([attempt](const ReadAnswer &answer) {
        if (!stillWaitingFor(attempt))
            return;
        State &st = state();
        if (answer.kind == ReadAnswer::Kind::Failed) {
            fallBackToFile(answer.text);
            st.token = readFile().token;
            finishLoading();
            return;
        }
        st.backend = Backend::Keychain;
        if (const FileContent file = readFile(); file.exists) {
            // Left by a run whose keychain did not answer or confirm: newer than what the
            // keychain says. It goes once the keychain holds the same.
            st.token = file.token;
            storeInKeychain(file.token);
        } else {
            st.token = answer.kind == ReadAnswer::Kind::Found ? std::optional<QString>(answer.text) : std::nullopt;
        }
        finishLoading();
    });
}

void TokenStore::whenLoaded(QObject *context, std::function<void()> callback)
{
    State &s = state();
    if (!s.loading) {
        callback();
        return;
    }
    s.waiters.push_back({context, std::move(callback)});
}

bool TokenStore::loading()
{
    return state().loading;
}

void TokenStore::setKeychainForTests(Reader reader, Writer writer, int timeoutMs)
{
    State &s = state();
    s.reader = std::move(reader);
    s.writer = std::move(writer);
    s.timeoutMs = timeoutMs;
}

std::optional<QString> TokenStore::token()
{
    return state().token;
}

void TokenStore::setToken(const std::optional<QString> &token)
{
    State &s = state();
    s.token = token;
    // Newer than anything the keychain still has to say.
    if (s.loading)
        finishLoading();
    if (fileChosen()) {
        if (token)
            writeFile(token);
        else
            removeFile();
        return;
    }
    // Until the keychain confirms, the file says what is newest: always on sign-out (an old
    // token may sit in a keychain that does not answer now), and for a token when the keychain
    // is not in use or an earlier file is still there.
    if (!token || s.backend == Backend::File || QFile::exists(fallbackFilePath()))
        writeFile(token);
    storeInKeychain(token);
}

} // namespace tamrix
