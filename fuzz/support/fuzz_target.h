#pragma once

// What every fuzz target of this folder shares. Each target is one .cpp file here that defines
// LLVMFuzzerTestOneInput; it is built twice from the same source: as a libFuzzer program (the
// TOVREL_FUZZ build, scripts/fuzz) and as a replayer of its seed folder corpus/<target>/ that
// CTest runs (support/replay_main.cpp).

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace Fuzz {

// The input as bytes, copied.
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// An application object for readers that need one (the preferences store's SQL driver). It,
// and whatever a target keeps for all its runs, is never destroyed: at exit Qt's own globals
// may already be gone.
inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "tovrel-fuzz";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

// A property of the reader does not hold: stop here so that the fuzzer keeps the input.
[[noreturn]] inline void broken(const char *what)
{
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

// Runs `read`; a refusal (any std::exception, which every caller turns into its error state)
// ends it quietly. Returns whether it read.
template <typename F> bool read(F &&f)
{
    try {
        f();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// The JSON array of a cache text as the cache reads it back; empty when `text` is not one.
inline QJsonArray cachedArray(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        broken("a cache text written by the program is not a JSON array");
    return document.array();
}

// `models` written as a cache keeps them (each model's toJson in a compact JSON array) and
// read back element by element with M::fromJson: the list must come back equal. A model that
// the program wrote and cannot read again would empty the cache at the next start.
template <typename M> void checkCachedForm(const QList<M> &models, const char *what)
{
    QJsonArray list;
    for (const M &model : models)
        list.append(model.toJson());
    const QJsonArray back = cachedArray(QJsonDocument(list).toJson(QJsonDocument::Compact));
    QList<M> again;
    try {
        for (const QJsonValue &element : back)
            again.append(M::fromJson(element.toObject()));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s\n", what, error.what());
        broken("a cached list cannot be read back");
    }
    if (again != models) {
        std::fprintf(stderr, "%s\n", what);
        broken("a cached list does not read back as it was written");
    }
}

} // namespace Fuzz
