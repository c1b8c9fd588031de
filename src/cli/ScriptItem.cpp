/*
 * Turns the words of a script line into numbers and into items that can be sampled, printed,
 * compared and traced, and written if they are operands. Names under plant. and asi. become
 * read-only items built on callbacks; other text is parsed as an operand that its item then owns.
 * Each sample reads the simulation anew, so an item refers into it and must not outlive it.
 * Expected and poked values are parsed into several readings of one number, from which the item's
 * width picks. Bad text and CPU exceptions both surface as ScriptError.
 */
#include "cli/ScriptItem.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/Writer.h"
#include "fieldbus/ASIMaster.h"
#include "fieldbus/ASISlave.h"
#include "instructions/OperandValue.h"
#include "operands/OperandParser.h"
#include "operands/OperandSyntax.h"
#include "operands/OperandWidth.h"
#include "operands/Parameters.h"
#include "plant/Target.h"
#include "sim/Simulation.h"

namespace zok::cli {

namespace {

// Scaled by the larger magnitude of the two: around 100 the allowed difference is 0.0001, so
// 100.00005 equals 100 and 100.0002 does not.
constexpr double realTolerance = 1e-6;     // relative, for :R
// Half a unit of the third decimal, the most that printing can round away: 12.3456 prints as
// 12.346, which is 0.0004 off.
constexpr double fixed3Tolerance = 0.0005; // absolute, for the items printed with %0.3f

// substr stops at the end of s, so a text shorter than the prefix compares unequal instead of
// reading past it.
bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Equal within the tolerance of :R, otherwise ordered as numbers; NaN equals only NaN.
std::partial_ordering realOrder(float read, const ScriptNumber& n) {
    // The expected side stays a double as written, not rounded to a float: the real nearest 0.1 is
    // about 1.5e-9 away from it, well inside the tolerance of 1e-7 at that size.
    const double got = read;
    const double expected = n.value;
    // Must come first: with a NaN each test below is false, and two NaNs would end as unordered
    // instead of equal.
    if (std::isnan(got) || std::isnan(expected))
        return std::isnan(got) && std::isnan(expected) ? std::partial_ordering::equivalent
                                                       : std::partial_ordering::unordered;
    // A relative tolerance of an infinity takes in everything; a text too large for a
    // real reads as the infinity the program would store.
    if (std::isinf(read) || std::isinf(n.single)) return read <=> n.single;
    // Against an expected 0 the tolerance shrinks with the value read: 1e-9 may differ by just
    // 1e-15, so it counts as greater than 0. In effect a nonzero reading does not equal 0.
    if (got == expected ||
        std::fabs(got - expected) <= realTolerance * std::max(std::fabs(got), std::fabs(expected)))
        return std::partial_ordering::equivalent;
    return got <=> expected;
}

// One of the operand widths a script can name, with what it needs of the operand.
struct Width {
    char letter;
    const char* name;
    // Access bits, tested against the operand's access().direct before it is read or written in
    // this width.
    std::uint8_t read;
    std::uint8_t write;
    OperandWidth width; // a real is a double word's bits
};

// naturalWidth uses an operand's OperandWidth as the row number, so the rows must follow the order
// of that enum. The real shares its access bits and width with the double word and must stand
// after the rows found by number; it is found by its letter.
constexpr Width widths[] = {
    {'I', "bit", ReadBit, WriteBit, OperandWidth::Bit},
    {'B', "byte", ReadByte, WriteByte, OperandWidth::Byte},
    {'W', "word", ReadWord, WriteWord, OperandWidth::Word},
    {'D', "double word", ReadLong, WriteLong, OperandWidth::Long},
    {'R', "real", ReadLong, WriteLong, OperandWidth::Long},
};

const Width& naturalWidth(const Parameter& p) {
    return widths[static_cast<int>(operandWidth(p))];
}

// Case-sensitive; null for an unknown letter, which parseScriptOperand turns into its error. The
// pointer leads into the constant table and so stays valid for the whole run.
const Width* widthOf(char letter) {
    for (const Width& w : widths)
        if (w.letter == letter) return &w;
    return nullptr;
}

} // namespace

// The letter must be one of the five in the table, as the lookup's null is not handled here. The
// letter of a ScriptOperand made by parseScriptOperand meets this.
OperandWidth letterWidth(char letter) {
    return widthOf(letter)->width;
}

namespace {

// An operand of the CPU read or written in one width. Timers and counters are records instead: a
// done bit and a 16-bit value, handled in their own branch of each method whatever the width row
// says.
class OperandItem final : public ScriptItem {
public:
    OperandItem(std::string text, std::unique_ptr<Parameter> p, const Width& width)
        : ScriptItem(std::move(text)), p_(std::move(p)), width_(width),
          record_(p_->kind() == KindTimer || p_->kind() == KindCounter) {}

