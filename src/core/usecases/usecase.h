#pragma once

#include "core/usecases/result.h"

#include <QCoroTask>

// One operation of the domain: forwards to exactly one repository operation and hands its
// result back unchanged.
template <typename T, typename Params> class UseCase
{
public:
    virtual ~UseCase() = default;
    virtual QCoro::Task<Result<T>> call(Params params) = 0;
};

// The parameters of a use case that needs none.
struct NoParams {
    bool operator==(const NoParams &) const = default;
};
