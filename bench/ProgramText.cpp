/*
 * Builds the program texts that the benchmarks load, as plain strings and without parsing them.
 * Each generator opens the MAIN block with the shared header, numbers its networks from 1 and must
 * append the block's end itself. Three of them repeat a fixed pattern by index; the random ones
 * draw from a generator seeded by the caller, so adding or moving one draw changes the text after
 * it. The size argument counts instruction lines in most, networks in ladderProgram, and only part
 * of the lines in randomRungs.
 */
#include "ProgramText.h"

#include <array>
#include <random>
#include <string_view>

namespace zok::bench {

namespace {

void header(std::string& out) {
    out += "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n";
}

void network(std::string& out, int number) {
    out += "NETWORK ";
    out += std::to_string(number);
    out += '\n';
}

// E bits are only read; the coils write A, M and V bits.
std::string bitOperand(int i, bool writable) {
    static constexpr std::array<const char*, 4> readAreas{"E", "A", "M", "V"};
    static constexpr std::array<const char*, 3> writeAreas{"A", "M", "V"};
    // With i = 13 a read takes area 13 % 4 = 1, byte 13 / 4 = 3 and bit 13 % 8 = 5, so A3.5; a
    // coil takes area 13 % 3 = 1, so M3.5.
    const char* area = writable ? writeAreas[i % 3] : readAreas[i % 4];
    const int byte = (i / 4) % 8;
    return std::string(area) + std::to_string(byte) + "." + std::to_string(i % 8);
}

// rng() % n rather than a distribution: the texts stay the same with every standard library.
class Draw {
public:
    explicit Draw(unsigned seed) : rng_(seed) {}
    // Gives 0 to n - 1, so n must be above zero. Callers also use the result as a condition:
    // pick(3) is true two times in three.
    int operator()(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

private:
    std::mt19937 rng_;
};

} // namespace

// A NETWORK line comes before instructions 0, 80, 160 and so on and is not counted, so 200
// instructions make three networks, the last with 40.
std::string bitLogicProgram(int instructions) {
    // One LD per group and ten groups per network keep the stack at depth 10.
    static constexpr std::array<const char*, 8> group{"LD", "U", "UN", "O", "ON", "U", "=", "="};
    static constexpr int groupsPerNetwork = 10;
    std::string out;
    out.reserve(static_cast<std::size_t>(instructions) * 12 + 100);
    header(out);
    int net = 0;
    for (int i = 0; i < instructions; ++i) {
        const int inGroup = i % static_cast<int>(group.size());
        if (i % (static_cast<int>(group.size()) * groupsPerNetwork) == 0) network(out, ++net);
        const std::string_view mnemonic = group[inGroup];
        out += mnemonic;
        out += ' ';
        out += bitOperand(i * 7 + inGroup, mnemonic == "=");
        out += '\n';
    }
    out += "END_ORGANIZATION_BLOCK\n";
    return out;
}

// Counts the lines inside the networks of MAIN, not the NETWORK lines or the block frames. Eight
// full networks hold 6 * 12 + 2 = 74 such lines, since the fourth and the eighth carry a single
// stand-alone line.
std::string mixedProgram(int lines) {
    // Every family: contacts, immediate contacts, stack operations, edges, coils, set and
    // reset, timers, counters, moves, block moves, arithmetic, conversions, word logic,
    // shifts, comparisons, jumps, calls and sequence control.
    static constexpr std::array<const char*, 48> body{
        "LD E0.0",
        "U E0.1",
        "UN M0.0",
        "O V10.1",
        "ON A0.0",
        "LDN SM0.5",
        "LDI E0.2",
        "OLD",
        "LPS",
        "U M1.2",
        "= A0.1",
        "LPP",
        "EU",
        "S M1.0 2",
        "R M1.0 2",
        "TON T37 100",
        "TONR T1 50",
        "LD E0.3",
        "ZV Z5 10",
        "MOVB 16#1F VB0",
        "MOVW VW0 VW2",
        "MOVD VD4 VD8",
        "MOVR 2.5 VD12",
        "BMB VB0 VB100 10",
        "FILL 0 VW200 4",
        "SWAP VW10 VW12",
        "+I VW0 VW2",
        "+D VD4 VD8",
        "*R VD12 VD16",
        "MUL VW20 VD24",
        "DIV VW28 VD24",
        "SQRT VD12 VD16",
        "TRUNC VD12 VD20",
        "DTR VD20 VD16",
        "INCB VB30",
        "INVW VW32",
        "UNDW 16#FF VW34",
        "ORD VD36 VD40",
        "XORB VB44 VB45",
        "SLW VW46 3",
        "RRD VD48 1",
        "LDB= VB0 10",
        "UW>= VW0 VW2",
        "OD<= VD4 VD8",
        "UR= VD12 1.5",
        "JMP 1",
        "CALL SBR0",
        "LSCR S0.1",
    };
    static constexpr int linesPerNetwork = 12;
    std::string out;
    out.reserve(static_cast<std::size_t>(lines) * 16 + 200);
    header(out);
    int net = 0;
    int written = 0;
    std::size_t next = 0;
    while (written < lines) {
        network(out, ++net);
        // The stand-alone operations get networks of their own, every few networks.
        if (net % 8 == 0 || net % 8 == 4) {
            out += net % 8 == 0 ? "LBL 1\n" : "SCRE\n";
            ++written;
            continue;
        }
        // Stops in mid-network once the count is reached, so the last network may be short.
        for (int i = 0; i < linesPerNetwork && written < lines; ++i, ++written) {
            out += body[next];
            out += '\n';
            // The position carries over from one network to the next, and the stand-alone networks
            // leave it alone. Networks 1 to 3 take entries 0 to 35, network 5 takes 36 to 47, and
            // network 6 starts again at 0.
            next = (next + 1) % body.size();
        }
    }
    out += "END_ORGANIZATION_BLOCK\n";
    // The body's CALL SBR0 needs this block as its target.
    out += "SUBROUTINE_BLOCK SBR0:SBR0\nBEGIN\n";
    out += "END_SUBROUTINE_BLOCK\n";
    return out;
}

std::string ladderProgram(int networks) {
    static constexpr std::array<const char*, 6> shapes{
        "LD E0.0\nU E0.1\nO M0.0\n= A0.0\n",
        "LD E0.2\nUN E0.3\nLD M0.1\nU M0.2\nOLD\nU E0.4\n= A0.1\n= M3.0\n",
        "LD E0.5\nLPS\nU E0.6\n= A0.2\nLPP\nUN E0.6\n= A0.3\n",
        "LD E0.7\nTON T37 100\n",
        "LD E1.0\nLD E1.1\nLD E1.2\nZVR Z5 20\n",
        "LD SM0.0\nMOVW VW0 VW2\n+I VW4 VW2\nLDW>= VW2 100\n= A0.4\n",
    };
    std::string out;
    header(out);
    for (int i = 0; i < networks; ++i) {
        network(out, i + 1);
        out += shapes[static_cast<std::size_t>(i) % shapes.size()];
    }
    out += "END_ORGANIZATION_BLOCK\n";
    return out;
}

// Writes exactly `instructions` lines besides the NETWORK lines. A positive networkLength fixes
// the size of each network, so passing the instruction count itself gives one long network; 0
// draws each size from 5 to 40.
std::string randomBitMix(int instructions, int networkLength, unsigned seed) {
    Draw pick(seed);
    static const char* const readAreas[] = {"E", "A", "M", "V"};
    static const char* const writeAreas[] = {"A", "M", "V"};
    static const char* const contacts[] = {"U", "UN", "O", "ON"};
    std::string out;
    header(out);
    out.reserve(static_cast<std::size_t>(instructions) * 10 + 100);
    int net = 0, left = 0, depth = 0;
    for (int i = 0; i < instructions; ++i) {
        if (left == 0) {
            network(out, ++net);
            left = networkLength > 0 ? networkLength : 5 + pick(36);
            depth = 0;
        }
        --left;
        const int kind = pick(6);
        const std::string operand = std::to_string(pick(8)) + "." + std::to_string(pick(8));
        // Loads go on until eight are open; only then does kind 0 write a combining OLD or ULD,
        // which takes depth to 7 and lets the next one load again. Depth therefore stays within 0
        // to 8 and a combine never comes without loads before it in its network.
        if (kind == 0 && depth < 8) {
            out += "LD " + std::string(readAreas[pick(4)]) + operand + "\n";
            ++depth;
        } else if (kind == 0) {
            out += pick(2) ? "OLD\n" : "ULD\n";
            --depth;
        } else if (kind == 5) {
            out += "= " + std::string(writeAreas[pick(3)]) + operand + "\n";
        } else {
            out += std::string(contacts[kind - 1]) + " " + readAreas[pick(4)] + operand + "\n";
        }
    }
    out += "END_ORGANIZATION_BLOCK\n";
    return out;
}

std::string randomWordMix(int instructions, unsigned seed) {
    Draw pick(seed);
    // A source operand: six in ten are V words, three in ten M words, the rest constants below
    // 1000. Doubling the draw keeps addresses even, so two words are either the same or apart,
    // never half overlapping.
    auto word = [&] {
        const int r = pick(10);
        if (r < 6) return "VW" + std::to_string(2 * pick(100));
        if (r < 9) return "MW" + std::to_string(2 * pick(16));
        return std::to_string(pick(1000));
    };
    // A destination is written to, so unlike `word` this never gives a constant.
    auto target = [&] {
        return pick(3) ? "VW" + std::to_string(2 * pick(100)) : "MW" + std::to_string(2 * pick(16));
    };
    static const char* const moves[] = {"MOVW", "+I", "-I"};
    std::string out;
    header(out);
    for (int i = 0, net = 0; i < instructions; ++i) {
        // The LD that opens each network counts as one of the instructions: 10002 of them make
        // 1667 networks of six. With at most five LDW>= after it, a network holds no more than six
        // loads.
        if (i % 6 == 0) {
            network(out, ++net);
            out += "LD SM0.0\n";
            continue;
        }
        const int kind = pick(5);
        if (kind < 3)
            out += std::string(moves[kind]) + " " + word() + " " + target() + "\n";
        else if (kind == 3)
            out += "LDW>= " + word() + " " + word() + "\n";
        else
            out += "= M" + std::to_string(pick(32)) + "." + std::to_string(pick(8)) + "\n";
    }
    out += "END_ORGANIZATION_BLOCK\n";
    return out;
}

// `count` is not the number of lines: NETWORK lines and the contacts after the LD go uncounted. A
// rung averages 5.5 lines but counts 2.5, so 10000 asks for roughly 22000 lines; a caller wanting
// a given length has to rescale, as programOfLines does with a probe text.
std::string randomRungs(int count, unsigned seed) {
    Draw pick(seed);
    auto bit = [&](const char* area, int bytes) {
        return std::string(area) + std::to_string(pick(bytes)) + "." + std::to_string(pick(8));
    };
    auto word = [&] { return "VW" + std::to_string(2 * pick(200)); };
    static const char* const contacts[] = {"U", "UN", "O", "ON"};
    static const char* const areas[] = {"E", "M", "A"};
    std::string out;
    header(out);
    int written = 0, net = 0;
    // Checked only between rungs, so each rung is whole and the tally may pass `count` by up to
    // two: from 9 of 10, an LD with two outputs ends at 12.
    while (written < count) {
        network(out, ++net);
        out += "LD " + bit(areas[pick(3)], 4) + "\n";
        for (int i = pick(5); i > 0; --i)
            out += std::string(contacts[pick(4)]) + " " + bit(areas[pick(3)], 4) + "\n";
        written += 1;
        // One or two outputs, each counted, so no rung ends without one.
        for (int i = 1 + pick(2); i > 0; --i, ++written) {
            switch (pick(5)) {
            case 0:
                out += "= " + bit("M", 32) + "\n";
                break;
            case 1:
                out += "S " + bit("M", 32) + " 1\n";
                break;
            case 2:
                out += "MOVW " + word() + " " + word() + "\n";
                break;
            case 3:
                out += "+I " + word() + " " + word() + "\n";
                break;
            default:
                out += "= " + bit("A", 4) + "\n";
                break;
            }
        }
    }
    return out + "END_ORGANIZATION_BLOCK\n";
}

} // namespace zok::bench
