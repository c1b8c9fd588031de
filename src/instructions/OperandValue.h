#pragma once

namespace zok {

class Parameter;
class Writer;

// Writes an operand's live value as the ladder shows it. The type letter picks the width
// (B, W, D, R or I for a bit); any other letter, or one the operand cannot read, writes
// every readable width. Timers and counters show done:value, names and constants nothing.
void printOperandValue(Writer& w, Parameter& p, char typeLetter);

} // namespace zok
