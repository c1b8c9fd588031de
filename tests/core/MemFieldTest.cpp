/*
 * Checks byte-addressed memory through its bit, byte, word and long accessors: byte order, range
 * errors, write protection and clearing. Wider accesses behave as a series of single bytes, high
 * byte first, which decides what remains after a write that fails or is partly ignored. SMField
 * adds a low range that ordinary writes leave alone and separate system writes that reach it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/MemField.h"
#include "core/TestProgram.h"

namespace zok {
namespace {

using test::errorOf;

const std::string readError = "Es wurde beim Lesen der zulässige Bereich überschritten";
const std::string writeError = "Es wurde über den zulässigen Bereich hinaus geschrieben";
const std::string protectError =
    "Es wurde auf einen schreibgeschützen Bereich zu schreiben versucht";

std::vector<int> bytesOf(MemField& f) {
    std::vector<int> out;
    for (int i = 0; i < f.size(); ++i)
        out.push_back(f.getByte(i));
    return out;
}

TEST(MemField, StartsZeroed) {
    for (int size : {1, 8, 86, 4096}) {
        MemField f(size, 0);
        EXPECT_EQ(f.size(), size);
        EXPECT_EQ(bytesOf(f), std::vector<int>(size, 0));
    }
}

TEST(MemField, BigEndianWordsAndLongsAtAnyAddress) {
    MemField m(32, 0);
    m.setWord(0, 0x1234);
    EXPECT_EQ(m.getByte(0), 0x12);
    EXPECT_EQ(m.getByte(1), 0x34);
    EXPECT_EQ(m.getWord(0), 0x1234);
    EXPECT_EQ(m.getLong(0), 0x12340000);

    // Bytes 5 to 8 become AA BB CC DD, so the word at 6 is BBCC. The cast is there because the
    // constant is above the largest int32.
    m.setLong(5, static_cast<std::int32_t>(0xAABBCCDD)); // odd address
    EXPECT_EQ(m.getByte(5), 0xAA);
    EXPECT_EQ(m.getByte(8), 0xDD);
    EXPECT_EQ(static_cast<std::uint32_t>(m.getLong(5)), 0xAABBCCDDu);
    EXPECT_EQ(m.getWord(6), 0xBBCC);

    m.setWord(10, 0x12345); // only the low 16 bits
    EXPECT_EQ(m.getWord(10), 0x2345);
    // Words read back unsigned: -1 returns as 65535.
    m.setWord(12, -1);
    EXPECT_EQ(m.getWord(12), 0xFFFF);
}

TEST(MemField, Bits) {
    MemField m(4, 0);
    m.setBit(1, 0, 1);
    m.setBit(1, 7, 5); // any nonzero value sets
    // Bit 0 is the lowest: 0x01 from bit 0 plus 0x80 from bit 7.
    EXPECT_EQ(m.getByte(1), 0x81);
    EXPECT_EQ(m.getBit(1, 7), 1);
    EXPECT_EQ(m.getBit(1, 6), 0);
    m.setBit(1, 0, 0);
    EXPECT_EQ(m.getByte(1), 0x80);
}

TEST(MemField, RangeErrors) {
    MemField m(8, 0);
    struct Case {
        const char* what;
        std::function<void()> access;
        const std::string& error;
    };
    // Valid addresses are 0 to 7. A word at 7 needs byte 8 as well, and a long at 5 needs bytes 5
    // to 8. At INT_MAX, adding the offset of a later byte would overflow int, so the error has to
    // come from the first byte.
    const Case cases[] = {
        {"getByte(size)", [&] { m.getByte(8); }, readError},
        {"getByte(-1)", [&] { m.getByte(-1); }, readError},
        {"getBit(size)", [&] { m.getBit(8, 0); }, readError},
        {"getWord(size-1)", [&] { m.getWord(7); }, readError},
        {"getLong(size-3)", [&] { m.getLong(5); }, readError},
        {"setByte(size)", [&] { m.setByte(8, 1); }, writeError},
        {"setByte(-1)", [&] { m.setByte(-1, 1); }, writeError},
        {"setBit(size) reads first", [&] { m.setBit(8, 0, 1); }, readError},
        {"setLong(INT_MAX)", [&] { m.setLong(0x7FFFFFFF, 1); }, writeError},
        {"getLong(INT_MAX)", [&] { m.getLong(0x7FFFFFFF); }, readError},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.access), c.error) << c.what;
}

TEST(MemField, PartialMultiByteWritesKeepTheStoredBytes) {
    MemField m(8, 0);
    EXPECT_EQ(errorOf([&] { m.setWord(7, 0x1234); }), writeError);
    EXPECT_EQ(m.getByte(7), 0x12);

    MemField n(8, 0);
    // Bytes 6 and 7 take 0x11 and 0x22 before address 8 fails; nothing is rolled back.
    EXPECT_EQ(errorOf([&] { n.setLong(6, 0x11223344); }), writeError);
    EXPECT_EQ(bytesOf(n), (std::vector<int>{0, 0, 0, 0, 0, 0, 0x11, 0x22}));
}

TEST(MemField, WriteProtection) {
    MemField m(4, 1);
    // The constructor's second argument, 1, turns protection on. Address 100 is outside the 4
    // bytes too, yet reports protection, because that is tested first.
    for (const auto& write : std::vector<std::function<void()>>{
             [&] { m.setBit(0, 0, 1); }, [&] { m.setByte(0, 1); }, [&] { m.setWord(0, 1); },
             [&] { m.setLong(0, 1); }, [&] { m.setByte(100, 1); } /* before the range check */})
        EXPECT_EQ(errorOf(write), protectError);
    EXPECT_EQ(bytesOf(m), std::vector<int>(4, 0));
    m.clear(); // no protection check
    EXPECT_EQ(m.getByte(3), 0);
}

