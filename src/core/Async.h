#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <utility>

namespace tamrix::async {

// Runs `onValue` (or `onError`) when the future finishes, but only while `context` is alive.
// Qt 6.4's context overloads of QFuture::then assert when the context dies first, so the
// continuation runs directly (every future here completes on the UI thread) behind a guard.
template <class T, class OnValue>
void then(QFuture<T> future, QObject *context, OnValue onValue, std::function<void(std::exception_ptr)> onError = {})
{
    QPointer<QObject> guard(context);
    future
        .then(QtFuture::Launch::Sync,
              [guard, onValue = std::move(onValue)](const T &value) mutable {
                  if (guard)
                      onValue(value);
              })
        .onFailed([guard, onError = std::move(onError)]() {
            if (guard && onError)
                onError(std::current_exception());
        });
}

} // namespace tamrix::async
