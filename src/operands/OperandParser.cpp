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
    return (integerDigits > 0 ? integerDigits - 1 : -fractionZeros - 1) + exponent;
}

std::unique_ptr<Parameter> parseReal(std::string_view text) {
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
    if (ec == std::errc::invalid_argument || end != s.data() + s.size())
        raise("Wrong Float format");
    if (ec == std::errc::result_out_of_range) {
        // Rounded to single precision as any other value: too large becomes an infinity,
        // too small a zero, each with the text's sign.
        bool minus = s[0] == '-';
        value = leadingExponent(s) >= 0 ? std::numeric_limits<float>::infinity() : 0.0f;
        if (minus) value = -value;
    }
    return std::make_unique<FloatParameter>(value);
}

std::unique_ptr<Parameter> parseInteger(std::string_view s) {
    if (s[0] == '+') s.remove_prefix(1);
    if (!s.empty() && s[0] == '-') {
        s.remove_prefix(1);
        if (s.empty() || !allDigits(s)) raise("Syntax error in number");
        std::uint64_t magnitude = decimal(s);
        if (magnitude > std::uint64_t{1} << 31) raise("Syntax error in number");
        auto value = static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
        return std::make_unique<NumParameter>(value, 10, true);
    }
    std::uint64_t value = takeDigits(s);
    int base = 10;
    if (!s.empty() && s[0] == '#') {
        if (value < 2 || value > 35) raise("Wrong base");
        base = static_cast<int>(value);
        s.remove_prefix(1);
        value = takeDigits(s, base);
    }
    if (!s.empty()) raise("Syntax error in number");
    // Digits that need more than 32 bits would wrap into some other number.
    if (value >= tooBig) raise("Syntax error in number");
    return std::make_unique<NumParameter>(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(value)), base);
}

std::unique_ptr<Parameter> parseConstant(std::string_view text) {
    bool real = text.find('#') == std::string_view::npos &&
                text.find_first_of(".EeIN", 1) != std::string_view::npos;
    return real ? parseReal(text) : parseInteger(text);
}

// ---- memory areas

struct Area {
    MemField& field;
    int kind;
};

// An address that does not fit into an int would otherwise turn into another address.
int checkedAddress(std::uint64_t value) {
    if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        raise("Wrong Parameter Address");
    return static_cast<int>(value);
}

std::unique_ptr<Parameter> parseArea(const Area& area, std::string_view rest) {
    if (rest.empty()) raise("Address expected");
    char width = rest[0];
    if (width == 'B' || width == 'W' || width == 'D') {
        rest.remove_prefix(1);
        if (rest.empty()) raise("Address expected");
        if (!allDigits(rest)) raise("Wrong Parameter Address");
        int address = checkedAddress(decimal(rest));
        if (width == 'B') return std::make_unique<ByteParameter>(area.kind, area.field, address);
        if (width == 'W') return std::make_unique<WordParameter>(area.kind, area.field, address);
        return std::make_unique<LongParameter>(area.kind, area.field, address);
    }
    std::uint64_t byte = takeDigits(rest); // no digits at all is byte 0
    if (rest.empty() || rest[0] != '.') raise("Bit Address missing");
    if (rest.size() < 2 || rest[1] < '0' || rest[1] > '7') raise("Bitnumber out of range");
    if (rest.size() > 2) raise("Syntax error in Bit Address");
    return std::make_unique<BitParameter>(area.kind, area.field, checkedAddress(byte),
                                          rest[1] - '0');
}

// ---- numbered things: timers, counters, analog words

int parseNumber(std::string_view rest, const char* nonDigitKey, int max, const char* rangeKey) {
    if (rest.empty()) raise("Number expected");
    if (!allDigits(rest)) raise(nonDigitKey);
    std::uint64_t n = decimal(rest);
    if (n > static_cast<std::uint64_t>(max)) raise(rangeKey);
    return static_cast<int>(n);
}

std::unique_ptr<Parameter> parseAccumulator(CPU& cpu, std::string_view rest) {
    if (rest.size() != 1 || rest[0] < '0' || rest[0] > '3') raise("Unknown AC");
    int n = rest[0] - '0';
    return std::make_unique<AccumulatorParameter>(cpu.ac[static_cast<std::size_t>(n)], n);
}

} // namespace

std::unique_ptr<Parameter> parseOperand(CPU& cpu, std::string_view text) {
    if (text.empty()) raise("Unknown Parameter Type");
    auto after = [&](std::size_t n) { return text.substr(n); };
    char first = text[0];
    if (isDigit(first) || first == '+' || first == '-') return parseConstant(text);
    switch (first) {
    case 'E':
        return parseArea({*cpu.eField, KindE}, after(1));
    case 'A':
        if (text.starts_with("AC")) return parseAccumulator(cpu, after(2));
        if (text.starts_with("AEW"))
            return std::make_unique<AEParameter>(
                cpu.io, parseNumber(after(3), "Wrong AE/AA Address", 29, "Port not present"));
        if (text.starts_with("AAW"))
            return std::make_unique<AAParameter>(
                cpu.io, parseNumber(after(3), "Wrong AE/AA Address", 29, "Port not present"));
        return parseArea({*cpu.aField, KindA}, after(1));
    case 'V':
        return parseArea({*cpu.vField, KindV}, after(1));
    case 'M':
        return parseArea({*cpu.mField, KindM}, after(1));
    case 'T': {
        int n = parseNumber(after(1), "Wrong Timer/Counter Address", CPU::timerCount - 1,
                            "Timer not present");
        return std::make_unique<TimerParameter>(cpu.timers[static_cast<std::size_t>(n)], n);
    }
    case 'Z': {
        int n = parseNumber(after(1), "Wrong Timer/Counter Address", CPU::counterCount - 1,
                            "Counter not present");
        return std::make_unique<CounterParameter>(cpu.counters[static_cast<std::size_t>(n)], n);
    }
    case 'S':
        if (text.starts_with("SBR")) return std::make_unique<StringParameter>(std::string(text));
        if (text.starts_with("SM")) return parseArea({*cpu.smField, KindSM}, after(2));
        return parseArea({*cpu.sField, KindS}, after(1));
    default:
        raise("Unknown Parameter Type");
    }
}

} // namespace zok
