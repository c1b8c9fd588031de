// The instruction reference must name every instruction the loader accepts, so that it cannot
// fall behind the mnemonic table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "instructions/OperationFactory.h"

namespace {

std::string referenceText(const char* page) {
    std::ifstream in(std::filesystem::path(ZOK_EXAMPLES).parent_path() / "docs" / page);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// In both languages: the German Befehlsübersicht is a page of its own.
TEST(ReferenceDoc, NamesEveryMnemonicInBackticks) {
    for (const char* page : {"instructions.md", "de/instructions.md"}) {
        const std::string text = referenceText(page);
        ASSERT_FALSE(text.empty()) << "docs/" << page << " is missing";
        const auto mnemonics = zok::allMnemonics();
        EXPECT_EQ(mnemonics.size(), 162u);
        for (std::string_view m : mnemonics)
            EXPECT_NE(text.find("`" + std::string(m) + "`"), std::string::npos)
                << "docs/" << page << " does not name `" << m << "`";
    }
}

} // namespace
