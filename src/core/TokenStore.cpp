#include "core/TokenStore.h"

#include <qt6keychain/keychain.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

Q_LOGGING_CATEGORY(lcStore, "tamrix.store", QtInfoMsg)

namespace tamrix {

namespace {

const QString kService = QStringLiteral("TamrixTV");
const QString kKey = QStringLiteral("token");

struct State
{
    TokenStore::Backend backend = TokenStore::Backend::Keychain;
    std::optional<QString> token;
    bool warned = false;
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

std::optional<QString> readFile()
{
    QFile f(TokenStore::fallbackFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(f.readAll());
}

void writeFile(const std::optional<QString> &token)
{
    const QString path = TokenStore::fallbackFilePath();
    if (!token) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        qCWarning(lcStore) << "cannot write the sign-in token file:" << f.errorString();
        return;
    }
    // Owner-only before any byte of the secret is written.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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
        qCWarning(lcStore).noquote() << QStringLiteral("no credential store answers (%1); the sign-in token is kept in %2, "
                                                       "readable only by you")
                                            .arg(why, TokenStore::fallbackFilePath());
    }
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
    if (fileChosen()) {
        s.backend = Backend::File;
        s.token = readFile();
        return;
    }

    QKeychain::ReadPasswordJob job(kService);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(kKey);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();

    if (!finished) {
        fallBackToFile(QStringLiteral("it did not answer in time"));
        s.token = readFile();
    } else if (job.error() == QKeychain::NoError) {
        s.backend = Backend::Keychain;
        s.token = job.textData();
    } else if (job.error() == QKeychain::EntryNotFound) {
        s.backend = Backend::Keychain;
        s.token = std::nullopt;
    } else {
        fallBackToFile(job.errorString());
        s.token = readFile();
    }
}

std::optional<QString> TokenStore::token()
{
    return state().token;
}

void TokenStore::setToken(const std::optional<QString> &token)
{
    State &s = state();
    s.token = token;
    if (s.backend == Backend::File) {
        writeFile(token);
        return;
    }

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
    QObject::connect(job, &QKeychain::Job::finished, [](QKeychain::Job *done) {
        if (done->error() == QKeychain::NoError || done->error() == QKeychain::EntryNotFound)
            return;
        // The keyring went away: keep the latest token in the file instead of losing it.
        fallBackToFile(done->errorString());
        writeFile(state().token);
    });
    job->start();
}

} // namespace tamrix