    // Fills just the fields this kind of item uses: done and integer for a record, real for R,
    // integer for the other letters. format and compare must pick their fields by the same tests.
    ItemSample sample() override {
        requireRead();
        ItemSample s;
        guarded([&] {
            if (record_) {
                s.done = p_->getBit();
                // The mask keeps the low 16 bits, so a word delivered as -1 is held as 65535.
                s.integer = p_->getWord() & 0xFFFF;
            } else if (width_.letter == 'R') {
                s.real = p_->getReal();
            } else {
                s.integer = read();
            }
            return 0;
        });
        return s;
    }

    // The forms of printOperandValue.
    std::string format(const ItemSample& s) const override {
        // A double word goes out unsigned, while bits, bytes and words go out as signed integers.
        // A record joins its two parts with a colon, such as 1:125, the same form recordCompare
        // takes back.
        StringWriter w;
        if (record_) {
            w.putInt(s.done);
            w.putChar(':');
            w.putUnsigned(static_cast<std::uint32_t>(s.integer));
        } else if (width_.letter == 'R') {
            w.putFloat(static_cast<float>(s.real));
        } else if (width_.letter == 'D') {
            w.putUnsigned(static_cast<std::uint32_t>(s.integer));
        } else {
            w.putInt(static_cast<std::int32_t>(s.integer));
        }
        return w.take();
    }

    // The number is the width in bits, and a record counts as its 16-bit value. The default case
    // is R, since the width row can hold no letter beyond the table's five.
    TraceFormat traceFormat() const override {
        if (record_) return {TraceFormat::Wire, 16};
        switch (width_.letter) {
        case 'I':
            return {TraceFormat::Wire, 1};
        case 'B':
            return {TraceFormat::Wire, 8};
        case 'W':
            return {TraceFormat::Wire, 16};
        case 'D':
            return {TraceFormat::Wire, 32};
        default:
            return {TraceFormat::Real, 1};
        }
    }

    // The expected text is parsed and checked before the operand is sampled, so a bad line fails
    // on its text first. got is filled as soon as a value has been read, whether or not the
    // comparison then holds.
    bool compare(CompareOp op, const std::string& expected, std::string& got) override {
        requireRead();
        if (record_) return recordCompare(op, expected, got);
        const ScriptNumber n = parseScriptNumber(expected);
        // Integer text is welcome here, because parseScriptNumber fills the real readings for it
        // too: 5 is compared as 5.0.
        if (width_.letter == 'R') {
            const ItemSample s = sample();
            got = format(s);
            return holds(op, realOrder(static_cast<float>(s.real), n));
        }
        // Refused rather than compared by bits: a double word holding the real 1.0 reads as the
        // integer 1065353216, so a comparison with 1.0 would mislead.
        if (n.real)
            throw ScriptError{text_ + " is read as an integer; write " + text_ +
                              ":R to compare a real"};
        requireFit(n, expected, width_.letter, text_);
        const ItemSample s = sample();
        got = format(s);
        // Bits alone have no sign: the same word is 65535 or -1. The sign of the expected number
        // is therefore handed over with them, to settle which reading is compared.
        const auto v =
            valueInWidth(static_cast<std::uint32_t>(s.integer), width_.letter, n.whole < 0);
        return holds(op, v <=> n.whole);
    }

