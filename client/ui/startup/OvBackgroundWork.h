#pragma once

#include "shared/OvError.h"

#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// Runs blocking work (a network wait, a database creation) on a thread of its own while this
// thread's event loop keeps the windows painted. The caller keeps the user from starting more
// work meanwhile (TOvInputBlocker). Returns the work's result; its exception is raised here.
template <typename TWork> auto ovRunInBackground(TWork &&work) -> std::invoke_result_t<TWork>
{
    using TResult = std::invoke_result_t<TWork>;
    std::exception_ptr failure;
    std::conditional_t<std::is_void_v<TResult>, bool, std::optional<TResult>> result{};
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            if constexpr (std::is_void_v<TResult>)
                work();
            else
                result.emplace(work());
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec();
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<TResult>)
        return std::move(*result);
}
