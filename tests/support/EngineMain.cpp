// The engine's tests run once per engine: `--engine=objects` makes every CPU the test
// creates walk the program's objects instead of running its compiled form.
#include <gtest/gtest.h>

#include <string_view>

#include "support/EngineUnderTest.h"

namespace zok::test {
Engine engineUnderTest = Engine::Compiled;
} // namespace zok::test

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--engine=objects")
            zok::test::engineUnderTest = zok::Engine::Objects;
    return RUN_ALL_TESTS();
}
