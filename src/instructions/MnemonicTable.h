#pragma once
#include <span>
#include <string_view>

#include "instructions/TableOperation.h"

namespace zok {

// All 162 rows, the plain instructions first, then the 72 comparisons.
std::span<const MnemonicRow> mnemonicTable();

// The row whose mnemonic equals the text exactly (case-sensitive), or null.
const MnemonicRow* findMnemonic(std::string_view mnemonic);

} // namespace zok
