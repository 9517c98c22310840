#pragma once
// Small pieces the harnesses share.
#include <cstdio>
#include <cstdlib>

// Stops the run with a message; libFuzzer keeps the input that led here.
#define FUZZ_CHECK(cond)                                                                             \
    do {                                                                                             \
        if (!(cond)) {                                                                               \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);           \
            std::abort();                                                                            \
        }                                                                                            \
    } while (0)
