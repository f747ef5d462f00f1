#pragma once

// A promise the code under fuzzing makes; breaking it stops the fuzzer like a crash does.
inline void require(bool condition) {
    if (!condition)
        __builtin_trap();
}
