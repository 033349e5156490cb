#pragma once

// Small helpers for the account tests that drive the real service with the client's code.
#include "core/AppState.h"
#include "core/EventBus.h"
#include "core/LocalStore.h"
#include "core/UserModelChangeEvent.h"
#include "core/UtileStore.h"
#include "model/UserModel.h"
#include "net/EncryptUtil.h"
#include "services/UserServer.h"
#include "support/ClientSetup.h"
#include "support/DevServiceProcess.h"
#include "support/FutureWait.h"
#include "support/ServiceUnderTest.h"

#include <QJsonObject>
#include <QTest>

#include <memory>

namespace tamrix::test {

// The answer of a finished request, or an object with "failed" when it did not finish
// or failed (so a check on "code" reports it).
inline QJsonObject answerOf(QFuture<QJsonObject> future)
{
    if (!waitFor(future, 20000))
        return {{QStringLiteral("failed"), QStringLiteral("no answer in time")}};
    if (failureOf(future))
        return {{QStringLiteral("failed"), QStringLiteral("the request failed")}};
    return future.result();
}

inline int codeOf(const QJsonObject &envelope)
{
    return envelope.value(QLatin1String("code")).toInt(-1000);
}

inline QJsonObject dataOf(const QJsonObject &envelope)
{
    return envelope.value(QLatin1String("data")).toObject();
}

// Signs in with a password through the client and makes its token the stored one.
// The empty text when it did not work.
inline QString signInWithPassword(const QString &mobile, const QString &password)
{
    const QJsonObject answer = answerOf(UserServer::loginByPassword(password, mobile));
    if (codeOf(answer) != 1)
        return {};
    const QString token = dataOf(answer).value(QLatin1String("token")).toString();
    Utile::setToken(token);
    return token;
}

// Signs the seeded member in through the client and tells the client, as the sign-in dialog
// does: the member becomes the current user and its id is stored. The empty text when done.
inline QString signInMember(int timeoutMs = 20000)
{
    const QJsonObject answer =
        answerOf(UserServer::loginByPassword(QStringLiteral("tamrix123"), QStringLiteral("13800000001")));
    if (codeOf(answer) != 1)
        return QStringLiteral("sign-in answered code %1").arg(codeOf(answer));
    EventBus::instance().fire(UserModelChangeEvent(UserModel::fromJson(dataOf(answer))));
    if (!QTest::qWaitFor([] { return AppState::currentUser() != nullptr; }, timeoutMs))
        return QStringLiteral("the member did not become the current user");
    LocalStore::setUserId(10001);
    return {};
}

// The answer to a puzzle as the client builds it: the point text, enciphered with the key.
inline QString pointJsonFor(double x, const QString &key, double y = 5)
{
    const QString point = QStringLiteral("{\"x\":%1,\"y\":%2}").arg(x).arg(y);
    return key.isEmpty() ? point : EncryptUtil::aesEncode(point, key);
}

struct Puzzle
{
    QString token;
    QString key;
    int gapX = -1;
    int gapY = -1;
    QJsonObject data; // the whole puzzle answer
};

// A new puzzle through the client, with its gap read from the test hook.
inline Puzzle newPuzzle(DevServiceProcess &service)
{
    Puzzle p;
    const QJsonObject answer = answerOf(UserServer::getCaptchaV2());
    if (codeOf(answer) != 1)
        return p;
    p.data = dataOf(answer);
    p.token = p.data.value(QLatin1String("token")).toString();
    p.key = p.data.value(QLatin1String("secretKey")).toString();
    const QJsonObject gap = service.call(QStringLiteral("/dev/captcha/gap"), {{QStringLiteral("token"), p.token}});
    p.gapX = dataOf(gap).value(QLatin1String("x")).toInt(-1);
    p.gapY = dataOf(gap).value(QLatin1String("y")).toInt(-1);
    return p;
}

// A solved puzzle: its token and the accepted pointJson, as the SMS request needs them.
// Empty texts when the service did not accept the right answer.
inline std::pair<QString, QString> solvedCaptcha(DevServiceProcess &service)
{
    const Puzzle p = newPuzzle(service);
    const QString pointJson = pointJsonFor(p.gapX + 0.5, p.key);
    const QJsonObject check = answerOf(UserServer::checkCaptchaV2(pointJson, p.token));
    if (dataOf(check).value(QLatin1String("repCode")).toString() != QLatin1String("0000"))
        return {};
    return {p.token, pointJson};
}

// Sends an SMS code to the number behind a solved captcha and reads it from the hook.
// The empty text when no code was sent.
inline QString sendSmsCode(DevServiceProcess &service, const QString &mobile)
{
    const auto [token, pointJson] = solvedCaptcha(service);
    if (token.isEmpty() || codeOf(answerOf(UserServer::sendSmsV2(mobile, token, pointJson))) != 1)
        return {};
    const QJsonObject last = service.call(QStringLiteral("/dev/sms/last"), {{QStringLiteral("mobile"), mobile}});
    return dataOf(last).value(QLatin1String("code")).toString();
}

} // namespace tamrix::test
