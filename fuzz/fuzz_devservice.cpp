// What clients send to the reference service: any body on any API path, and any report
// form, must give an answer, never a crash. The first byte picks the path.
// TAMRIX_FUZZ_MEDIA may name an existing media folder (build/devservice-media) to skip encoding.
#include "DevPaths.h"
#include "DevService.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tamrix::dev;

namespace {

DevService *g_service = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    static QTemporaryDir dir;
    DevOptions options;
    options.dataDir = dir.path();
    options.mediaDir = qEnvironmentVariableIsSet("TAMRIX_FUZZ_MEDIA") ? qEnvironmentVariable("TAMRIX_FUZZ_MEDIA")
                                                                      : dir.filePath(QStringLiteral("media"));
    options.apiPort = options.staticPort = options.reportPort = 0;
    g_service = new DevService(options);
    QString error;
    if (!g_service->start(&error)) {
        qFatal("the service does not start: %s", qPrintable(error));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    DevRequest request;
    request.method = "POST";
    request.body = QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    request.peer = QHostAddress(QHostAddress::LocalHost);
    request.headers = {{QByteArrayLiteral("version"), QByteArrayLiteral("1119")},
                       {QByteArrayLiteral("serial-id"), g_service->profile().captchaSerialId.toLatin1()}};
    if (data[0] == 0xFF) {
        request.path = QStringLiteral("/api/v1/playing/");
        request.headers.append(
            {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")});
        (void)g_service->report().dispatch(request);
        return 0;
    }
    request.path = fuzzApiPaths().at(data[0] % fuzzApiPaths().size());
    const DevReply reply = g_service->api().dispatch(request);
    if (reply.status == 0)
        __builtin_trap();
    return 0;
}
