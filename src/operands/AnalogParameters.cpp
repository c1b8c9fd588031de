#include "operands/AnalogParameters.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/IO.h"
#include "core/Writer.h"

namespace zok {

namespace {

// Word i after the operand; saturates, a far index is simply an address the device ignores.
int wordAddress(int address, int i) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{address} + std::int64_t{i} * 2,
                                                     std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

void AEParameter::print(Writer& w) const {
    w.putString(" AEW");
    w.putInt(address_);
}

int AEParameter::getWordAt(int i) {
    IO* io = *io_;
    return io ? io->getAnalogIn(wordAddress(address_, i)) & 0xFFFF : 0;
}

void AAParameter::print(Writer& w) const {
    w.putString(" AAW");
    w.putInt(address_);
}

void AAParameter::setWordAt(int i, int value) {
    if (IO* io = *io_) io->setAnalogOut(wordAddress(address_, i), value & 0xFFFF);
}

} // namespace zok
