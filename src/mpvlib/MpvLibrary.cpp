#include "mpvlib/MpvLibrary.h"

#include "mpvlib/MpvLog.h"

#include <QLoggingCategory>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <thread>

namespace tamrix {

namespace {

std::once_flag g_once;
void *g_handle = nullptr;
std::atomic<bool> g_loaded{false};

void open()
{
    // The name is fixed at build time: only the system's own libmpv is ever loaded.
    g_handle = dlopen(TAMRIX_MPV_LIBRARY, RTLD_LAZY | RTLD_LOCAL);
    if (!g_handle) {
        qCWarning(lcPlayer).noquote() << "cannot load" << TAMRIX_MPV_LIBRARY << ":" << dlerror();
        return;
    }
    g_loaded.store(true);
}

} // namespace

bool MpvLibrary::load()
{
    std::call_once(g_once, open);
    return g_handle != nullptr;
}

void MpvLibrary::preloadInBackground()
{
    if (g_loaded.load())
        return;
    std::thread([] { load(); }).detach();
}

bool MpvLibrary::loaded()
{
    return g_loaded.load();
}

// A function of the library, loading it first. Without the library no player exists
// (mpv_create gave none), so the others are never reached then.
void *mpvSymbol(const char *name)
{
    void *symbol = MpvLibrary::load() ? dlsym(g_handle, name) : nullptr;
    if (!symbol) {
        std::fprintf(stderr, "tamrix: libmpv has no %s\n", name);
        std::abort();
    }
    return symbol;
}

} // namespace tamrix
