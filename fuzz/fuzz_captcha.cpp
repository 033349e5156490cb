// The puzzle answer: two pictures in base64, a key and a token chosen by the server. A picture
// that does not decode, or a key of the wrong length, must fail cleanly, never crash.
#include "BlockPuzzleCaptchaModel.h"
#include "net/EncryptUtil.h"
#include "widgets/WidgetUtil.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

void measure(const QString &base64)
{
    if (base64.isEmpty())
        return;
    QFuture<QRect> future = tamrix::WidgetUtil::getImageWH(QByteArray::fromBase64(base64.toLatin1()));
    QEventLoop loop;
    QFutureWatcher<QRect> watcher;
    QObject::connect(&watcher, &QFutureWatcher<QRect>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    try {
        (void)future.result();
    } catch (const tamrix::ImageDecodeError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!doc.isObject())
        return 0;
    // Read as the slider reads a puzzle and a check's answer.
    const QJsonObject answer = doc.object().value(QStringLiteral("data")).toObject();
    const QString key = answer.value(QStringLiteral("secretKey")).toString();
    const QString token = answer.value(QStringLiteral("token")).toString();
    try {
        const QString sent = tamrix::BlockPuzzleCaptchaModel::verificationText(token, 123.45, key);
        // What goes out must come back with the same key.
        if (!key.isEmpty() && tamrix::EncryptUtil::aesDecode(sent, key) != token + QStringLiteral("---") + tamrix::BlockPuzzleCaptchaModel::pointText(123.45))
            __builtin_trap();
    } catch (const tamrix::EncryptError &) {
    }
    try {
        (void)tamrix::EncryptUtil::aesDecode(token, key);
    } catch (const tamrix::EncryptError &) {
    }
    measure(answer.value(QStringLiteral("originalImageBase64")).toString().remove(QLatin1Char('\n')));
    measure(answer.value(QStringLiteral("jigsawImageBase64")).toString().remove(QLatin1Char('\n')));
    (void)answer.value(QStringLiteral("repCode")).toString();
    return 0;
}
