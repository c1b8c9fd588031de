/*
 * Checks how operand text becomes an object the simulator can use. parseOperandSyntax reads the
 * text alone and yields form, area, address and constant; bindOperand ties that result to the
 * objects of one CPU; parseOperand takes text and CPU and returns the bound operand directly.
 * Tables of accepted texts check class, kind, printed form and value, and a table of rejected
 * texts checks the message carried by the CPUException. Whether an address lies inside its memory
 * area is not decided here, so MB100 parses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <typeindex>

#include "core/CPU.h"
#include "core/CPUException.h"
#include "operands/OperandParser.h"
#include "operands/OperandWidth.h"
#include "operands/Parameters.h"
#include "support/Printed.h"

namespace zok {
namespace {

using test::printed;

// Gives the message of the CPUException raised while parsing. Text that is accepted yields a
// marker instead, so a row expecting an error fails visibly. Other exception types pass through to
// the test framework.
std::string errorOf(CPU& cpu, std::string_view text) {
    try {
        parseOperand(cpu, text);
    } catch (const CPUException& e) {
        return e.message();
    }
    return "(no error)";
}

struct Form {
    const char* text;
    // A type_info object cannot be copied into a table, so the expected class is kept as a
    // type_index.
    std::type_index type;
    int kind;
    const char* print;
};

TEST(OperandSyntax, EveryFormGivesItsClassKindAndText) {
    // The printed form starts with a blank and is normalised rather than echoed: E.3 becomes E0.3,
    // M007.2 loses its leading zeros, 16#fe gets capital digits, and a base or plus sign without
    // digits prints as 0. Reals carry an explicit sign, so 1e3 prints as +1000.
    const Form forms[] = {
        {"E0.0", typeid(BitParameter), KindE, " E0.0"},
        {"A1.7", typeid(BitParameter), KindA, " A1.7"},
        {"M31.7", typeid(BitParameter), KindM, " M31.7"},
        {"V4095.7", typeid(BitParameter), KindV, " V4095.7"},
        {"S15.7", typeid(BitParameter), KindS, " S15.7"},
        {"SM0.1", typeid(BitParameter), KindSM, " SM0.1"},
        {"E.3", typeid(BitParameter), KindE, " E0.3"},
        {"M007.2", typeid(BitParameter), KindM, " M7.2"},
        {"MB100", typeid(ByteParameter), KindM, " MB100"}, // outside M: found only at run time
        {"SB5", typeid(ByteParameter), KindS, " SB5"},
        {"SMB6", typeid(ByteParameter), KindSM, " SMB6"},
        {"EB0", typeid(ByteParameter), KindE, " EB0"},
        {"VW100", typeid(WordParameter), KindV, " VW100"},
        {"AW0", typeid(WordParameter), KindA, " AW0"},
        {"SMD22", typeid(LongParameter), KindSM, " SMD22"},
        {"VD2147483647", typeid(LongParameter), KindV, " VD2147483647"},
        {"SBR0", typeid(StringParameter), KindSubroutine, " SBR0"},
        {"SBRX", typeid(StringParameter), KindSubroutine, " SBRX"},
        {"SBR", typeid(StringParameter), KindSubroutine, " SBR"},
        {"AEW0", typeid(AEParameter), KindAnalogIn, " AEW0"},
        {"AEW29", typeid(AEParameter), KindAnalogIn, " AEW29"},
        {"AAW1", typeid(AAParameter), KindAnalogOut, " AAW1"},
        {"AC0", typeid(AccumulatorParameter), KindAccumulator, " AC0"},
        {"AC3", typeid(AccumulatorParameter), KindAccumulator, " AC3"},
        {"T0", typeid(TimerParameter), KindTimer, " T0"},
        {"T127", typeid(TimerParameter), KindTimer, " T127"},
        {"Z5", typeid(CounterParameter), KindCounter, " Z5"},
        {"Z255", typeid(CounterParameter), KindCounter, " Z255"},
        {"100", typeid(NumParameter), KindConstant, " 100"},
        {"-5", typeid(NumParameter), KindConstant, " -5"},
        {"16#FF", typeid(NumParameter), KindConstant, " 16#FF"},
        {"16#fe", typeid(NumParameter), KindConstant, " 16#FE"},
        {"16#E0", typeid(NumParameter), KindConstant, " 16#E0"},
        {"2#1010", typeid(NumParameter), KindConstant, " 2#1010"},
        {"16#", typeid(NumParameter), KindConstant, " 16#0"},
        {"+", typeid(NumParameter), KindConstant, " 0"},
        {"4294967295", typeid(NumParameter), KindConstant, " 4294967295"},
        {"-2147483648", typeid(NumParameter), KindConstant, " -2147483648"},
        {"1.5", typeid(FloatParameter), KindConstant, " +1.5"},
        {"-1.5", typeid(FloatParameter), KindConstant, " -1.5"},
        {"1e3", typeid(FloatParameter), KindConstant, " +1000"},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.text);
        // The operand refers to objects inside the CPU, so the CPU is declared first and is
        // destroyed last.
        CPU cpu;
        auto p = parseOperand(cpu, f.text);
        ASSERT_TRUE(p);
        // typeid on a reference to a polymorphic object gives the class actually created, not
        // Parameter.
        const Parameter& made = *p;
        EXPECT_EQ(std::type_index(typeid(made)), f.type);
        EXPECT_EQ(p->kind(), f.kind);
        EXPECT_EQ(printed(*p), f.print);
    }
}

// The syntax alone, with no CPU in sight: what the text says, as the text tools read it.
TEST(OperandSyntax, TheTextAloneSaysFormAreaAddressAndConstant) {
    using F = OperandSyntax::Form;
    // The bit stays 0 for forms that have none. Timers, counters and analog words are 16 bits wide
    // and accumulators 32, although their names carry no width letter of the B, W, D kind that
    // memory operands use.
    const struct {
        const char* text;
        F form;
        int kind;
        int address;
        int bit;
        OperandWidth width;
    } cases[] = {
        {"E1.3", F::Bit, KindE, 1, 3, OperandWidth::Bit},
        {"SMB6", F::Byte, KindSM, 6, 0, OperandWidth::Byte},
        {"VW100", F::Word, KindV, 100, 0, OperandWidth::Word},
        {"MD9999", F::Long, KindM, 9999, 0, OperandWidth::Long}, // outside M: found when used
        {"T37", F::Timer, KindTimer, 37, 0, OperandWidth::Word},
        {"Z5", F::Counter, KindCounter, 5, 0, OperandWidth::Word},
        {"AC2", F::Accumulator, KindAccumulator, 2, 0, OperandWidth::Long},
        {"AEW4", F::AnalogIn, KindAnalogIn, 4, 0, OperandWidth::Word},
        {"AAW6", F::AnalogOut, KindAnalogOut, 6, 0, OperandWidth::Word},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const OperandSyntax o = parseOperandSyntax(c.text);
        EXPECT_EQ(o.form, c.form);
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.address, c.address);
        EXPECT_EQ(o.bit, c.bit);
        EXPECT_FALSE(o.isConstant());
        // Bound, the operand is of the same width the syntax names.
        CPU cpu;
        // Binding starts from the syntax result, so the text is not parsed a second time. The kind
        // must survive this step unchanged.
        const auto p = bindOperand(cpu, o);
        EXPECT_EQ(p->kind(), c.kind);
        EXPECT_EQ(operandWidth(*p), c.width);
    }

    // The integer field keeps only the 32-bit pattern, which is -1 both for 16#FFFFFFFF and for a
    // written -1. whole() gives the number as written, using a range wider than 32 bits:
    // 4294967295 here, but -7 for the text with a minus sign.
    const OperandSyntax hex = parseOperandSyntax("16#FFFFFFFF");
    EXPECT_EQ(hex.form, F::Integer);
    EXPECT_EQ(hex.integer, -1);
    EXPECT_EQ(hex.whole(), 4294967295);
    const OperandSyntax minus = parseOperandSyntax("-7");
    EXPECT_TRUE(minus.negative);
    EXPECT_EQ(minus.whole(), -7);
    const OperandSyntax real = parseOperandSyntax("2.5E3");
    EXPECT_EQ(real.form, F::Real);
    EXPECT_EQ(real.real, 2500.0f);
    EXPECT_TRUE(real.isConstant());
    const OperandSyntax sbr = parseOperandSyntax("SBR3");
    EXPECT_EQ(sbr.form, F::Subroutine);
    // The name keeps its SBR prefix, so it is the full text and not just the part that follows.
    EXPECT_EQ(sbr.name, "SBR3");
    // The syntax's errors are the parser's, before any CPU is asked.
    EXPECT_THROW(parseOperandSyntax("E0.8"), CPUException);
    EXPECT_THROW(parseOperandSyntax("T999"), CPUException);
}

TEST(OperandSyntax, OperandsAreBoundToTheirCpusObjects) {
    CPU cpu;
    // The area is compared by pointer. Areas of a fresh CPU could hold equal bytes, so only
    // identity shows that the operand works on the right one.
    struct Bound {
        const char* text;
        MemField* area;
        int address;
    };
    const Bound areas[] = {
        {"E1.2", cpu.eField.get(), 1}, {"A3.0", cpu.aField.get(), 3},
        {"M4.5", cpu.mField.get(), 4}, {"VB7", cpu.vField.get(), 7},
        {"SW2", cpu.sField.get(), 2},  {"SMD8", cpu.smField.get(), 8},
    };
    for (const Bound& b : areas) {
        SCOPED_TRACE(b.text);
        auto p = parseOperand(cpu, b.text);
        // AreaParameter is the common base of the bit, byte, word and long operands, so one cast
        // serves all the rows. The pointer form gives null for another class, and the assertion
        // then stops the test before it is dereferenced.
        auto* a = dynamic_cast<AreaParameter*>(p.get());
        ASSERT_TRUE(a);
        EXPECT_EQ(&a->area(), b.area);
        EXPECT_EQ(a->address(), b.address);
    }
    auto bit = parseOperand(cpu, "SM0.5");
    // The reference form of dynamic_cast throws bad_cast on a wrong class, so no separate null
    // check is needed.
    EXPECT_EQ(dynamic_cast<BitParameter&>(*bit).bit(), 5);
    EXPECT_STREQ(dynamic_cast<BitParameter&>(*bit).prefix(), "SM");

    auto t = parseOperand(cpu, "T37");
    EXPECT_EQ(&dynamic_cast<TimerParameter&>(*t).timer(), &cpu.timers[37]);
    EXPECT_EQ(dynamic_cast<TimerParameter&>(*t).number(), 37);
    auto z = parseOperand(cpu, "Z255");
    // 255 is the highest counter number accepted; Z256 is among the rejected texts below.
    EXPECT_EQ(&dynamic_cast<CounterParameter&>(*z).counter(), &cpu.counters[255]);
    auto ac = parseOperand(cpu, "AC2");
    EXPECT_EQ(&dynamic_cast<AccumulatorParameter&>(*ac).accumulator(), &cpu.ac[2]);
    EXPECT_EQ(dynamic_cast<AccumulatorParameter&>(*ac).number(), 2);
    auto ae = parseOperand(cpu, "AEW6");
    EXPECT_EQ(dynamic_cast<AEParameter&>(*ae).address(), 6);
    auto sbr = parseOperand(cpu, "SBR_Motor");
    EXPECT_EQ(dynamic_cast<StringParameter&>(*sbr).text(), "SBR_Motor");
}

TEST(OperandSyntax, IntegerConstantsKeepValueAndBase) {
    struct Case {
        const char* text;
        std::int32_t value;
        int base;
    };
    // Digits may be in either case: Y stands for 34, so 35#yY is 34 * 35 + 34 = 1224. Unsigned
    // text may use all 32 bits, which is why 4294967295 is stored as -1 and 2147483648 as the
    // smallest int. A plus may precede a minus, and a sign or base with no digits counts as 0.
    const Case cases[] = {
        {"16#FF", 255, 16},
        {"16#fe", 254, 16},
        {"2#1010", 10, 2},
        {"16#E0", 224, 16},
        {"35#yY", 34 * 35 + 34, 35},
        {"-32768", -32768, 10},
        {"+7", 7, 10},
        {"+-5", -5, 10},
        {"-0", 0, 10},
        {"+", 0, 10},
        {"16#", 0, 16},
        {"0", 0, 10},
        {"4294967295", -1, 10},
        {"16#FFFFFFFF", -1, 16},
        {"2147483648", std::numeric_limits<std::int32_t>::min(), 10},
        {"-2147483648", std::numeric_limits<std::int32_t>::min(), 10},
        {"8#0000000000000017", 15, 8}, // leading zeros never overflow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CPU cpu;
        auto p = parseOperand(cpu, c.text);
        auto* n = dynamic_cast<NumParameter*>(p.get());
        ASSERT_TRUE(n);
        EXPECT_EQ(n->value(), c.value);
        EXPECT_EQ(n->base(), c.base);
    }
}

TEST(OperandSyntax, RealConstantsRoundToSinglePrecision) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* text;
        float value;
    };
    // Values too large for a float become infinity and values too small become 0; neither is an
    // error. Mantissa and exponent have to be judged together: 0.00001e400 is 1e395 and overflows,
    // while 1000e-400 is 1e-397 and vanishes. 1e-40 lies below the normal float range but is still
    // kept as a subnormal.
    const Case cases[] = {
        {"1.5", 1.5f},
        {"1e3", 1000.0f},
        {"-0.25", -0.25f},
        {"+2.5E-1", 0.25f},
        {"0.1", 0.1f},
        {"1.", 1.0f},
        {"-.5", -0.5f},
        {"3.4028235e38", 3.4028235e38f},
        {"1e-40", 1e-40f},
        {"1e39", inf},
        {"-1e39", -inf},
        {"1e-50", 0.0f},
        {"0.000000000000000000000000000000000000000000000000001", 0.0f},
        {"100000000000000000000000000000000000000000000000000.0", inf},
        {"0.00001e400", inf},
        {"1000e-400", 0.0f},
        {"1e99999999999999999999", inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CPU cpu;
        auto p = parseOperand(cpu, c.text);
        auto* f = dynamic_cast<FloatParameter*>(p.get());
        ASSERT_TRUE(f);
        // Exact comparison is right here, since the expected literals are rounded to single
        // precision as well.
        EXPECT_EQ(f->value(), c.value);
    }
    CPU cpu;
    // -0.0 equals 0.0 in a comparison, so the sign of an underflowed negative number needs its own
    // check.
    EXPECT_TRUE(std::signbit(dynamic_cast<FloatParameter&>(*parseOperand(cpu, "-1e-50")).value()));
    EXPECT_EQ(printed(*parseOperand(cpu, "-1e39")), " -INF");
}

TEST(OperandSyntax, ErrorsNameWhatIsWrong) {
    // The messages are compared character by character, so their exact wording and spelling are
    // part of what this test fixes.
    const char* unknownType = "Der angegeben Parameter ist dem Simulator unbekannt.";
    const char* syntaxNumber = "Die angegebene Zahl enthält ungültige Zeichen";
    const char* wrongBase =
        "Es ist eine falsche Basis angegeben worden. (Es wird ein Wert von 2 bis 35 unterstützt.)";
    const char* numberExpected = "Es wurde ein Zahl erwartet";
    const char* wrongTimerCounter =
        "Der angegeben Parameter kann nicht als Zähler/Timername erkannt werden";
    const char* timerMissing = "Der angegebe Timer exisitert nicht";
    const char* counterMissing = "Der angegebene Zähler exisitert nicht";
    const char* addressExpected = "Es wird eine Adresse erwartet";
    const char* bitMissing = "Es wird eine Bitnummer erwartet";
    const char* bitRange = "Die Bitnummer ist nicht im Bereich von 0 bis 7";
    struct Case {
        const char* text;
        const char* message;
    };
    // The groups follow the stage at which the text is refused. The start of the text selects the
    // form first, so TON fails as a timer name and a lone # as an unknown type. Integers may run
    // from -2147483648 to 4294967295, bases from 2 to 35, timers to 127, counters to 255, and
    // analog addresses to 29. Memory addresses have to fit an int. A bit number is a single digit:
    // E0.8 is out of range, while E0.10 reads bit 1 and then trips over the leftover 0.
    const Case cases[] = {
        {"", unknownType},
        {"e0.0", unknownType},
        {"sbr0", unknownType},
        {"ac0", unknownType},
        {"X1", unknownType},
        {"#5", unknownType},
        {".5", unknownType},

        {"1.5x", "Wrong Float format"},
        {"1e", "Wrong Float format"},
        {"1.5e+", "Wrong Float format"},
        {"1..5", "Wrong Float format"},
        {"1e5.5", "Wrong Float format"},
        {"+-1.5", "Wrong Float format"},
        {"++1.5", "Wrong Float format"},
        {"-INF", "Wrong Float format"},
        {"+INFINITY", "Wrong Float format"},
        {"1NAN", "Wrong Float format"},
        {"-Inf", "Wrong Float format"},
        {"0x1.8p3", "Wrong Float format"},

        {"2#102", syntaxNumber},
        {"-16#10", syntaxNumber},
        {"-", syntaxNumber},
        {"+-", syntaxNumber},
        {"-12a", syntaxNumber},
        {"12a", syntaxNumber},
        {"++5", syntaxNumber},
        {"-inf", syntaxNumber},
        {"4294967296", syntaxNumber},
        {"99999999999999999999", syntaxNumber},
        {"16#100000000", syntaxNumber},
        {"2#111111111111111111111111111111111", syntaxNumber},
        {"-2147483649", syntaxNumber},
        {"-99999999999999999999", syntaxNumber},

        {"36#Z", wrongBase},
        {"1#0", wrongBase},
        {"0#0", wrongBase},
        {"#", unknownType},
        {"4294967312#1", wrongBase}, // would wrap to base 16

        {"T", numberExpected},
        {"Z", numberExpected},
        {"AEW", numberExpected},
        {"AAW", numberExpected},
        {"T1x", wrongTimerCounter},
        {"T-1", wrongTimerCounter},
        {"Z+1", wrongTimerCounter},
        {"TON", wrongTimerCounter},
        {"T128", timerMissing},
        {"T4294967296", timerMissing}, // would wrap to T0
        {"Z256", counterMissing},
        {"Z4294967297", counterMissing},

        {"AEW1x", "Wrong AE/AA Address"},
        {"AAW-2", "Wrong AE/AA Address"},
        {"AEW30", "Port not present"},
        {"AAW4294967296", "Port not present"},

        {"AC", "Unknown AC"},
        {"AC4", "Unknown AC"},
        {"AC01", "Unknown AC"},
        {"ACx", "Unknown AC"},

        {"E", addressExpected},
        {"SM", addressExpected},
        {"S", addressExpected},
        {"MB", addressExpected},
        {"SMW", addressExpected},
        {"AD", addressExpected},
        {"MB1x", "Wrong Parameter Address"},
        {"VW-1", "Wrong Parameter Address"},
        {"VD1.0", "Wrong Parameter Address"},
        {"MB2147483648", "Wrong Parameter Address"},
        {"MB4294967296", "Wrong Parameter Address"}, // would wrap to MB0
        {"E4294967296.0", "Wrong Parameter Address"},

        {"E0", bitMissing},
        {"Ex", bitMissing},
        {"AE0.0", bitMissing}, // the plain A area followed by "E0.0"
        {"E0,1", bitMissing},
        {"E0.8", bitRange},
        {"E0.", bitRange},
        {"E0.x", bitRange},
        {"E0.1x", "Syntax error in Bit Address"},
        {"E0.10", "Syntax error in Bit Address"},
    };
    for (const Case& c : cases) {
        CPU cpu;
        // The text is put in quotes so that an empty one can still be recognised in the failure
        // output.
        EXPECT_EQ(errorOf(cpu, c.text), c.message) << "text: \"" << c.text << '"';
    }
}

} // namespace
} // namespace zok
