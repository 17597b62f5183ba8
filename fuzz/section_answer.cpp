// The service's answer to "getSections": bytes -> JSON object -> the catalogue, as the section
// repository reads it. A refused answer throws std::exception, which the section notifier turns
// into its error state. What is read must survive the trip through the cache unchanged.

#include "support/fuzz_target.h"

#include "core/json/json_read.h"
#include "features/sections/section_records.h"
#include "features/sections/section_repository.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const QJsonObject answer = JsonRead::parseObject(Fuzz::bytes(data, size), "getSections");
        const SectionCatalogue catalogue = SectionRepositoryImpl::readAnswer(answer);
        for (const SectionEntity &section : catalogue.sections) {
            const SectionModel model = SectionEntityToModel::toModel(section);
            if (!(SectionModel::fromJson(model.toJson()) == model))
                Fuzz::broken("a section does not read back from the cache as it was written");
        }
        for (const SliderEntity &slider : catalogue.sliders) {
            const SliderModel model = SliderEntityToModel::toModel(slider);
            if (!(SliderModel::fromJson(model.toJson()) == model))
                Fuzz::broken("a slider does not read back from the cache as it was written");
        }
    } catch (const std::exception &) {
    }
    return 0;
}
