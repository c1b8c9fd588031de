#pragma once
// A CPU loaded from AWL text (support/Awl.h) and the ladder view of its program.
#include <string>
#include <string_view>

#include "core/CPU.h"
#include "support/Awl.h"
#include "views/KOPNet.h"

namespace zok::test {

struct Ladder {
    explicit Ladder(std::string_view awl) {
        loadAwl(cpu, awl);
        net.build(cpu.program.get());
    }
    CPU cpu;
    KOPNet net;
};

// The text form of the ladder of a program.
inline std::string layout(std::string_view awl) {
    return Ladder(awl).net.describe();
}

} // namespace zok::test
