#pragma once

namespace zok {

// The bus's one pseudo-random source, 0..32767. Our own generator, so that a seed gives the
// same dropouts and random analog reads on every platform; the process starts with seed 1.
int busRandom();
void seedBusRandom(unsigned seed);

} // namespace zok
