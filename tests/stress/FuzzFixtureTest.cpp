#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "stress/FuzzEntries.h"

namespace zok {
namespace {

namespace fs = std::filesystem;

using Entry = void (*)(const std::uint8_t*, std::size_t);

struct FuzzTarget {
    const char* folder;
    Entry entry;
};

// Every input a fuzzer once tripped over, replayed through the same entry point; under the
// sanitize build each replay is also checked for leaks and undefined behaviour.
class FuzzFixtures : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzFixtures, ReplayWithoutFault) {
    const fs::path folder = fs::path(ZOK_FIXTURES) / "fuzz" / GetParam().folder;
    // A missing or empty folder would pass having replayed nothing.
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    ASSERT_FALSE(inputs.empty()) << folder;
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        std::ifstream file(input, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        GetParam().entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzFixtures,
                         ::testing::Values(FuzzTarget{"load_program", fuzz::loadProgramInput},
                                           FuzzTarget{"parse_operand", fuzz::parseOperandInput},
                                           FuzzTarget{"script", fuzz::scriptInput},
                                           FuzzTarget{"lsp", fuzz::lspInput}),
                         [](const auto& instance) { return std::string(instance.param.folder); });

} // namespace
} // namespace zok
