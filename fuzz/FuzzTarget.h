#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Each fuzz target defines the libFuzzer entry point. Built with clang's libFuzzer it is
// run by `make fuzz`; built with Replay.cpp it replays a corpus folder as a test.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// A property of the parser that does not hold: abort, so that the fuzzer keeps the input
// and the replay fails.
#define UC_FUZZ_CHECK(cond)                                                                  \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);     \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)