    // Access, number, storability and range are all checked before the first set call, so a line
    // refused by one of these checks leaves the operand as it was.
    void poke(const std::string& value) override {
        if (!(p_->access().direct & width_.write))
            throw ScriptError{text_ + " cannot be written as a " + width_.name};
        const ScriptNumber n = parseScriptNumber(value);
        requireStorable(n, value);
        const bool longWidth = width_.letter == 'D' || width_.letter == 'R';
        if (n.real && !longWidth)
            throw ScriptError{"a real value needs a double word, not " + text_};
        // A record is checked as a word. For R there is no range check, since an integer is stored
        // as the nearest real and not as 32 bits.
        if (!n.real && width_.letter != 'R')
            requireFit(n, value, record_ ? 'W' : width_.letter, text_);
        guarded([&] {
            if (record_) {
                p_->setWord(n.integer);
                return 0;
            }
            // The masks turn a negative number into the bits of its width: -1 becomes 255 for a
            // byte and 65535 for a word.
            switch (width_.letter) {
            case 'I':
                p_->setBit(n.integer & 1);
                break;
            case 'B':
                p_->setByte(n.integer & 0xFF);
                break;
            case 'W':
                p_->setWord(n.integer & 0xFFFF);
                break;
            case 'D':
                // The form of the text decides what a double word gets: 1.0 stores the real's
                // bits, 16#3F800000, while 1 stores the integer 1.
                if (n.real)
                    p_->setReal(n.single);
                else
                    p_->setLong(n.integer);
                break;
            default:
                // Integer text is written as its float reading, which is exact up to 16777216;
                // 16777217 is stored as 16777216.
                p_->setReal(n.single);
                break;
            }
            return 0;
        });
    }

private:
    void requireRead() const {
        if (!(p_->access().direct & width_.read))
            throw ScriptError{text_ + " cannot be read as a " + width_.name};
    }

    // Hands on raw bits without settling their sign; format and valueInWidth do that later. The
    // default case is the double word, as sample takes records and reals before it gets here.
    std::uint32_t read() {
        switch (width_.letter) {
        case 'I':
            return static_cast<std::uint32_t>(p_->getBit());
        case 'B':
            return static_cast<std::uint32_t>(p_->getByte());
        case 'W':
            return static_cast<std::uint32_t>(p_->getWord());
        default:
            return static_cast<std::uint32_t>(p_->getLong());
        }
    }

    // A timer or counter: "DONE:VALUE" compares both, a plain number the value only; the
    // ordering operators take the value alone.
    bool recordCompare(CompareOp op, const std::string& expected, std::string& got) {
        // For example 1:125 asks for done bit 1 and value 125, while 125 leaves the done bit out
        // of the comparison.
        const auto colon = expected.find(':');
        const bool ordering = op != CompareOp::Equal && op != CompareOp::NotEqual;
        if (ordering && colon != std::string::npos)
            throw ScriptError{"'" + std::string(compareOpText(op)) +
                              "' compares a timer's or counter's value alone: '" + expected + "'"};
        const std::string valueText =
            colon == std::string::npos ? expected : expected.substr(colon + 1);
        const ScriptNumber value = parseScriptNumber(valueText);
        if (value.real)
            throw ScriptError{"a timer or counter value is an integer: '" + expected + "'"};
        requireFit(value, valueText, 'W', text_);
        std::optional<int> done;
        if (colon != std::string::npos) {
            const ScriptNumber d = parseScriptNumber(expected.substr(0, colon));
            if (d.real || (d.integer != 0 && d.integer != 1))
                throw ScriptError{"the done bit is 0 or 1: '" + expected + "'"};
            done = d.integer;
        }
        const ItemSample s = sample();
        got = format(s);
        const auto v = valueInWidth(static_cast<std::uint32_t>(s.integer), 'W', value.whole < 0);
        // A differing done bit settles the result whatever the value is: 0:125 read against 1:125
        // fails for equal and holds for not equal. Ordering operators cannot arrive here with a
        // done bit, as they were refused above.
        if (done && s.done != *done) return op == CompareOp::NotEqual;
        return holds(op, v <=> value.whole);
    }

