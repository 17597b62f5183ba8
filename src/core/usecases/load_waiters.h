#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>

#include <coroutine>

// Coroutines that wait, by key, for a load that is already on its way, so that one request
// serves them all. `co_await waiters.join(key)` suspends the caller until `release(key)`, which
// resumes every waiter of that key from the event loop (each then finds the load ended), once:
// a later release never resumes it again. Waiters still suspended when the owner goes are never
// resumed; their callers went with it.
template <typename Key> class LoadWaiters
{
public:
    explicit LoadWaiters(QObject *owner) : m_owner(owner) {}
    LoadWaiters(const LoadWaiters &) = delete;
    LoadWaiters &operator=(const LoadWaiters &) = delete;

    struct Join {
        LoadWaiters *waiters;
        Key key;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) { waiters->m_waiters[key].append(waiter); }
        void await_resume() const noexcept {}
    };

    Join join(const Key &key) { return Join{this, key}; }

    void release(const Key &key)
    {
        for (const std::coroutine_handle<> waiter : m_waiters.take(key))
            QTimer::singleShot(0, m_owner, [waiter] { waiter.resume(); });
    }

private:
    QObject *m_owner;
    QHash<Key, QList<std::coroutine_handle<>>> m_waiters;
};
