#pragma once
#include <cstdint>

#include "instructions/Operation.h"
#include "operands/Parameter.h"

namespace zok {

// How the box and compare instructions read and write one width through an operand.
// Integers travel as uint32_t so that every wrap-around is defined arithmetic; `compare`
// is the value as the comparisons order it (bytes unsigned, words and double words signed).

struct ByteWidth {
    using Value = std::uint32_t;
    static constexpr int bytes = 1;
    static constexpr int bits = 8;
    static constexpr Value mask = 0xFFu;
    static Value get(Parameter& p) { return static_cast<Value>(p.getByte()) & mask; }
    static void set(Parameter& p, Value v) { p.setByte(static_cast<int>(v & mask)); }
    static Value getAt(Parameter& p, int i) { return static_cast<Value>(p.getByteAt(i)) & mask; }
    static void setAt(Parameter& p, int i, Value v) { p.setByteAt(i, static_cast<int>(v & mask)); }
    static int compare(Parameter& p) { return p.getByte() & 0xFF; }
};

struct WordWidth {
    using Value = std::uint32_t;
    static constexpr int bytes = 2;
    static constexpr int bits = 16;
    static constexpr Value mask = 0xFFFFu;
    static Value get(Parameter& p) { return static_cast<Value>(p.getWord()) & mask; }
    static void set(Parameter& p, Value v) { p.setWord(static_cast<int>(v & mask)); }
    static Value getAt(Parameter& p, int i) { return static_cast<Value>(p.getWordAt(i)) & mask; }
    static void setAt(Parameter& p, int i, Value v) { p.setWordAt(i, static_cast<int>(v & mask)); }
    static int compare(Parameter& p) { return static_cast<std::int16_t>(p.getWord()); }
};

struct LongWidth {
    using Value = std::uint32_t;
    static constexpr int bytes = 4;
    static constexpr int bits = 32;
    static constexpr Value mask = 0xFFFFFFFFu;
    static Value get(Parameter& p) { return static_cast<Value>(p.getLong()); }
    static void set(Parameter& p, Value v) { p.setLong(static_cast<std::int32_t>(v)); }
    static Value getAt(Parameter& p, int i) { return static_cast<Value>(p.getLongAt(i)); }
    static void setAt(Parameter& p, int i, Value v) {
        p.setLongAt(i, static_cast<std::int32_t>(v));
    }
    static std::int32_t compare(Parameter& p) { return p.getLong(); }
};

struct RealWidth {
    using Value = float;
    static Value get(Parameter& p) { return p.getReal(); }
    static void set(Parameter& p, Value v) { p.setReal(v); }
    static float compare(Parameter& p) { return p.getReal(); }
};

// The operand as the compiled scan may reach it for `bytes`-wide work: a plain area's bytes
// (writable ones only if `write`) or an integer constant; otherwise not usable.
InlineOperand inlineOperand(Parameter& p, int bytes, bool write);

// The form of `bytes`-wide work on two such operands, out written (a box) or only read (a
// comparison); no form unless both can be reached.
InlineForm wordForm(InlineKind kind, int bytes, Parameter& in, Parameter& out, bool writesOut);

// A real moved as its raw 32 bits: no conversion, so even a NaN pattern survives.
struct RealBitsWidth : LongWidth {};

} // namespace zok
