/*
 * Turns operand text into a bound operand in two steps. parseOperandSyntax chooses a branch by the
 * leading characters and fills an OperandSyntax without needing a CPU; bindOperand then chooses
 * the operand class by the form and hands it the CPU's area, record, accumulator or device field.
 * Numbers are read in 64 bits and saturate, so the range tests that follow still see an oversized
 * number as oversized. Text that fits no form raises an error.
 */
#include "operands/OperandParser.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/Portable.h"
#include "operands/Parameters.h"

namespace zok {

namespace {

constexpr std::uint64_t tooBig = std::uint64_t{1} << 32; // any value that needs 33 bits

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// An empty text passes, so callers test for emptiness first.
bool allDigits(std::string_view s) {
    for (char c : s)
        if (!isDigit(c)) return false;
    return true;
}

// Value of a digit in bases up to 36, letters in either case; 99 for anything else.
int digitValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return 99;
}

// Reads the digits of `base` at the front of `s` and removes them. The value saturates at
// tooBig, so that no text can wrap around into a small valid number.
std::uint64_t takeDigits(std::string_view& s, int base = 10) {
    std::uint64_t value = 0;
    std::size_t n = 0;
    for (; n < s.size() && digitValue(s[n]) < base; ++n) {
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digitValue(s[n]));
        // Clamping in each round keeps the value at or below 2^32 before the next multiplication,
        // so the product stays far inside 64 bits however long the text is.
        if (value > tooBig) value = tooBig;
    }
    s.remove_prefix(n);
    return value;
}

std::uint64_t decimal(std::string_view s) {
    return takeDigits(s);
}

// ---- constants

// Decimal exponent of the leading digit of a validated real text; only its sign is used.
long long leadingExponent(std::string_view s) {
    if (s[0] == '+' || s[0] == '-') s.remove_prefix(1);
    long long integerDigits = 0; // significant digits before the point
    long long fractionZeros = 0; // zeros after the point before the first nonzero digit
    bool nonzero = false, afterPoint = false;
    std::size_t i = 0;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        if (s[i] == '.') {
            afterPoint = true;
        } else if (!nonzero && s[i] == '0') {
            // Leading zeros before the point carry no weight and are not counted: 007.5 has one
            // integer digit.
            if (afterPoint) ++fractionZeros;
        } else {
            if (!afterPoint) ++integerDigits;
            nonzero = true;
        }
    }
    long long exponent = 0;
    if (i < s.size()) {
        std::string_view e = s.substr(i + 1);
        bool minus = !e.empty() && e[0] == '-';
        if (!e.empty() && (e[0] == '-' || e[0] == '+')) e.remove_prefix(1);
        auto v = static_cast<long long>(decimal(e)); // saturated, far beyond any float exponent
        exponent = minus ? -v : v;
    }
    // 123.4 has three integer digits and gives 2; 0.005 has two fraction zeros and gives -3;
    // 0.005e4 gives -3 + 4 = 1.
    return (integerDigits > 0 ? integerDigits - 1 : -fractionZeros - 1) + exponent;
}

OperandSyntax realConstant(float value) {
    OperandSyntax o;
    o.form = OperandSyntax::Form::Real;
    o.real = value;
    return o;
}

// The form and kind keep their defaults, Integer and KindConstant.
OperandSyntax integerConstant(std::int32_t value, int base, bool negative = false) {
    OperandSyntax o;
    o.integer = value;
    o.base = base;
    o.negative = negative;
    return o;
}