    // An operand that cannot be reached (outside its area, read-only) makes the line wrong.
    template <class F> auto guarded(F f) -> decltype(f()) {
        // Catches just CPUException; a ScriptError raised inside passes through unchanged. The
        // item's text goes in front so that the message names the operand.
        try {
            return f();
        } catch (const CPUException& e) {
            throw ScriptError{text_ + ": ", e.raised()};
        }
    }

    // Must stay declared before record_, whose initializer asks it for its kind.
    std::unique_ptr<Parameter> p_;
    const Width& width_;
    bool record_;
};

// A read-only value of the plant or the bus: a signed integer, or a real shown with %0.3f.
class ReadOnlyItem final : public ScriptItem {
public:
    using IntegerRead = std::function<std::int64_t()>;
    using RealRead = std::function<float()>;

    // Each constructor sets one of the two callbacks, and whether real_ is set tells the other
    // methods which kind of item this is.
    ReadOnlyItem(std::string text, IntegerRead read)
        : ScriptItem(std::move(text)), integer_(std::move(read)) {}
    ReadOnlyItem(std::string text, RealRead read)
        : ScriptItem(std::move(text)), real_(std::move(read)) {}

    ItemSample sample() override {
        ItemSample s;
        if (real_)
            s.real = real_();
        else
            s.integer = integer_();
        return s;
    }

    std::string format(const ItemSample& s) const override {
        if (!real_) return std::to_string(s.integer);
        // Large enough for any float: the biggest has 39 digits before the point, so sign, point,
        // three decimals and the terminator bring it to 45 characters.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%0.3f", s.real);
        return buffer;
    }

    TraceFormat traceFormat() const override {
        return real_ ? TraceFormat{TraceFormat::Real, 1} : TraceFormat{TraceFormat::Integer, 32};
    }

    bool compare(CompareOp op, const std::string& expected, std::string& got) override {
        const ScriptNumber n = parseScriptNumber(expected);
        // The reverse is allowed: a real item takes integer text and compares it through its
        // double reading.
        if (!real_ && n.real) throw ScriptError{text_ + " is an integer, not '" + expected + "'"};
        const ItemSample s = sample();
        got = format(s);
        // Values inside the tolerance count as equal for the ordering operators too, so 12.3461 is
        // not greater than 12.346. The slack is for ties such as 0.0625, exactly half a unit from
        // its printed form, where rounding in the subtraction could tip the result.
        if (real_) {
            // A hair of slack so that a printed value, taken back, always matches.
            if (std::fabs(s.real - n.value) <= fixed3Tolerance + 1e-9)
                return holds(op, std::partial_ordering::equivalent);
            return holds(op, s.real <=> n.value);
        }
        // Compared as signed numbers just as they stand, with no width check and no rereading of
        // the bits by the sign of the expected number.
        return holds(op, s.integer <=> n.whole);
    }

private:
    IntegerRead integer_;
    RealRead real_;
};

// The read-only items of one item's text, as the plant's and the bus's names make them.
struct ReadOnlyItems {
    // A reference, so this helper must not outlive the caller's text; the items it makes take
    // their own copy.
    const std::string& text;

