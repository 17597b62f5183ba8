#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <utility>

// Runs `task` to its end and hands back its value, or rethrows what it threw (QCoro::waitFor
// on its own never returns when the task throws).
template <typename T> T run(QCoro::Task<T> task)
{
    std::optional<T> value;
    std::exception_ptr error;
    auto body = [&]() -> QCoro::Task<> {
        try {
            value = co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
    };
    QCoro::waitFor(body());
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

inline void run(QCoro::Task<> task)
{
    std::exception_ptr error;
    auto body = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
    };
    QCoro::waitFor(body());
    if (error)
        std::rethrow_exception(error);
}
