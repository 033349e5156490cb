#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>

#include <exception>
#include <optional>

namespace tamrix::test {

// Spins the event loop until the future is done (requests and the test server share the thread).
template <class T> [[nodiscard]] bool waitFor(const QFuture<T> &future, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!future.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return future.isFinished();
}

// The exception a finished future failed with, or null when it has a result.
template <class T> [[nodiscard]] std::exception_ptr failureOf(QFuture<T> future)
{
    try {
        future.waitForFinished();
        if constexpr (!std::is_void_v<T>)
            (void)future.result();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// The failure as an `E`, or none when the future has a result or failed with something else.
template <class E, class T> [[nodiscard]] std::optional<E> failureAs(QFuture<T> future)
{
    const std::exception_ptr failure = failureOf(future);
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const E &e) {
        return e;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace tamrix::test