    // Two named functions rather than one overload: a lambda returning int converts to both
    // callback types, so passing it straight to the ReadOnlyItem constructors would be ambiguous.
    std::unique_ptr<ScriptItem> integer(ReadOnlyItem::IntegerRead read) const {
        return std::make_unique<ReadOnlyItem>(text, std::move(read));
    }
    std::unique_ptr<ScriptItem> real(ReadOnlyItem::RealRead read) const {
        return std::make_unique<ReadOnlyItem>(text, std::move(read));
    }
};

// "in3" with prefix "in" and count 9 gives 3; leading zeros, signs and blanks are not names.
std::optional<int> indexed(std::string_view name, std::string_view prefix, int count) {
    if (!startsWith(name, prefix)) return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    // One spelling for each index: in3 is a name, in03 is not. The limit of two digits also keeps
    // n at 99 or below and turns away words such as inputs, which leave "puts" after the prefix.
    if (digits.empty() || digits.size() > 2 || (digits.size() == 2 && digits[0] == '0'))
        return std::nullopt;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    // count is exclusive: with 9 the indexes run from 0 to 8.
    if (n >= count) return std::nullopt;
    return n;
}

std::unique_ptr<ScriptItem> plantItem(Simulation& sim, const std::string& text,
                                      std::string_view name) {
    // The callbacks capture this target by reference and the index by value, since the optional
    // holding the index is gone by the time an item is sampled.
    Target& t = sim.target();
    const ReadOnlyItems make{text};
    if (name == "position") return make.integer([&t] { return t.position; });
    if (name == "stroke") return make.integer([&t] { return t.stroke; });
    if (name == "workpiece") return make.integer([&t] { return t.workpiece; });
    if (name == "einls") return make.integer([&t] { return t.einLS; });
    if (name == "display") return make.real([&t] { return t.displayValue; });
    if (name == "speed") return make.real([&t] { return t.speedSetpoint; });
    // What the CPU sees: a stuck input shows its fault.
    if (auto i = indexed(name, "in", 9))
        return make.integer([&t, i = *i] { return t.seenInput(i); });
    if (auto i = indexed(name, "out", 10))
        return make.integer([&t, i = *i] { return t.localOutputs[static_cast<std::size_t>(i)]; });
    if (auto i = indexed(name, "lamp", 4))
        return make.integer(
            [&t, i = *i] { return t.digital1->outputs[static_cast<std::size_t>(i)]; });
    if (auto i = indexed(name, "button", 4))
        return make.integer([&t, i = *i] { return t.buttons[static_cast<std::size_t>(i)]; });
    // Null means no such name; parseScriptItem turns it into the unknown item error, here as for
    // the bus.
    return nullptr;
}

std::unique_ptr<ScriptItem> busItem(Simulation& sim, const std::string& text,
                                    std::string_view name) {
    ASIMaster& m = sim.master();
    const ReadOnlyItems make{text};
    if (name == "ready") return make.integer([&m] { return m.ready; });
    if (name == "running") return make.integer([&m] { return m.running; });
    if (name == "bank") return make.integer([&m] { return m.bank; });
    if (auto i = indexed(name, "inword", ASIMaster::wordCount))
        return make.integer([&m, i = *i] { return m.inputWords[static_cast<std::size_t>(i)]; });
    if (auto i = indexed(name, "outword", ASIMaster::wordCount))
        return make.integer([&m, i = *i] { return m.outputWords[static_cast<std::size_t>(i)]; });

    // asi.A.FIELD, A the bus address
    const auto dot = name.find('.');
    if (dot == std::string_view::npos) return nullptr;
    // An empty prefix makes the whole part before the dot the number: 7.in2 gives address 7 and
    // field in2.
    const auto address = indexed(name.substr(0, dot), "", SlaveTable::size);
    if (!address) return nullptr;
    const std::string_view field = name.substr(dot + 1);
    const auto inBit = indexed(field, "in", 4);
    const auto outBit = indexed(field, "out", 4);
    const bool digitalField = field == "inputs" || field == "outputs" || inBit || outBit;
    const bool analogField = field == "value0" || field == "value1";
    // The field is judged before the slave is looked up, so a misspelt field is an unknown item
    // whatever stands at the address. The errors below are then about the slave itself.
    if (!digitalField && !analogField) return nullptr;
    ASISlave* slave = m.slaves.at(*address);
    const std::string where = "address " + std::to_string(*address);
    if (slave == nullptr) throw ScriptError{"no slave at bus " + where + ": '" + text + "'"};
    if (digitalField) {
        // The item keeps this pointer, not the address, so it stays tied to the slave found now,
        // and that object must live as long as the item.
        auto* d = dynamic_cast<DigitalASI*>(slave);
        if (d == nullptr)
            throw ScriptError{"the slave at bus " + where + " is not a digital slave: '" + text +
                              "'"};
        // Inputs as the CPU gets them, outputs as the actuators get them (with their faults);
        // nothing comes from a slave that does not answer.
        const auto seen = [d, &m] { return d->missing || m.powerFailed ? 0 : d->seenInputs(); };
        if (field == "inputs") return make.integer(seen);
        // Takes one bit out of the same reading that inputs gives: with inputs at 6, in1 and in2
        // are 1, in0 and in3 are 0.
        if (inBit) return make.integer([seen, k = *inBit] { return (seen() >> k) & 1; });
        if (outBit)
            return make.integer(
                [d, k = *outBit] { return d->outputs[static_cast<std::size_t>(k)]; });
        return make.integer([d] { return DigitalASI::nibbleOf(d->outputs); });
    }
    auto* a = dynamic_cast<AnalogASI*>(slave);
    if (a == nullptr)
        throw ScriptError{"the slave at bus " + where + " is not an analog slave: '" + text + "'"};
    if (field == "value0") return make.integer([a] { return a->channelValue(0); });
    return make.integer([a] { return a->channelValue(1); });
}

} // namespace

namespace {

// An integer in program syntax (`-7`, `16#FF`, `2#101`) too wide for the 32 bits a constant of
// the program takes: its value, held at the int64 limits beyond them, so that the item's range
// can be named; nothing for any other text.
std::optional<std::int64_t> wideInteger(const std::string& text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
    int base = 10;
    if (text.compare(i, 3, "16#") == 0) {
        base = 16;
        i += 3;
    } else if (text.compare(i, 2, "2#") == 0) {
        base = 2;
        i += 2;
    }
    // Refuses an empty text, a lone sign and a bare base prefix, none of which has a digit.
    if (i == text.size()) return std::nullopt;
    // 2 to the 63rd is the magnitude of the lowest int64 and one more than the highest, so it
    // serves as the ceiling for both signs.
    constexpr std::uint64_t limit = std::uint64_t{1} << 63;
    std::uint64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : 99;
        if (digit >= base) return std::nullopt;
        // Tested before multiplying, so v cannot overflow. In decimal, 922337203685477580 followed
        // by the digit 8 still passes and lands exactly on the limit; a 9 would be cut to it. Once
        // at the limit, v stays there for the remaining digits.
        v = v > (limit - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base)
                ? limit
                : v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    // The lowest value is returned directly, because its magnitude does not fit in an int64 to be
    // negated.
    if (negative)
        return v >= limit ? std::numeric_limits<std::int64_t>::min()
                          : -static_cast<std::int64_t>(v);
    return v >= limit ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(v);
}

} // namespace

ScriptNumber parseScriptNumber(const std::string& text) {
    const char first = text.empty() ? '\0' : text.front();
    // Whatever is not a real is taken for an integer further down, so text that begins like a name
    // has to be turned away before it is parsed.
    if (!((first >= '0' && first <= '9') || first == '+' || first == '-'))
        throw ScriptError{"bad value '" + text + "': not a number"};
    OperandSyntax constant;
    try {
        constant = parseOperandSyntax(text);
    } catch (const CPUException& e) {
        // Too wide for a program's constant, yet a number: the item's width says whether it
        // fits (a real compares it as it is).
        if (const auto wide = wideInteger(text)) {
            // whole keeps the size while integer gets the low 32 bits: 5000000000 leaves 705032704
            // there. A range check must therefore look at whole.
            ScriptNumber n;
            n.whole = *wide;
            n.integer = static_cast<std::int32_t>(static_cast<std::uint32_t>(*wide));
            n.value = static_cast<double>(*wide);
            n.single = static_cast<float>(*wide);
            return n;
        }
        throw ScriptError{"bad value '" + text + "': ", e.raised()};
    }
    ScriptNumber n;
    if (constant.form == OperandSyntax::Form::Real) {
        n.real = true;
        n.single = constant.real;
        // Read again from the text to keep double precision for comparisons, while single is the
        // real as the program's syntax gives it.
        n.value = std::strtod(text.c_str(), nullptr);
    } else {
        n.integer = constant.integer;
        n.whole = constant.whole();
        n.value = static_cast<double>(n.whole);
        n.single = static_cast<float>(n.whole);
    }
    return n;
}

// Integers need no test: even one held at the int64 limit, about 9.2E+18, is far below the largest
// real.
void requireStorable(const ScriptNumber& n, const std::string& text) {
    // Stored it would be an infinity, which a script cannot write either; compared, it still
    // stands for the infinity a program may have made.
    if (n.real && !std::isfinite(n.single))
        throw ScriptError{"bad value '" + text + "': too large for a real " +
                          "(-3.40282E+38..3.40282E+38)"};
}

// The default for items that do not override it, such as those of the plant and the bus. The value
// is not looked at, so even a malformed one gets this message.
void ScriptItem::poke(const std::string&) {
    throw ScriptError{text_ + " is read-only"};
}

ScriptOperand parseScriptOperand(CPU& cpu, const std::string& text) {
    const auto colon = text.find(':');
    ScriptOperand o;
    try {
        // Without a colon the position is npos and substr takes the whole text.
        o.parameter = parseOperand(cpu, text.substr(0, colon));
    } catch (const CPUException& e) {
        throw ScriptError{"bad item '" + text + "': ", e.raised()};
    }
    const int kind = o.parameter->kind();
    // Both parse as operands but have no value to sample or set, so they are refused before a
    // width is worked out.
    if (kind == KindConstant || kind == KindSubroutine)
        throw ScriptError{"'" + text + "' is not an operand that holds a value"};
    o.letter = naturalWidth(*o.parameter).letter;
    if (colon == std::string::npos) return o;
    const std::string letter = text.substr(colon + 1);
    if (kind == KindTimer || kind == KindCounter)
        throw ScriptError{"a timer or counter takes no type letter: '" + text + "'"};
    // Just the letter is checked here. Whether the operand can be read or written in that width
    // shows when its item is compared, sampled or poked.
    if (letter.size() != 1 || widthOf(letter[0]) == nullptr)
        throw ScriptError{"unknown type letter in '" + text + "' (use :I, :B, :W, :D or :R)"};
    o.letter = letter[0];
    return o;
}

std::unique_ptr<ScriptItem> parseScriptItem(Simulation& sim, const std::string& text) {
    const std::string_view view = text;
    // A text with one of these prefixes never falls through to the operand parser, so a misspelt
    // plant or bus name is reported as an unknown item and not as a bad operand.
    for (std::string_view prefix : {std::string_view("plant."), std::string_view("asi.")}) {
        if (!startsWith(view, prefix)) continue;
        const std::string_view name = view.substr(prefix.size());
        auto item = prefix == "plant." ? plantItem(sim, text, name) : busItem(sim, text, name);
        if (!item) throw ScriptError{"unknown item '" + text + "'"};
        return item;
    }

    ScriptOperand o = parseScriptOperand(sim.cpu(), text);
    // The lookup cannot be null here: parseScriptOperand returns either a letter from the table or
    // one it has checked against it.
    return std::make_unique<OperandItem>(text, std::move(o.parameter), *widthOf(o.letter));
}

} // namespace zok::cli