TEST(MemField, ClearZeroesEverything) {
    MemField m(16, 0);
    for (int i = 0; i < 16; ++i)
        m.setByte(i, 0xFF);
    m.clear();
    EXPECT_EQ(bytesOf(m), std::vector<int>(16, 0));
}

TEST(SMField, SystemBytesAreReadOnlyForEveryWidth) {
    SMField sm(86);
    sm.setByte(29, 5); // silently ignored
    EXPECT_EQ(sm.getByte(29), 0);
    sm.setByte(-4, 5); // ignored too: no range check below 30
    sm.setByte(30, 5);
    EXPECT_EQ(sm.getByte(30), 5);

    sm.setBit(0, 1, 1);
    EXPECT_EQ(sm.getBit(0, 1), 0);

    // The read-only limit applies per byte: AA and BB, meant for 28 and 29, are dropped, while CC
    // and DD arrive at 30 and 31. The word at 29 below likewise loses 0x11 and stores 0x22.
    sm.setLong(28, static_cast<std::int32_t>(0xAABBCCDD));
    EXPECT_EQ(sm.getByte(28), 0);
    EXPECT_EQ(sm.getByte(29), 0);
    EXPECT_EQ(sm.getByte(30), 0xCC);
    EXPECT_EQ(sm.getByte(31), 0xDD);

    sm.setWord(29, 0x1122);
    EXPECT_EQ(sm.getByte(29), 0);
    EXPECT_EQ(sm.getByte(30), 0x22);

    EXPECT_EQ(errorOf([&] { sm.setByte(86, 1); }), writeError);
    EXPECT_EQ(errorOf([&] { sm.getByte(86); }), readError);
}

TEST(SMField, SystemWritesReachEveryByte) {
    SMField sm(86);
    sm.setBitSystem(0, 1, 1);
    EXPECT_EQ(sm.getBit(0, 1), 1);
    sm.setByteSystem(6, 0x20);
    EXPECT_EQ(sm.getByte(6), 0x20);
    sm.setBitSystem(0, 1, 0);
    EXPECT_EQ(sm.getByte(0), 0);
    EXPECT_EQ(errorOf([&] { sm.setByteSystem(86, 1); }), writeError);
    // A system write checks both ends of the range, unlike setByte, which ignores a negative
    // address. setBitSystem reads the byte before changing it, so past the end it gives the read
    // error.
    EXPECT_EQ(errorOf([&] { sm.setByteSystem(-1, 1); }), writeError);
    EXPECT_EQ(errorOf([&] { sm.setBitSystem(86, 0, 1); }), readError);
}

} // namespace
} // namespace zok
