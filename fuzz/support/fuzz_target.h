#pragma once

// What every fuzz target of this folder shares. Each target is one .cpp file here that defines
// LLVMFuzzerTestOneInput; it is built twice from the same source: as a libFuzzer program (the
// TOVREL_FUZZ build, scripts/fuzz) and as a replayer of its seed folder corpus/<target>/ that
// CTest runs (support/replay_main.cpp).

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

} // namespace Fuzz