// Needs a nonempty text, since the first character is read at once.
OperandSyntax parseReal(std::string_view text) {
    std::string_view s = text;
    // The conversion below knows no leading "+"; a second sign after it is no number.
    if (s[0] == '+') {
        s.remove_prefix(1);
        if (s.empty() || s[0] == '+' || s[0] == '-') raise("Wrong Float format");
    }
    // Only the decimal form: this keeps out the names of infinities and NaN.
    for (char c : s)
        if (!isDigit(c) && c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-')
            raise("Wrong Float format");
    float value = 0;
    auto [end, ec] = floatFromChars(s.data(), s.data() + s.size(), value);
    // The conversion stops at the first character it cannot use, so the end must be compared too:
    // 1.5.2 stops after 1.5 and is rejected.
    if (ec == std::errc::invalid_argument || end != s.data() + s.size())
        raise("Wrong Float format");
    if (ec == std::errc::result_out_of_range) {
        // Rounded to single precision as any other value: too large becomes an infinity,
        // too small a zero, each with the text's sign.
        bool minus = s[0] == '-';
        // An out-of-range value lies far from 1, so the sign of the exponent settles it: 1e50
        // gives 50 and becomes infinity, 1e-50 gives -50 and becomes zero.
        value = leadingExponent(s) >= 0 ? std::numeric_limits<float>::infinity() : 0.0f;
        if (minus) value = -value;
    }
    return realConstant(value);
}

OperandSyntax parseInteger(std::string_view s) {
    if (s[0] == '+') s.remove_prefix(1);
    if (!s.empty() && s[0] == '-') {
        s.remove_prefix(1);
        if (s.empty() || !allDigits(s)) raise("Syntax error in number");
        std::uint64_t magnitude = decimal(s);
        // One more than the largest positive int is allowed, because -2147483648 fits into 32
        // bits; -2147483649 does not.
        if (magnitude > std::uint64_t{1} << 31) raise("Syntax error in number");
        // Negated in 64 bits, since 2147483648 itself has no 32-bit signed form.
        auto value = static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
        return integerConstant(value, 10, true);
    }
    // These digits are the value itself or, when a # follows, the base: 16#FF reads 16 here and
    // then 255 in base 16.
    std::uint64_t value = takeDigits(s);
    int base = 10;
    if (!s.empty() && s[0] == '#') {
        // A saturated number fails this test as well, so the cast to int below cannot lose digits.
        if (value < 2 || value > 35) raise("Wrong base");
        base = static_cast<int>(value);
        s.remove_prefix(1);
        value = takeDigits(s, base);
    }
    if (!s.empty()) raise("Syntax error in number");
    // Digits that need more than 32 bits would wrap into some other number.
    if (value >= tooBig) raise("Syntax error in number");
    // 4294967295 is stored as -1 with negative left false, from which whole() recovers the written
    // number.
    return integerConstant(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)), base);
}

OperandSyntax parseConstant(std::string_view text) {
    bool real = text.find('#') == std::string_view::npos &&
                text.find_first_of(".EeIN", 1) != std::string_view::npos;
    return real ? parseReal(text) : parseInteger(text);
}

// ---- memory areas

// An address that does not fit into an int would otherwise turn into another address.
int checkedAddress(std::uint64_t value) {
    if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        raise("Wrong Parameter Address");
    return static_cast<int>(value);
}

// Also serves timers, counters, accumulators and analog words, whose address is their number and
// whose bit stays 0.
OperandSyntax areaOperand(int kind, OperandSyntax::Form form, int address, int bit = 0) {
    OperandSyntax o;
    o.form = form;
    o.kind = kind;
    o.address = address;
    o.bit = bit;
    return o;
}

// Takes the text after the area letters: B3 is byte 3, W100 the word at byte 100, and 4.7 is bit 7
// of byte 4. Only the address's fit into an int is tested, as the size of the area is not known
// here.
OperandSyntax parseArea(int kind, std::string_view rest) {
    using Form = OperandSyntax::Form;
    if (rest.empty()) raise("Address expected");
    char width = rest[0];
    if (width == 'B' || width == 'W' || width == 'D') {
        rest.remove_prefix(1);
        if (rest.empty()) raise("Address expected");
        if (!allDigits(rest)) raise("Wrong Parameter Address");
        int address = checkedAddress(decimal(rest));
        return areaOperand(kind,
                           width == 'B'   ? Form::Byte
                           : width == 'W' ? Form::Word
                                          : Form::Long,
                           address);
    }
    std::uint64_t byte = takeDigits(rest); // no digits at all is byte 0
    if (rest.empty() || rest[0] != '.') raise("Bit Address missing");
    // The bit is a single digit from 0 to 7: E0.8 fails here, while E0.12 passes with its 1 and
    // fails at the length test below.
    if (rest.size() < 2 || rest[1] < '0' || rest[1] > '7') raise("Bitnumber out of range");
    if (rest.size() > 2) raise("Syntax error in Bit Address");
    return areaOperand(kind, Form::Bit, checkedAddress(byte), rest[1] - '0');
}

// ---- numbered things: timers, counters, analog words

int parseNumber(std::string_view rest, const char* nonDigitKey, int max, const char* rangeKey) {
    if (rest.empty()) raise("Number expected");
    if (!allDigits(rest)) raise(nonDigitKey);
    std::uint64_t n = decimal(rest);
    // The limit is inclusive, and passing it also guarantees that the cast to int keeps the value.
    if (n > static_cast<std::uint64_t>(max)) raise(rangeKey);
    return static_cast<int>(n);
}

OperandSyntax parseAccumulator(std::string_view rest) {
    // Exactly one digit from 0 to 3, which bindOperand later uses as an index.
    if (rest.size() != 1 || rest[0] < '0' || rest[0] > '3') raise("Unknown AC");
    return areaOperand(KindAccumulator, OperandSyntax::Form::Accumulator, rest[0] - '0');
}

