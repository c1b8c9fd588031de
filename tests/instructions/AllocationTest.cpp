/*
 * Runs one program that mixes many instruction families and counts the memory allocations made
 * while it scans. One scan goes ahead uncounted, then three more run inside allocationsDuring,
 * with the manual clock moved on before each one.
 */
#include <gtest/gtest.h>

#include "PlcTest.h"
#include "support/AllocationCounter.h"

namespace zok {
namespace {

using Allocation = test::PlcTest;

TEST_F(Allocation, ScanOfEveryFamilyAllocatesNothing) {
    load("NETWORK 1\nLD SM0.0\nLDI E0.0\nOLD\nLPS\nUW>= VW0 3\nOR<= VD4 1.5\n= A0.0\nLRD\nEU\nS "
         "M0.0 3\n"
         "LPP\nR M0.0 2\nNETWORK 2\nLD SM0.0\nMOVW VW0 VW2\nBMB VB0 VB10 4\nFILL 1 VW20 2\n"
         "+I 1 VW0\n*R 1.5 VD4\nMUL VW0 VD30\nDIV 3 VD30\nSQRT VD4 VD40\nTRUNC VD4 VD44\n"
         "INCB VB50\nXORW VW0 VW52\nRLD VD30 3\nSWAP VW0 VW2\n"
         "NETWORK 3\nLD SM0.0\nTON T37 10\nTONR T1 10\nLD E0.1\nZV Z1 3\nLD E0.2\nZVR Z2 3\n"
         "NETWORK 4\nLD SM0.0\nCALL SBR0\nNETWORK 5\nLD SM0.0\nJMP 1\nNETWORK 6\nLBL 1\n"
         "NETWORK 7\nLSCR S0.0\nNETWORK 8\nLD SM0.0\nSCRT S0.1\nNETWORK 9\nSCRE\n"
         "SUBROUTINE_BLOCK SBR0:SBR0\nBEGIN\nNETWORK 1\nLD SM0.0\nINCW "
         "VW60\nCRET\nEND_SUBROUTINE_BLOCK\n");
    put("S0.0", 1);
    scan(); // the first scan looks the subroutine up
    EXPECT_EQ(test::allocationsDuring([&] {
                  for (int i = 0; i < 3; ++i) {
                      cpu.clock().manualClock += 100;
                      scan();
                  }
              }),
              0);
    // INCW runs once per scan in SBR0: one uncounted scan plus three counted ones make 4. Any
    // other number would mean the count of zero was taken without the call running each time.
    EXPECT_EQ(get("VW60"), 4);
}

} // namespace
} // namespace zok
