#pragma once
#include <string>

namespace zok::bench {

// AWL program texts made in code, so every figure comes from the same input on any machine.

// One organization block of exactly `instructions` contacts and coils (LD, U, UN, O, ON, =)
// on E, A, M and V bits, in networks short enough for the logic stack.
std::string bitLogicProgram(int instructions);

// Exactly `lines` instruction lines drawn from every instruction family, in networks of a
// few lines, plus the subroutine they call.
std::string mixedProgram(int lines);

// `networks` networks of the shapes a ladder view draws: series and parallel contacts,
// stack branches, coils, boxes and counters.
std::string ladderProgram(int networks);

// Seeded random mixes, so that the processor cannot learn the dispatch of a short repeating
// pattern; the same seed draws the same text on every machine.

// LD, U, UN, O, ON and = drawn evenly on E, A, M and V bits (coils on A, M and V). A load
// drawn while the stack already holds eight entries becomes an OLD or ULD, so that networks
// of any length stay within the stack. `networkLength` 0 draws lengths of 5 to 40.
std::string randomBitMix(int instructions, int networkLength, unsigned seed);

// Networks of six: LD SM0.0, then MOVW, +I, -I, LDW>= and = drawn evenly on V and M words.
std::string randomWordMix(int instructions, unsigned seed);

// Networks of the shape programs have: a load, a few series and parallel contacts, then one
// or two outputs (coils, set, moves, additions), until `count` lines are written.
std::string randomRungs(int count, unsigned seed);

} // namespace zok::bench