// For kinds that come from parseArea, only KindS reaches the default.
MemField& areaField(CPU& cpu, int kind) {
    switch (kind) {
    case KindE:
        return *cpu.eField;
    case KindA:
        return *cpu.aField;
    case KindV:
        return *cpu.vField;
    case KindM:
        return *cpu.mField;
    case KindSM:
        return *cpu.smField;
    default:
        return *cpu.sField;
    }
}

} // namespace

OperandSyntax parseOperandSyntax(std::string_view text) {
    using Form = OperandSyntax::Form;
    if (text.empty()) raise("Unknown Parameter Type");
    auto after = [&](std::size_t n) { return text.substr(n); };
    char first = text[0];
    if (isDigit(first) || first == '+' || first == '-') return parseConstant(text);
    switch (first) {
    case 'E':
        return parseArea(KindE, after(1));
    case 'A':
        // The longer prefixes must be tried before the plain area: parseArea would see C1 in AC1
        // and report a missing bit address.
        if (text.starts_with("AC")) return parseAccumulator(after(2));
        if (text.starts_with("AEW"))
            return areaOperand(
                KindAnalogIn, Form::AnalogIn,
                parseNumber(after(3), "Wrong AE/AA Address", 29, "Port not present"));
        if (text.starts_with("AAW"))
            return areaOperand(
                KindAnalogOut, Form::AnalogOut,
                parseNumber(after(3), "Wrong AE/AA Address", 29, "Port not present"));
        return parseArea(KindA, after(1));
    case 'V':
        return parseArea(KindV, after(1));
    case 'M':
        return parseArea(KindM, after(1));
    // The highest valid number is one below the count, since numbering starts at 0.
    case 'T':
        return areaOperand(KindTimer, Form::Timer,
                           parseNumber(after(1), "Wrong Timer/Counter Address", CPU::timerCount - 1,
                                       "Timer not present"));
    case 'Z':
        return areaOperand(KindCounter, Form::Counter,
                           parseNumber(after(1), "Wrong Timer/Counter Address",
                                       CPU::counterCount - 1, "Counter not present"));
    case 'S':
        if (text.starts_with("SBR")) {
            OperandSyntax o;
            o.form = Form::Subroutine;
            o.kind = KindSubroutine;
            // The name keeps the whole text, prefix included.
            o.name = std::string(text);
            return o;
        }
        // Must come before the plain S area, which would be handed MB3 for SMB3 and reject it.
        if (text.starts_with("SM")) return parseArea(KindSM, after(2));
        return parseArea(KindS, after(1));
    default:
        raise("Unknown Parameter Type");
    }
}

std::unique_ptr<Parameter> bindOperand(CPU& cpu, const OperandSyntax& syntax) {
    using Form = OperandSyntax::Form;
    // Index for the timer, counter and accumulator cases. Parsed syntax has its range settled by
    // parseNumber or parseAccumulator; syntax built by other means must keep to the same range.
    const auto number = static_cast<std::size_t>(syntax.address);
    switch (syntax.form) {
    case Form::Bit:
        return std::make_unique<BitParameter>(syntax.kind, areaField(cpu, syntax.kind),
                                              syntax.address, syntax.bit);
    case Form::Byte:
        return std::make_unique<ByteParameter>(syntax.kind, areaField(cpu, syntax.kind),
                                               syntax.address);
    case Form::Word:
        return std::make_unique<WordParameter>(syntax.kind, areaField(cpu, syntax.kind),
                                               syntax.address);
    case Form::Long:
        return std::make_unique<LongParameter>(syntax.kind, areaField(cpu, syntax.kind),
                                               syntax.address);
    case Form::Timer:
        return std::make_unique<TimerParameter>(cpu.timers[number], syntax.address);
    case Form::Counter:
        return std::make_unique<CounterParameter>(cpu.counters[number], syntax.address);
    case Form::Accumulator:
        return std::make_unique<AccumulatorParameter>(cpu.ac[number], syntax.address);
    case Form::AnalogIn:
        // The operand keeps the address of this pointer field, so a device attached later is seen,
        // and the CPU must outlive the operand.
        return std::make_unique<AEParameter>(cpu.io, syntax.address);
    case Form::AnalogOut:
        return std::make_unique<AAParameter>(cpu.io, syntax.address);
    case Form::Integer:
        return std::make_unique<NumParameter>(syntax.integer, syntax.base, syntax.negative);
    case Form::Real:
        return std::make_unique<FloatParameter>(syntax.real);
    case Form::Subroutine:
        return std::make_unique<StringParameter>(syntax.name);
    }
    // Reached only if the form holds none of the listed values.
    raise("Unknown Parameter Type");
}

std::unique_ptr<Parameter> parseOperand(CPU& cpu, std::string_view text) {
    return bindOperand(cpu, parseOperandSyntax(text));
}

} // namespace zok
