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

} // namespace zok::bench
