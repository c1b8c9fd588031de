/*
 * Checks what operands do once they are read and written. The accessors for bit, byte, word, long
 * and real lead to a memory area, a timer, counter or accumulator, a constant, or the attached IO
 * device, and a class raises a CPUException for those it does not offer. Operands keep references
 * to what they were bound to and look at it on each access, so tests change the area or device
 * after parsing and expect to see the change. The remaining tests fix widths, index scaling,
 * bounds, system bytes, and the order of image and device writes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/IO.h"
#include "operands/OperandParser.h"
#include "operands/Parameters.h"
#include "support/Printed.h"

namespace zok {
namespace {

using test::printed;

// Takes a callable, so any use of an operand can be checked and not just its parsing. Only
// CPUException is turned into text; another exception type escapes and fails the test.
template <typename F> std::string errorOf(F&& f) {
    try {
        f();
    } catch (const CPUException& e) {
        return e.message();
    }
    return "(no error)";
}

const char* const outOfFieldRead = "Es wurde beim Lesen der zulässige Bereich überschritten";
const char* const outOfFieldWrite = "Es wurde über den zulässigen Bereich hinaus geschrieben";

// ---- capabilities: what each class offers, and what the others raise

struct Accessor {
    // Matched by text against the supported lists in the table below, so the spelling must agree
    // in both places.
    const char* name;
    // The arguments are chosen to suit each class that offers the accessor. The bit setters write
    // 0 because a timer accepts a reset but refuses a 1, and the indexed calls use 1, which stays
    // inside the areas tested.
    std::function<void(Parameter&)> call;
    const char* unsupported;
};

// The table is built on the first call and then shared; callers get a reference to a constant
// object that lives until the program ends.
const std::vector<Accessor>& accessors() {
    static const std::vector<Accessor> all = {
        {"getBit", [](Parameter& p) { p.getBit(); },
         "Der Parametertyp kann nicht als Bit gelesen werden."},
        {"getByte", [](Parameter& p) { p.getByte(); },
         "Der Parametertyp kann nicht als Byte gelesen werden."},
        {"getWord", [](Parameter& p) { p.getWord(); },
         "Der Parametertyp kann nicht als Word gelesen werden."},
        {"getLong", [](Parameter& p) { p.getLong(); },
         "Der Parametertyp kann nicht als DWord gelesen werden."},
        {"getReal", [](Parameter& p) { p.getReal(); },
         "Der Parametertyp kann nicht als DWord gelesen werden."},
        {"setBit", [](Parameter& p) { p.setBit(0); },
         "Der Parametertyp kann nicht als Bit geschrieben werden."},
        {"setByte", [](Parameter& p) { p.setByte(0); },
         "Der Parametertyp kann nicht als Byte geschrieben werden."},
        {"setWord", [](Parameter& p) { p.setWord(0); },
         "Der Parametertyp kann nicht als Word geschrieben werden."},
        {"setLong", [](Parameter& p) { p.setLong(0); },
         "Der Parametertyp kann nicht als DWord geschrieben werden."},
        {"setReal", [](Parameter& p) { p.setReal(0); },
         "Der Parametertyp kann nicht als DWord geschrieben werden."},
        {"getBitAt", [](Parameter& p) { p.getBitAt(1); },
         "Der Parametertyp kann nicht als Bit gelesen werden."},
        {"getByteAt", [](Parameter& p) { p.getByteAt(1); },
         "Der Parametertyp kann nicht als Byte gelesen werden."},
        {"getWordAt", [](Parameter& p) { p.getWordAt(1); },
         "Der Parametertyp kann nicht als Word gelesen werden."},
        {"getLongAt", [](Parameter& p) { p.getLongAt(1); },
         "Der Parametertyp kann nicht als DWord gelesen werden."},
        {"setBitAt", [](Parameter& p) { p.setBitAt(1, 0); },
         "Der Parametertyp kann nicht als Bit geschrieben werden."},
        {"setByteAt", [](Parameter& p) { p.setByteAt(1, 0); },
         "Der Parametertyp kann nicht als Byte geschrieben werden."},
        {"setWordAt", [](Parameter& p) { p.setWordAt(1, 0); },
         "Der Parametertyp kann nicht als Word geschrieben werden."},
        {"setLongAt", [](Parameter& p) { p.setLongAt(1, 0); },
         "Der Parametertyp kann nicht als DWord geschrieben werden."},
    };
    return all;
}

TEST(Operands, EachClassOffersExactlyItsAccessors) {
    struct Case {
        const char* text;
        // The low four bits stand for reading as bit, byte, word and long, the high four for
        // writing in the same order. T37 has 0x55: bit and word, both ways. Z5 has 0x45, since its
        // bit can only be read. Reals have no bit of their own and go with the long.
        std::uint8_t direct;
        std::uint8_t indexed;
        std::vector<std::string> supported;
    };
    const Case cases[] = {
        {"V10.3", 0x11, 0x11, {"getBit", "setBit", "getBitAt", "setBitAt"}},
        {"VB10", 0x22, 0x22, {"getByte", "setByte", "getByteAt", "setByteAt"}},
        {"VW10", 0x44, 0x44, {"getWord", "setWord", "getWordAt", "setWordAt"}},
        {"VD10",
         0x88,
         0x88,
         {"getLong", "setLong", "getLongAt", "setLongAt", "getReal", "setReal"}},
        {"7", 0x0F, 0, {"getBit", "getByte", "getWord", "getLong", "getReal"}},
        {"1.5", 0x08, 0, {"getLong", "getReal"}},
        {"Z5", 0x45, 0, {"getBit", "getWord", "setWord"}},
        {"T37", 0x55, 0, {"getBit", "getWord", "setBit", "setWord"}},
        {"SBR0", 0, 0, {}},
        {"AC1",
         0xEE,
         0,
         {"getByte", "getWord", "getLong", "setByte", "setWord", "setLong", "getReal", "setReal"}},
        {"AEW0", 0x04, 0x04, {"getWord", "getWordAt"}},
        {"AAW0", 0x40, 0x40, {"setWord", "setWordAt"}},
    };
    IO device;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The setters called below change state, so each row starts from a fresh CPU.
        CPU cpu;
        cpu.io = &device;
        auto p = parseOperand(cpu, c.text);
        EXPECT_EQ(p->access().direct, c.direct);
        EXPECT_EQ(p->access().indexed, c.indexed);
        for (const Accessor& a : accessors()) {
            bool offered =
                std::find(c.supported.begin(), c.supported.end(), a.name) != c.supported.end();
            // Calls the whole list on each operand. An offered accessor must succeed, and any
            // other must raise its own message, which ties the access masks to what the class
            // really does.
            EXPECT_EQ(errorOf([&] { a.call(*p); }), offered ? "(no error)" : a.unsupported)
                << a.name;
        }
    }
}

// ---- memory operands

TEST(Operands, BitsCountOnIntoTheFollowingBytes) {
    CPU cpu;
    cpu.mField->setBit(4, 1, 1);
    // M3.6 is bit 3 * 8 + 6 = 30 of the area. Index 3 leads to bit 33, or M4.1, and index 10 to
    // bit 40, or M5.0. Index -7 leads back to bit 23, or M2.7, so a negative offset has to borrow
    // from the byte before.
    auto m = parseOperand(cpu, "M3.6");
    EXPECT_EQ(m->getBitAt(3), 1); // M4.1
    EXPECT_EQ(m->getBitAt(2), 0);
    m->setBitAt(10, 1); // M5.0
    EXPECT_EQ(cpu.mField->getByte(5), 0x01);
    m->setBitAt(-7, 1); // M2.7
    EXPECT_EQ(cpu.mField->getByte(2), 0x80);

    auto v = parseOperand(cpu, "V0.7");
    auto& bits = dynamic_cast<BitParameter&>(*v);
    // Ten bits from V0.7 cover the last bit of byte 0, the whole of byte 1 and the first bit of
    // byte 2.
    bits.setBits(10, 1);
    EXPECT_EQ(cpu.vField->getByte(0), 0x80);
    EXPECT_EQ(cpu.vField->getByte(1), 0xFF);
    EXPECT_EQ(cpu.vField->getByte(2), 0x01);
    // A count of zero or less changes nothing; V0.7 is still set afterwards.
    bits.setBits(0, 0);
    bits.setBits(-3, 0);
    EXPECT_EQ(cpu.vField->getByte(0), 0x80);
    bits.setBits(2, 0);
    EXPECT_EQ(cpu.vField->getByte(0), 0x00);
    EXPECT_EQ(cpu.vField->getByte(1), 0xFE);
}

TEST(Operands, WidthsAreBigEndianAndIndexedByTheirOwnSize) {
    CPU cpu;
    MemField& v = *cpu.vField;
    // The first four bytes are 1.0 as a big-endian single, the other four the long 0x12345678.
    const int bytes[] = {0x3F, 0x80, 0, 0, 0x12, 0x34, 0x56, 0x78};
    for (int i = 0; i < 8; ++i)
        v.setByte(i, bytes[i]);

    auto vd = parseOperand(cpu, "VD0");
    EXPECT_EQ(vd->getReal(), 1.0f);
    // An index counts elements and not bytes: 1 on a long means four bytes further, so this reads
    // bytes 4 to 7.
    EXPECT_EQ(vd->getLongAt(1), 0x12345678);
    vd->setReal(2.5f);
    EXPECT_EQ(v.getLong(0), 0x40200000);
    vd->setLongAt(1, -1);
    EXPECT_EQ(v.getLong(4), -1);
    EXPECT_EQ(vd->getLong(), 0x40200000);

    // An odd address is allowed. After 2.5 was stored as 40 20 00 00, bytes 1 and 2 hold 0x2000.
    auto vw = parseOperand(cpu, "VW1");
    EXPECT_EQ(vw->getWord(), 0x2000);
    vw->setWord(0x12345); // the low 16 bits
    EXPECT_EQ(v.getByte(1), 0x23);
    EXPECT_EQ(v.getByte(2), 0x45);
    vw->setWordAt(2, 0xBEEF); // bytes 5 and 6
    EXPECT_EQ(v.getWord(5), 0xBEEF);
    EXPECT_EQ(vw->getWordAt(2), 0xBEEF);

    auto vb = parseOperand(cpu, "VB6");
    EXPECT_EQ(vb->getByte(), 0xEF);
    vb->setByte(0x1AB);
    EXPECT_EQ(v.getByte(6), 0xAB);
    // Byte 5 holds the high half of the 0xBEEF written through the word operand; a negative index
    // reaches it from byte 6.
    EXPECT_EQ(vb->getByteAt(-1), 0xBE);
    vb->setByteAt(3, 7);
    EXPECT_EQ(v.getByte(9), 7);
}

TEST(Operands, AddressesOutsideTheAreaFailWhenUsed) {
    CPU cpu;
    // Byte 4095 exists but 4096 does not. Parsing succeeds all the same, and the error comes with
    // the access.
    auto vw = parseOperand(cpu, "VW4095");
    EXPECT_EQ(errorOf([&] { vw->setWord(0x1234); }), outOfFieldWrite);
    EXPECT_EQ(cpu.vField->getByte(4095), 0x12); // the high byte was stored first
    EXPECT_EQ(errorOf([&] { vw->getWord(); }), outOfFieldRead);

    struct Case {
        const char* text;
        std::function<void(Parameter&)> use;
        const char* message;
    };
    constexpr int far = std::numeric_limits<int>::max();
    // Writing bit M32.0 gives the read message, because the byte has to be fetched before one bit
    // in it can change. The far indices are picked so that 32-bit arithmetic would land inside the
    // area: 10 + 2 * 2147483647 wraps to 8 for VW10, and 10 + 4 * 2147483647 wraps to 6 for VD10.
    const Case cases[] = {
        {"MB100", [](Parameter& p) { p.getByte(); }, outOfFieldRead},
        {"MB32", [](Parameter& p) { p.setByte(1); }, outOfFieldWrite},
        {"M32.0", [](Parameter& p) { p.setBit(1); }, outOfFieldRead},
        {"M32.0", [](Parameter& p) { p.getBit(); }, outOfFieldRead},
        {"ED6", [](Parameter& p) { p.getLong(); }, outOfFieldRead},
        {"AD5", [](Parameter& p) { p.setLong(1); }, outOfFieldWrite},
        {"MB0", [](Parameter& p) { p.getByteAt(-1); }, outOfFieldRead},
        {"VD2147483647", [](Parameter& p) { p.getLong(); }, outOfFieldRead},
        // Far indices must not wrap around into the area.
        {"VB0", [](Parameter& p) { p.getByteAt(far); }, outOfFieldRead},
        {"VW10", [](Parameter& p) { p.setWordAt(far, 1); }, outOfFieldWrite},
        {"VD10", [](Parameter& p) { p.getLongAt(far); }, outOfFieldRead},
        {"VD2147483647", [](Parameter& p) { p.getLongAt(1); }, outOfFieldRead},
        {"V0.0", [](Parameter& p) { p.getBitAt(far); }, outOfFieldRead},
        {"V2147483647.7", [](Parameter& p) { p.getBitAt(1); }, outOfFieldRead},
        {"V0.0", [](Parameter& p) { p.getBitAt(std::numeric_limits<int>::min()); }, outOfFieldRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto p = parseOperand(cpu, c.text);
        EXPECT_EQ(errorOf([&] { c.use(*p); }), c.message);
    }
}

TEST(Operands, SpecialMemoryWritesKeepTheSystemBytes) {
    CPU cpu;
    SMField& sm = *cpu.smField;
    // setByteSystem and setBitSystem can change bytes that ordinary writes through an operand
    // leave alone.
    sm.setByteSystem(29, 0x11);
    auto b29 = parseOperand(cpu, "SMB29");
    b29->setByte(5); // silently ignored
    EXPECT_EQ(b29->getByte(), 0x11);
    parseOperand(cpu, "SM0.1")->setBit(1);
    EXPECT_EQ(sm.getBit(0, 1), 0);
    // Protection works byte by byte: the high half meant for byte 29 is dropped, while byte 30
    // takes 0xBB.
    parseOperand(cpu, "SMW29")->setWord(0xAABB);
    EXPECT_EQ(sm.getByte(29), 0x11);
    EXPECT_EQ(sm.getByte(30), 0xBB);
    // The long covers bytes 28 to 31, so its low word 0xCCDD ends up in bytes 30 and 31, which
    // accept it.
    parseOperand(cpu, "SMD28")->setLong(static_cast<std::int32_t>(0xAABBCCDD));
    EXPECT_EQ(sm.getWord(30), 0xCCDD);
    auto bit = parseOperand(cpu, "SM0.5");
    sm.setBitSystem(0, 5, 1);
    EXPECT_EQ(bit->getBit(), 1);
}

// Reads must see every change of the bytes, whoever made it, and an area with rules of its
// own must be asked for every access.
TEST(Operands, ReadsFollowTheAreaAndItsRules) {
    CPU cpu;
    // The operands are made before the bytes change, so one that kept a value from parsing would
    // show up here.
    auto bit = parseOperand(cpu, "M2.3");
    auto word = parseOperand(cpu, "MW30");
    auto dword = parseOperand(cpu, "MD28");
    cpu.mField->setByte(2, 0x08);
    cpu.mField->setWord(30, 0xA55A);
    EXPECT_EQ(bit->getBit(), 1);
    EXPECT_EQ(word->getWord(), 0xA55A);
    // Bytes 28 and 29 are still 0, so the long holds just the word stored at byte 30.
    EXPECT_EQ(dword->getLong(), 0xA55A);
    cpu.mField->clear();
    EXPECT_EQ(bit->getBit(), 0);
    EXPECT_EQ(word->getWord(), 0);

    // Only getByte is overridden, and the stored bytes are 0. An operand of any width that read
    // the storage directly would return 0 instead of set bits.
    struct Inverting : MemField {
        Inverting() : MemField(4, 0) {}
        int getByte(int address) override { return MemField::getByte(address) ^ 0xFF; }
    } inverted;
    // Built without the parser so that they can refer to a local area, which has to outlive them.
    BitParameter b(KindM, inverted, 0, 0);
    ByteParameter by(KindM, inverted, 1);
    WordParameter w(KindM, inverted, 2);
    LongParameter l(KindM, inverted, 0);
    EXPECT_EQ(b.getBit(), 1);
    EXPECT_EQ(by.getByte(), 0xFF);
    EXPECT_EQ(w.getWord(), 0xFFFF);
    EXPECT_EQ(l.getLong(), -1);

    // The second constructor argument write-protects the area; reading it still works.
    MemField locked(4, 1);
    ByteParameter lockedByte(KindM, locked, 0);
    EXPECT_EQ(errorOf([&] { lockedByte.setByte(1); }),
              "Es wurde auf einen schreibgeschützen Bereich zu schreiben versucht");
    EXPECT_EQ(lockedByte.getByte(), 0);
}

// ---- constants

TEST(Operands, ConstantsReadTheirLowBits) {
    // The third argument marks the number as written with a minus sign, which matters for
    // printing. The narrower reads cut the value to its low bits, so -1 gives 255 and 65535.
    NumParameter minusOne(-1, 10, true);
    EXPECT_EQ(minusOne.getBit(), 1);
    EXPECT_EQ(minusOne.getByte(), 255);
    EXPECT_EQ(minusOne.getWord(), 65535);
    EXPECT_EQ(minusOne.getLong(), -1);
    EXPECT_EQ(minusOne.getReal(), -1.0f); // the number, not its bit pattern
    NumParameter n(0x12345, 16);
    EXPECT_EQ(n.getBit(), 1);
    EXPECT_EQ(n.getByte(), 0x45);
    EXPECT_EQ(n.getWord(), 0x2345);

    FloatParameter one(1.0f);
    // A real constant read as a long gives its bit pattern, in contrast to an integer constant
    // read as a real, which is converted.
    EXPECT_EQ(one.getLong(), 0x3F800000);
    EXPECT_EQ(one.getReal(), 1.0f);
}

TEST(Operands, ConstantsPrintInTheFormTheyWereWritten) {
    struct Case {
        NumParameter p;
        const char* text;
    };
    // The same value prints in two ways: with the minus flag as -5, without it as 2^32 - 5 =
    // 4294967291. Other bases print the 32-bit pattern, and digit 34 is the letter Y.
    const Case cases[] = {
        {NumParameter(-5, 10, true), " -5"},
        {NumParameter(-5, 10), " 4294967291"}, // written as its unsigned digits
        {NumParameter(-1, 16), " 16#FFFFFFFF"},
        {NumParameter(5, 2), " 2#101"},
        {NumParameter(34, 35), " 35#Y"},
        {NumParameter(0, 16), " 16#0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printed(c.p), c.text);
    EXPECT_EQ(printed(FloatParameter(1.5f)), " +1.5");
    EXPECT_EQ(printed(FloatParameter(-0.0001f)), " -0.0001");
    EXPECT_EQ(printed(FloatParameter(1e10f)), " +1E+10");
    EXPECT_EQ(printed(StringParameter("SBR0")), " SBR0");
}

// ---- timers, counters, accumulators

TEST(Operands, TimerAndCounterBitsCompareValueWithPreset) {
    Timer t;
    TimerParameter tp(t, 37);
    // Taken as a signed 16-bit number, 40000 would be -25536 and fall below the preset. The bit is
    // on as soon as the value reaches the preset.
    t.value = 40000; // above 32767: compared unsigned
    t.preset = 30000;
    EXPECT_EQ(tp.getBit(), 1);
    t.value = 29999;
    EXPECT_EQ(tp.getBit(), 0);
    t.value = 30000;
    EXPECT_EQ(tp.getBit(), 1);

    Counter c;
    CounterParameter cp(c, 5);
    // Taken unsigned, -1 would be 65535 and pass the preset of 0. Signed, it stays below 0 but is
    // above -2.
    c.value = -1; // compared signed
    c.preset = 0;
    EXPECT_EQ(cp.getBit(), 0);
    c.preset = -2;
    EXPECT_EQ(cp.getBit(), 1);
    c.value = c.preset;
    EXPECT_EQ(cp.getBit(), 1);
}

TEST(Operands, TimerAndCounterWordsAreTheValue) {
    Timer t;
    TimerParameter tp(t, 37);
    tp.setWord(0x12345);
    EXPECT_EQ(t.value, 0x2345);
    EXPECT_EQ(tp.getWord(), 0x2345);
    t.running = 1;
    // Writing 0 to the timer's bit is a full reset: the value is cleared and the timer stops.
    tp.setBit(0);
    EXPECT_EQ(t.value, 0);
    EXPECT_EQ(t.running, 0);
    t.value = 9;
    t.running = 1;
    // The refusal has to come before any change, so value and running are checked to be as they
    // were.
    EXPECT_EQ(errorOf([&] { tp.setBit(1); }), "Ein Timer kann nur zurückgesetzt werden");
    EXPECT_EQ(t.value, 9);
    EXPECT_EQ(t.running, 1);

    Counter c;
    CounterParameter cp(c, 5);
    c.value = -1;
    EXPECT_EQ(cp.getWord(), 65535);
    // Only the low 16 bits, 0x8000, are kept, and the counter holds them as a signed number.
    cp.setWord(0x18000);
    EXPECT_EQ(c.value, -32768);
}

TEST(Operands, AccumulatorNarrowWritesKeepTheUpperBits) {
    std::int32_t ac = static_cast<std::int32_t>(0xAABBCCDD);
    AccumulatorParameter p(ac, 0);
    EXPECT_EQ(p.getByte(), 0xDD);
    EXPECT_EQ(p.getWord(), 0xCCDD);
    EXPECT_EQ(p.getLong(), static_cast<std::int32_t>(0xAABBCCDD));
    // A byte write replaces the lowest 8 bits and a word write the lowest 16; anything above that
    // in the argument is dropped. So 0x1234 leaves just 0x34 behind.
    p.setByte(0x1234);
    EXPECT_EQ(static_cast<std::uint32_t>(ac), 0xAABBCC34u);
    p.setWord(0x12345);
    EXPECT_EQ(static_cast<std::uint32_t>(ac), 0xAABB2345u);
    p.setWord(-1);
    EXPECT_EQ(static_cast<std::uint32_t>(ac), 0xAABBFFFFu);
    p.setLong(7);
    EXPECT_EQ(ac, 7);
    // A real is stored as its bit pattern and not converted to an integer.
    p.setReal(1.0f);
    EXPECT_EQ(ac, 0x3F800000);
    EXPECT_EQ(p.getReal(), 1.0f);
}

// ---- the device: analog words and immediate bits

struct RecordingIO : IO {
    MemField* image = nullptr; // the area an output is written to, to see the order
    std::vector<std::string> log;
    // Logs each request, so a test can tell which bits were asked for and in what order. The 5
    // checks that the caller reduces a state to 0 or 1.
    int getInput(int byte, int bit) override {
        log.push_back("in " + std::to_string(byte) + "." + std::to_string(bit));
        return byte == 0 && bit == 3 ? 5 : 0; // any nonzero state counts as 1
    }
    void setOutput(int byte, int bit, int value) override {
        std::string entry =
            "out " + std::to_string(byte) + "." + std::to_string(bit) + "=" + std::to_string(value);
        // Recorded during the call itself, so the entry shows whether the image bit had already
        // changed when the device was told.
        if (image) entry += " image=" + std::to_string(image->getBit(byte, bit));
        log.push_back(entry);
    }
    int getAnalogIn(int address) override {
        log.push_back("ain " + std::to_string(address));
        // Adds bits above the 16 of an analog word, which the operand has to cut off.
        return 0x70000 + address;
    }
    void setAnalogOut(int address, int value) override {
        log.push_back("aout " + std::to_string(address) + "=" + std::to_string(value));
    }
};

TEST(Operands, AnalogWordsGoToTheDeviceAttachedAtTheTime) {
    CPU cpu;
    auto in = parseOperand(cpu, "AEW4");
    auto out = parseOperand(cpu, "AAW2");
    // Nothing attached yet: a device without inputs and outputs.
    EXPECT_EQ(in->getWord(), 0);
    EXPECT_EQ(in->getWordAt(3), 0);
    out->setWord(1);
    out->setWordAt(1, 1);

    RecordingIO io;
    // The operands were made before this device was attached, so they have to look it up in the
    // CPU at each access.
    cpu.io = &io;
    EXPECT_EQ(in->getWord(), 4); // low 16 bits of 16#70004
    // Index 3 means three words further: 4 + 2 * 3 = 10.
    EXPECT_EQ(in->getWordAt(3), 10);
    out->setWord(0x1FFFF);
    // The address is 2 + 2 * 2 = 6, and the low 16 bits of 0x12345 are 0x2345 = 9029.
    out->setWordAt(2, 0x12345);
    EXPECT_EQ(io.log, (std::vector<std::string>{"ain 4", "ain 10", "aout 2=65535", "aout 6=9029"}));

    IO plain;
    cpu.io = &plain;
    EXPECT_EQ(in->getWord(), 0);
}

TEST(Operands, ImmediateBitsBypassTheProcessImage) {
    CPU cpu;
    RecordingIO io;
    io.image = cpu.aField.get();
    cpu.io = &io;

    auto e = parseOperand(cpu, "E0.3");
    auto& ebit = dynamic_cast<BitParameter&>(*e);
    EXPECT_EQ(ebit.readInputImmediate(cpu), 1);
    EXPECT_EQ(cpu.eField->getByte(0), 0); // the image is not touched
    EXPECT_EQ(dynamic_cast<BitParameter&>(*parseOperand(cpu, "E1.0")).readInputImmediate(cpu), 0);

    auto a = parseOperand(cpu, "A1.2");
    auto& abit = dynamic_cast<BitParameter&>(*a);
    // The 7 reaches the device as 1. A single immediate write leaves the A area alone, hence
    // image=0 in the log.
    abit.writeOutputImmediate(cpu, 7);
    EXPECT_EQ(cpu.aField->getByte(1), 0);

    auto runOperand = parseOperand(cpu, "A0.6");
    auto& run = dynamic_cast<BitParameter&>(*runOperand);
    // Unlike the single write, the run updates the image as well, and each bit is in the image
    // before the device gets it. Three bits from A0.6 are A0.6, A0.7 and A1.0. The call with count
    // 0 adds nothing to the log.
    run.setBitsImmediate(cpu, 3, 1);
    EXPECT_EQ(cpu.aField->getByte(0), 0xC0);
    EXPECT_EQ(cpu.aField->getByte(1), 0x01);
    run.setBitsImmediate(cpu, 0, 0);
    EXPECT_EQ(io.log, (std::vector<std::string>{"in 0.3", "in 1.0", "out 1.2=1 image=0",
                                                "out 0.6=1 image=1", "out 0.7=1 image=1",
                                                "out 1.0=1 image=1"}));

    const char* onlyE = "Die Operation unterstützt nur E als Parametertyp.";
    const char* onlyA = "Es wird nur der Parametertyp A unterstützt.";
    // Reading straight from the device is allowed for E alone, writing to it for A alone; the type
    // is checked even though a device is attached.
    for (const char* text : {"A0.0", "M0.0", "V0.0", "S0.0", "SM0.0"}) {
        auto p = parseOperand(cpu, text);
        auto& b = dynamic_cast<BitParameter&>(*p);
        EXPECT_EQ(errorOf([&] { b.readInputImmediate(cpu); }), onlyE) << text;
    }
    for (const char* text : {"E0.0", "M0.0", "V0.0", "S0.0", "SM0.0"}) {
        auto p = parseOperand(cpu, text);
        auto& b = dynamic_cast<BitParameter&>(*p);
        EXPECT_EQ(errorOf([&] { b.writeOutputImmediate(cpu, 1); }), onlyA) << text;
    }

    cpu.io = nullptr; // nothing attached: as a plain device
    EXPECT_EQ(ebit.readInputImmediate(cpu), 0);
    abit.writeOutputImmediate(cpu, 1);
    run.setBitsImmediate(cpu, 2, 0);
    // The run still clears A0.6 and A0.7 in the image although no device receives them.
    EXPECT_EQ(cpu.aField->getByte(0), 0x00);
}

} // namespace
} // namespace zok
