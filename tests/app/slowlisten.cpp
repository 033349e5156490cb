// Preloaded into client launches by tst_singleinstance: each listen() waits
// TAMRIX_TEST_LISTEN_DELAY_MS first, so that two launches started together are both between
// "nobody answers" and "listening" at the same time, as on a busy machine.
#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

extern "C" int listen(int fd, int backlog)
{
    using Listen = int (*)(int, int);
    static const auto real = reinterpret_cast<Listen>(dlsym(RTLD_NEXT, "listen"));
    if (const char *ms = std::getenv("TAMRIX_TEST_LISTEN_DELAY_MS"))
        ::usleep(useconds_t(std::atoi(ms)) * 1000);
    return real(fd, backlog);
}
