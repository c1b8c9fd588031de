#pragma once
// The engine the engine's tests run on: the test program's `--engine=objects` chooses it
// once, and every CPU those tests make is a TestCPU, so each suite runs under both engines.
#include "core/CPU.h"

namespace zok::test {

extern Engine engineUnderTest;

struct TestCPU : CPU {
    TestCPU() { engine = engineUnderTest; }
    explicit TestCPU(Clock& clock) : CPU(clock) { engine = engineUnderTest; }
};

} // namespace zok::test
