#pragma once

#include "core/errors/failure.h"

#include <QString>

#include <cassert>
#include <memory>
#include <optional>
#include <utility>

// The answer of a repository or use case: either data or the failure that kept it away.
// Exactly one of the two is present. A result holding an empty list still holds data.
template <typename T> class Result
{
public:
    // A placeholder that holds a failure, so that a result can be declared before it is
    // assigned (and awaited with QCoro::waitFor).
    Result() : m_failure(std::make_shared<const LocalFailure>(QStringLiteral("no result"))) {}

    static Result success(T data)
    {
        Result r(Empty{});
        r.m_data.emplace(std::move(data));
        return r;
    }

    static Result failure(std::shared_ptr<const Failure> reason)
    {
        assert(reason);
        Result r(Empty{});
        r.m_failure = std::move(reason);
        return r;
    }

    bool hasData() const { return m_data.has_value(); }

    // Only when hasData().
    const T &data() const &
    {
        assert(m_data);
        return *m_data;
    }
    T &&data() &&
    {
        assert(m_data);
        return std::move(*m_data);
    }

    // Null when the result holds data.
    const std::shared_ptr<const Failure> &failure() const { return m_failure; }

private:
    struct Empty {
    };
    explicit Result(Empty) {}

    std::optional<T> m_data;
    std::shared_ptr<const Failure> m_failure;
};
