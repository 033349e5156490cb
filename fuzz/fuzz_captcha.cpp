// The puzzle answer: two pictures in base64, a key and a token chosen by the server, read by
// the slider's own code. A picture that does not decode, or a key of the wrong length, must
// fail cleanly, never crash; what goes out must come back with the same key.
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

using tamrix::BlockPuzzleCaptchaModel;

// The size the slider asks of the background, waited for here instead of in the event loop.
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
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!doc.isObject())
        return 0;
    const QJsonObject envelope = doc.object();
    // The same answer read as a puzzle and as a check's verdict.
    (void)BlockPuzzleCaptchaModel::checkAccepted(envelope);
    const BlockPuzzleCaptchaModel::Puzzle puzzle = BlockPuzzleCaptchaModel::readPuzzle(envelope);
    if (!puzzle.usable)
        return 0;
    if (puzzle.originalBase64.contains(u'\n') || puzzle.jigsawBase64.contains(u'\r'))
        __builtin_trap();
    for (const QString &picture : {puzzle.originalBase64, puzzle.jigsawBase64}) {
        const QString url = BlockPuzzleCaptchaModel::dataUrl(picture);
        if (picture.isEmpty() != url.isEmpty() || !url.endsWith(picture))
            __builtin_trap();
    }
    try {
        const QString sent = BlockPuzzleCaptchaModel::verificationText(puzzle.token, 123.45, puzzle.secretKey);
        if (!puzzle.secretKey.isEmpty()
            && tamrix::EncryptUtil::aesDecode(sent, puzzle.secretKey)
                != puzzle.token + QStringLiteral("---") + BlockPuzzleCaptchaModel::pointText(123.45))
            __builtin_trap();
    } catch (const tamrix::EncryptError &) {
    }
    try {
        (void)tamrix::EncryptUtil::aesDecode(puzzle.token, puzzle.secretKey);
    } catch (const tamrix::EncryptError &) {
    }
    measure(puzzle.originalBase64);
    measure(puzzle.jigsawBase64);
    return 0;
}
