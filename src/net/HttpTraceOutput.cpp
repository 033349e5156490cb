/*
 * Writes request trace messages straight to stderr and passes other messages to the handler that
 * was installed before.
 */
#include "net/HttpTraceOutput.h"

#include "net/HttpRequest.h"
#include "net/NetLog.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace tamrix {

namespace {

QtMessageHandler g_previous = nullptr;

void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && std::strcmp(context.category, lcHttp().categoryName()) == 0) {
        const QByteArray line = message.toLocal8Bit() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
        return;
    }
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

void installHttpTraceOutput()
{
    // g_previous also marks the handler as installed: a second install would make handle() its own
    // predecessor and recurse without end.
    if (g_previous)
        return;
    g_previous = qInstallMessageHandler(&handle);
}

} // namespace tamrix
