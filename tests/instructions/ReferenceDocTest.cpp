// The instruction reference must name every instruction the loader accepts, so that it cannot
// fall behind the mnemonic table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "instructions/OperationFactory.h"

namespace {

std::string referenceText() {
    std::ifstream in(std::filesystem::path(ZOK_EXAMPLES).parent_path() / "docs" /
                     "instructions.md");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ReferenceDoc, NamesEveryMnemonicInBackticks) {
    const std::string text = referenceText();
    ASSERT_FALSE(text.empty()) << "docs/instructions.md is missing";
    const auto mnemonics = zok::allMnemonics();
    EXPECT_EQ(mnemonics.size(), 162u);
    for (std::string_view m : mnemonics)
        EXPECT_NE(text.find("`" + std::string(m) + "`"), std::string::npos)
            << "docs/instructions.md does not name `" << m << "`";
}

} // namespace
