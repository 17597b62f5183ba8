#pragma once

#include "core/usecases/result.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QLatin1StringView>

class SectionRepository
{
public:
    // The keys of the answer.
    static constexpr QLatin1StringView kSections{"sections"};
    static constexpr QLatin1StringView kSliders{"sliders"};

    virtual ~SectionRepository() = default;

    // {"sections": [section objects, in the order to show them], "sliders": [image links]}:
    // the service's answer when online, the same shape built from the cache when offline.
    // Errors of the service are thrown, not turned into a failure.
    virtual QCoro::Task<Result<QJsonObject>> getSections() = 0;
};
