// The shared JSON reading: any bytes -> an object or an array -> every kind of key read on the
// keys that records use. Refusals are std::runtime_error; anything else escaping is a fault.

#include "support/fuzz_target.h"

#include "core/json/json_read.h"

#include <QJsonArray>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {
const QLatin1StringView kKeys[] = {QLatin1StringView("id"),   QLatin1StringView("name"),
                                   QLatin1StringView("data"), QLatin1StringView("books_count"),
                                   QLatin1StringView(""),     QLatin1StringView("link")};

template <typename F> void refusedOrRead(F &&read)
{
    try {
        read();
    } catch (const std::runtime_error &) {
    }
}

// Every kind of read on each of the keys the object holds, and on "" when it lacks it (the
// refusal of a missing key). A refusal is a thrown exception, which costs far more than a
// read under the sanitizers; reading every missing key in every way made a run slow without
// reaching more of the reader.
void readObject(const QJsonObject &json)
{
    for (QLatin1StringView key : kKeys) {
        if (!key.isEmpty() && !json.contains(key))
            continue;
        refusedOrRead([&] { JsonRead::int64At(json, key, "record"); });
        refusedOrRead([&] {
            const qint64 n = JsonRead::intAt(json, key, "record");
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                Fuzz::broken("intAt gave a number outside int");
        });
        refusedOrRead([&] { JsonRead::textAt(json, key, "record"); });
        refusedOrRead([&] { JsonRead::objectAt(json, key, "record"); });
        refusedOrRead([&] { JsonRead::arrayAt(json, key, "record"); });
        refusedOrRead([&] { JsonRead::int64OrTextAt(json, key, "record"); });
        refusedOrRead([&] {
            if (JsonRead::optionalInt64At(json, key, "record").has_value() != !json.value(key).isNull() &&
                json.contains(key))
                Fuzz::broken("optionalInt64At read null as a number");
        });
        refusedOrRead([&] { JsonRead::optionalIntAt(json, key, "record"); });
        refusedOrRead([&] { JsonRead::optionalTextAt(json, key, "record"); });
        refusedOrRead([&] { JsonRead::optionalObjectAt(json, key, "record"); });
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytes(data, size);
    refusedOrRead([&] { readObject(JsonRead::parseObject(bytes, "answer")); });
    refusedOrRead([&] {
        const QJsonArray list = JsonRead::parseArray(bytes, "list");
        // The first elements reach all of the reader; each further one only repeats them, at
        // the cost of a dozen refusals. A refusal is thrown, and a throw under the sanitizers
        // costs a system call and an unwind: with 64 elements read, lists of small objects
        // took 15 ms a run.
        for (qsizetype i = 0; i < std::min<qsizetype>(list.size(), 8); ++i) {
            const QJsonValue element = list.at(i);
            refusedOrRead([&] { JsonRead::toInt64(element, "element"); });
            refusedOrRead([&] { JsonRead::toInt(element, "element"); });
            refusedOrRead([&] { readObject(JsonRead::toObject(element, "element")); });
        }
    });
    return 0;
}
