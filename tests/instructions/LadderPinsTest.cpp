/*
 * Checks the texts a ladder view gets for an instruction: the operand at each pin and, beside it,
 * the live value. Each test puts values into CPU memory, builds an operation from an instruction
 * line and compares what the operation prints with a fixed string. The instruction is only printed
 * here, not executed, so the values are those the test stored, and an output nobody has written
 * shows 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PlcTest.h"
#include "core/Writer.h"
#include "instructions/OperandValue.h"
#include "operands/OperandParser.h"

namespace zok {
namespace {

class LadderPins : public test::PlcTest {
protected:
    // The letter only matters where an operand has no single width or form of its own: VW0 prints
    // 65535 even when asked with 'B'.
    std::string value(const char* operand, char letter) {
        StringWriter w;
        printOperandValue(w, *parseOperand(cpu, operand), letter);
        return w.take();
    }
    // The texts at pins 1 to 5, "operand=value" each, joined by '|'.
    std::string pins(const char* line, int mergedPin = 0, const char* merged = nullptr) {
        // The operation and the merged operand stay alive through the loop, because the print
        // calls get the merged operand as a raw pointer.
        auto op = test::instruction(cpu, line);
        auto mergedOperand = merged ? parseOperand(cpu, merged) : nullptr;
        std::string out;
        // Pins 2 to 5 each put a bar in front, so every result has four bars and a text's position
        // tells its pin. An unused pin adds nothing, not even the equal sign.
        for (int pin = 1; pin <= 5; ++pin) {
            StringWriter text, live;
            op->printLadderOperand(text, pin, mergedPin, mergedOperand.get());
            op->printLadderValue(live, pin, mergedPin, mergedOperand.get());
            if (pin > 1) out += '|';
            if (!text.text().empty() || !live.text().empty())
                out += text.text() + "=" + live.text();
        }
        return out;
    }
};

TEST_F(LadderPins, OperandValuesByTypeLetter) {
    // All bits set, so VB0, VW0 and VD0 overlap here and must print as unsigned 255, 65535 and
    // 4294967295.
    put("VD0", 0xFFFFFFFF);
    // With 'I' an accumulator shows its low byte, word and double word: 0x34 is 52, and 0x1234 is
    // 4660 in both wider readings.
    put("AC1", 0x1234);
    putReal("VD8", 1.5f);
    put("E0.0", 1);
    cpu.timers[37].value = 250, cpu.timers[37].preset = 100;
    // A timer or counter prints its bit, a colon and its value. The count -1 appears as the
    // unsigned word 65535.
    cpu.counters[5] = {10, -1};
    struct Case {
        const char* operand;
        char letter;
        const char* text;
    } cases[] = {
        {"T37", 'W', "1:250"},
        {"Z5", 'I', "0:65535"},
        {"100", 'B', ""},
        {"1.5", 'R', ""},
        {"SBR0", 'I', ""},
        {"E0.0", 'I', "1"},
        {"VB0", 'B', "255"},
        {"VW0", 'W', "65535"},
        {"VD0", 'D', "4294967295"},
        {"VD8", 'R', "+1.5"},
        {"VW0", 'B', "65535"},
        {"VB0", 'C', "255"},
        {"AC1", 'I', "52:4660:4660"},
        {"AC1", 'D', "4660"},
        {"E0.0", 'W', "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(c.operand, c.letter), c.text) << c.operand << ' ' << c.letter;
}

// Operations that work in place show the operand twice, as input at pin 3 and as output at pin 5:
// +I VW0 VW2 has VW2 at both. Constants print without a value.
TEST_F(LadderPins, EachFamilyShowsItsOperandsAtItsPins) {
    put("VW0", 7);
    put("VW2", 9);
    put("VD4", 70000);
    putReal("VD12", 2.5f);
    cpu.timers[37].preset = 100;
    struct Case {
        const char* line;
        const char* pins;
    } cases[] = {
        {"LD E0.0", " E0.0=0||||"},
        {"LDW= VW0 VW2", " VW0=7| VW2=9|||"},
        {"S A0.0 2", " A0.0=0| 2=|||"},
        {"LBL 3", " 3=||||"},
        {"CALL SBR0", " SBR0=||||"},
        {"TON T37 100", " T37=0:0|| 100=||"},
        {"ZVR Z1 VW0", " Z1=1:0|| VW0=7||"},
        {"MOVW VW0 VW2", "|| VW0=7|| VW2=9"},
        {"TRUNC VD12 VD8", "|| VD12=+2.5|| VD8=0"},
        {"INCW VW0", "|| VW0=7|| VW0=7"},
        {"SWAP VW0 VW2", "|| VW0=7||"},
        {"+I VW0 VW2", "|| VW2=9| VW0=7| VW2=9"},
        {"MUL VW0 VD4", "|| VD4=70000| VW0=7| VD4=70000"},
        {"DIV VW0 VD4", "|| VD4=70000| VW0=7| VD4=70000"},
        {"SLW VW0 3", "|| VW0=7| 3=| VW0=7"},
        {"FILL 7 VW0 3", "|| 7=| 3=| VW0=7"},
        {"BMW VW0 VW2 2", "|| VW0=7| 2=| VW2=9"},
        {"OLD", "||||"},
        {"NOT", "||||"},
        {"NOP 1", "||||"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pins(c.line), c.pins) << c.line;
}

TEST_F(LadderPins, MergedMoveReplacesTheInputPin) {
    put("VW0", 7);
    put("VW2", 9);
    put("VW10", 42);
    // Only pin 3 changes, from VW2=9 to VW10=42; the output at pin 5 still names VW2, where the
    // result goes.
    EXPECT_EQ(pins("+I VW0 VW2", 3, "VW10"), "|| VW10=42| VW0=7| VW2=9");
    EXPECT_EQ(pins("INCW VW2", 3, "VW10"), "|| VW10=42|| VW2=9");
    // A pin the operation does not use stays empty even when it is the merged pin.
    EXPECT_EQ(pins("INCW VW2", 4, "VW10"), "|| VW2=9|| VW2=9");
    auto op = test::instruction(cpu, "LD E0.0");
    StringWriter w;
    // Pin numbers outside 1 to 5 must print nothing.
    op->printLadderOperand(w, 0, 0, nullptr);
    op->printLadderOperand(w, 6, 0, nullptr);
    op->printLadderValue(w, -1, 0, nullptr);
    EXPECT_EQ(w.text(), "");
}

TEST_F(LadderPins, OperandOutsideItsAreaShowsNoValue) {
    // Such addresses load and fail only when the scan reads them; a view showing them must
    // not fail.
    EXPECT_EQ(pins("LD M100.0"), " M100.0=||||");
    EXPECT_EQ(pins("MOVB VB5000 MB200"), "|| VB5000=|| MB200=");
}

} // namespace
} // namespace zok
