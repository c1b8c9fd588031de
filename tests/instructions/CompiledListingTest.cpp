// The compiled form read back in words: each instruction family becomes the step its
// reader expects, with the fields and tables named.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/CPU.h"
#include "core/CompiledProgram.h"
#include "support/Awl.h"

namespace zok {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string listingOf(const char* program) {
    CPU cpu;
    test::loadAwl(cpu, program);
    EXPECT_NE(cpu.compiled(), nullptr);
    return cpu.compiled() ? cpu.compiled()->listing() : std::string();
}

TEST(CompiledListing, NamesTheStepOfEveryFamily) {
    const std::string listing = listingOf("NETWORK 1\n"
                                          "LD E0.0\n"
                                          "UN E0.1\n"
                                          "ON M1.2\n"
                                          "LPS\n"
                                          "NOT\n"
                                          "= A0.0\n"
                                          "LPP\n"
                                          "S A0.1 1\n"
                                          "R A0.2 1\n"
                                          "NETWORK 2\n"
                                          "LDW>= VW0 VW2\n"
                                          "O E0.2\n"
                                          "MOVB 7 VB10\n"
                                          "+I VW4 VW6\n"
                                          "EU\n"
                                          "= A0.3\n");
    // The first network that runs fast starts with a bit step reading its top.
    for (const char* line :
         {"block MAIN\n", "network 1\n", "Bit         d0 start-on-top byte 0 mask 0x01 truth or",
          "Bit         d0 E byte 0 mask 0x01 truth bit",
          "Bit         d1 E byte 0 mask 0x02 truth and-not",
          "Bit         d1 M byte 1 mask 0x04 truth or-not",
          "Bit         d1 constants byte 0 mask 0x01 truth keep",
          "Bit         d2 constants byte 0 mask 0x01 truth not-top",
          "Bit         d2 coil A byte 0 mask 0x01 truth keep",
          "Bit         d2 stack byte 4 mask 0x01 truth bit", "Set         d1 A byte 0 mask 0x02",
          "Reset       d1 A byte 0 mask 0x04",
          // Network 1 ended one deep: network 2 takes its top from that entry.
          "network 2\n", "Bit         d1 start byte 0 mask 0x01 truth bit",
          "Word2       d0 compare V byte 0, V byte 2 >= truth bit",
          "Word1       d1 move constants byte 4, V byte 10",
          "Word2       d1 add V byte 4, V byte 6", "RisingEdge  d1 memory 0",
          "Bit         d1 coil A byte 0 mask 0x08 truth keep", " End "})
        EXPECT_THAT(listing, HasSubstr(line)) << listing;
    EXPECT_THAT(listing, Not(HasSubstr("?"))) << listing;
}

TEST(CompiledListing, ShowsCallsAndWalkedNetworks) {
    const std::string listing = listingOf("NETWORK 1\n"
                                          "LD E0.0\n"
                                          "TON T37 10\n"
                                          "NETWORK 2\n"
                                          "LPP\n"
                                          "= A0.0\n");
    EXPECT_THAT(listing, HasSubstr("Call        d1 TON")) << listing;
    // An LPP with nothing pushed could leave the stack: the walk runs that network.
    EXPECT_THAT(listing, HasSubstr("network 2 walked\n")) << listing;
}

} // namespace
} // namespace zok
