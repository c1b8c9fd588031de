// The compiled scan against the object walk: random programs, loaded into two CPUs, one per
// engine, scanned side by side; after every scan everything a program can change must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/Clock.h"
#include "core/ErrorPlace.h"
#include "core/IO.h"
#include "core/Program.h"
#include "instructions/BitLogic.h"
#include "instructions/TimersCounters.h"
#include "support/Printed.h"
#include "text/ProgramLoader.h"

namespace zok {
namespace {

// Inputs set by the test; every immediate output and analog write is recorded.
class RecordingIO : public IO {
public:
    std::array<int, 8> inputs{};
    std::array<int, 8> analogIn{};
    std::string log;
    Clock* clock = nullptr; // the one both engines' CPUs read

    // Every input read moves the clock on, so 1 ms timers change within a scan.
    int getInput(int byte, int bit) override {
        ++clock->manualClock;
        return (inputs[byte & 7] >> bit) & 1;
    }
    int inputCount() override { return 64; }
    void setOutput(int byte, int bit, int value) override {
        log += "o" + std::to_string(byte) + "." + std::to_string(bit) + "=" +
               std::to_string(value) + " ";
    }
    int outputCount() override { return 16; }
    void setAnalogOut(int address, int value) override {
        log += "a" + std::to_string(address) + "=" + std::to_string(value) + " ";
    }
    int getAnalogIn(int address) override { return analogIn[(address / 2) & 7]; }
};

// Draws AWL programs from the instruction set, weighted to bit logic, with the shapes that
// stress the compiled form: jumps across networks, calls, segments, 1, 10 and 100 ms timers,
// counters, operands outside their area, stack overflow and underflow, networks that begin
// with a combining or a stack step, long contact chains, and moves, additions, subtractions
// and comparisons of all three widths on overlapping, special and constant operands.
class ProgramDrawer {
public:
    explicit ProgramDrawer(std::uint32_t seed) : random_(seed) {}

    std::string draw() {
        std::ostringstream out;
        subroutines_ = pick(0, 3);
        labels_ = pick(1, 4);
        backJumps_ = chance(1);
        faults_ = chance(25);
        out << "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n";
        block(out, -1);
        out << "END_ORGANIZATION_BLOCK\n";
        if (chance(10)) {
            out << "ORGANIZATION_BLOCK ZWEI:OB2\nBEGIN\n";
            block(out, -1);
            out << "END_ORGANIZATION_BLOCK\n";
        }
        for (int i = 0; i < subroutines_; ++i) {
            out << "SUBROUTINE_BLOCK SBR" << i << ":SBR" << i << "\nBEGIN\n";
            block(out, i);
            out << "END_SUBROUTINE_BLOCK\n";
        }
        return out.str();
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return pick(0, 99) < percent; }

    std::string bit(bool writable) {
        static const char* const readable[] = {"E", "A", "M", "V", "S"};
        static const char* const written[] = {"A", "M", "V", "S"};
        int r = pick(0, 99);
        if (!writable && r < 4) return "SM0." + std::to_string(pick(0, 7));
        if (!writable && r < 7) return "T" + std::string(timers_[pick(0, 5)]);
        if (!writable && r < 9) return "Z" + std::to_string(pick(0, 3));
        if (faults_ && r >= 97) return writable ? "M40." + std::to_string(pick(0, 7)) : "M100.0";
        const char* area = writable ? written[pick(0, 3)] : readable[pick(0, 4)];
        return std::string(area) + std::to_string(pick(0, 2)) + "." + std::to_string(pick(0, 7));
    }
    // Operands of one width: overlapping and odd addresses, the last one in M, the special
    // memory, constants at the signed limits, and (with faults) one beyond its area.
    std::string word(int bytes = 2) {
        static const char* const words[3][11] = {
            {"MB0", "MB1", "VB0", "VB4", "SMB0", "SMB28", "MB31", "200", "3", "-1", "VB5000"},
            {"MW0", "MW1", "VW0", "VW4", "AC0", "T37", "Z1", "16#7FFF", "-32768", "SMW0", "VW5000"},
            {"MD0", "MD2", "VD1", "VD4", "AC0", "MD28", "SMD0", "16#7FFFFFFF", "-5", "16#80000000",
             "VD5000"}};
        return words[bytes / 2][faults_ && chance(3) ? 10 : pick(0, 9)];
    }
    std::string writableWord(int bytes = 2) {
        static const char* const words[3][8] = {
            {"MB0", "MB1", "VB0", "VB4", "MB31", "SMB40", "AC1", "SB1"},
            {"MW0", "MW1", "VW0", "VW4", "AC1", "T37", "Z1", "SMW40"},
            {"MD0", "MD2", "VD1", "VD4", "AC1", "MD28", "SMD40", "SD0"}};
        return words[bytes / 2][pick(0, 7)];
    }

    void contactChain(std::ostringstream& out, int length) {
        static const char* const combine[] = {"U", "UN", "O", "ON"};
        for (int i = 0; i < length; ++i)
            out << combine[pick(0, 3)] << ' ' << bit(false) << '\n';
    }

    void instruction(std::ostringstream& out, int sub) {
        static const char* const contacts[] = {"LD", "LDN", "U", "UN", "O", "ON"};
        static const char* const stackSteps[] = {"OLD", "ULD", "LPS", "LRD",
                                                 "LPP", "NOT", "EU",  "ED"};
        int r = pick(0, 999);
        if (r < 450) {
            out << contacts[pick(0, 5)] << ' ' << bit(false) << '\n';
        } else if (r < 560) {
            out << "= " << bit(true) << '\n';
        } else if (r < 660) {
            out << stackSteps[pick(0, 7)] << '\n';
        } else if (r < 700) {
            out << (chance(50) ? "S " : "R ") << bit(true) << ' ' << (chance(80) ? 1 : pick(0, 9))
                << '\n';
        } else if (r < 715) {
            static const char* const immediate[] = {"LDI", "LDNI", "UI", "UNI", "OI", "ONI"};
            out << immediate[pick(0, 5)] << " E" << pick(0, 1) << '.' << pick(0, 7) << '\n';
        } else if (r < 725) {
            static const char* const coils[] = {"=I", "SI", "RI"};
            int c = pick(0, 2);
            out << coils[c] << " A" << pick(0, 1) << '.' << pick(0, 7);
            if (c) out << ' ' << pick(0, 3);
            out << '\n';
        } else if (r < 765) {
            // TON on T32 (1 ms), T33 (10 ms), T37 (100 ms); TONR on T0, T1, T5.
            int t = pick(0, 5);
            out << (t < 3 ? "TON T" : "TONR T") << timers_[t] << ' ' << pick(0, 30) << '\n';
        } else if (r < 785) {
            out << (chance(50) ? "ZV Z" : "ZVR Z") << pick(0, 3) << ' ' << pick(0, 4) << '\n';
        } else if (r < 800) {
            out << "R "
                << (chance(50) ? "T" + std::string(timers_[pick(0, 5)])
                               : "Z" + std::to_string(pick(0, 3)))
                << ' ' << (faults_ && chance(10) ? 2 : 1) << '\n';
        } else if (r < 860) {
            static const char* const cmp[] = {"LD", "U", "O", "LDN", "UN", "ON"};
            static const char* const relations[] = {">=", "<=", "="};
            const int bytes = chance(60) ? 2 : chance(50) ? 1 : 4;
            const char width = bytes == 1 ? 'B' : bytes == 2 ? 'W' : 'D';
            out << cmp[pick(0, 5)] << width << relations[pick(0, 2)] << ' ' << word(bytes) << ' '
                << word(bytes) << '\n';
        } else if (r < 900) {
            static const char* const ops[3][3] = {
                {"MOVB", "MOVB", "MOVB"}, {"MOVW", "+I", "-I"}, {"MOVD", "+D", "-D"}};
            const int bytes = chance(60) ? 2 : chance(50) ? 1 : 4;
            const std::string out1 = word(bytes);
            // Now and then the same operand in and out.
            const std::string out2 =
                chance(10) && out1[0] != 'S' && std::isalpha(static_cast<unsigned char>(out1[0]))
                    ? out1
                    : writableWord(bytes);
            out << ops[bytes / 2][pick(0, 2)] << ' ' << out1 << ' ' << out2 << '\n';
        } else if (r < 910) {
            static const char* const analog[] = {"INCB MB1", "MOVW AEW0 MW2", "MOVW MW0 AAW0"};
            out << analog[pick(0, 2)] << '\n';
        } else if (r < 935) {
            // Without back jumps a jump only goes to a label not yet placed in the block, so
            // every search ends further down and no scan loops.
            int label = pick(0, labels_);
            if (backJumps_ || !(placed_ >> label & 1)) {
                out << "JMP " << label << '\n';
                jumped_ |= 1u << label;
            } else
                out << "NOP 0\n";
        } else if (r < 955) {
            int target = pick(0, subroutines_);
            // A subroutine calls only later ones, unless it is drawn to recurse.
            if (target < subroutines_ && (target > sub || chance(3)))
                out << "CALL SBR" << target << '\n';
            else
                out << "NOP 0\n";
        } else if (r < 965) {
            out << "CRET\n";
        } else if (r < 985) {
            out << "LSCR S0." << pick(0, 3) << '\n';
        } else if (r < 995) {
            out << "SCRT S0." << pick(0, 3) << '\n';
        } else {
            out << "NOP 0\n";
        }
    }

    void block(std::ostringstream& out, int sub) {
        int networks = pick(1, 10);
        placed_ = 0;
        jumped_ = 0;
        for (int n = 1; n <= networks; ++n) {
            out << "NETWORK " << n << '\n';
            int shape = pick(0, 99);
            if (shape < 8) {
                int label = pick(0, labels_);
                placed_ |= 1u << label;
                out << "LBL " << label << '\n';
                continue;
            }
            if (shape < 12) {
                out << "SCRE\n";
                continue;
            }
            if (shape < 14 && faults_) {
                // Deeper than the stack.
                int pushes = pick(140, 160);
                for (int i = 0; i < pushes; ++i)
                    out << "LD M" << pick(0, 3) << '.' << pick(0, 7) << '\n';
                continue;
            }
            if (shape < 17) continue; // empty network
            if (shape < 27)
                out << (chance(50) ? "U " : "O ") << bit(false) << '\n';
            else if (shape < 32)
                out << (chance(50) ? "OLD\n" : "LPP\n");
            if (shape >= 32 && shape < 40) {
                out << "LD " << bit(false) << '\n';
                contactChain(out, pick(10, 60));
                out << "= " << bit(true) << '\n';
            }
            int length = pick(0, 14);
            for (int i = 0; i < length; ++i)
                instruction(out, sub);
        }
        // Outside the fault programs every label jumped to exists.
        for (int label = 0; label <= labels_; ++label)
            if (!faults_ && (jumped_ & ~placed_) >> label & 1)
                out << "NETWORK " << ++networks << "\nLBL " << label << '\n';
    }

    std::mt19937 random_;
    int subroutines_ = 0;
    int labels_ = 0;
    bool backJumps_ = false; // may loop up to the scan's node limit
    bool faults_ = false;    // operands outside their area, bad counts, stack overflow
    unsigned placed_ = 0;    // labels placed so far in the block
    unsigned jumped_ = 0;    // labels jumped to in the block
    const char* timers_[6] = {"32", "33", "37", "0", "1", "5"};
};

std::string printedOrNull(const Parameter* p) {
    return p ? test::printed(*p) : "null";
}

// Everything a scan can change, as one text, so that a difference shows where it lies.
std::string state(CPU& cpu, const std::string& error, const RecordingIO& io) {
    std::ostringstream s;
    s << "error=" << error << "\nio=" << io.log << "\n";
    auto bytes = [&](const char* name, MemField& f) {
        s << name << '=';
        for (int i = 0; i < f.size(); ++i)
            if (f.rawBytes()[i]) s << i << ':' << int(f.rawBytes()[i]) << ' ';
        s << '\n';
    };
    bytes("E", *cpu.eField);
    bytes("A", *cpu.aField);
    bytes("SM", *cpu.smField);
    bytes("M", *cpu.mField);
    bytes("V", *cpu.vField);
    bytes("S", *cpu.sField);
    s << "sp=" << cpu.stackPointer << " stack=";
    for (int i = 0; i < CPU::stackSize; ++i)
        if (cpu.stack[i]) s << i << ':' << cpu.stack[i] << ' ';
    s << "\nscr=" << cpu.scrState << " jump=" << cpu.jumpLabel << " mode=" << cpu.blockMode
      << " scrBit=" << printedOrNull(cpu.scrBit) << " nodes=" << cpu.nodesThisScan
      << " depth=" << cpu.callDepth << "\nac=" << cpu.ac[0] << ',' << cpu.ac[1] << ',' << cpu.ac[2]
      << ',' << cpu.ac[3] << "\ntimers=";
    for (int i = 0; i < CPU::timerCount; ++i) {
        const Timer& t = cpu.timers[i];
        if (t.value || t.preset || t.running)
            s << i << ':' << t.value << '/' << t.preset << '/' << t.running << '/' << t.lastTick
              << ' ';
    }
    s << "\ncounters=";
    for (int i = 0; i < CPU::counterCount; ++i)
        if (cpu.counters[i].value || cpu.counters[i].preset)
            s << i << ':' << cpu.counters[i].value << '/' << cpu.counters[i].preset << ' ';
    s << "\npowerflow=" << cpu.powerFlow.active() << cpu.powerFlow.complete() << ' ';
    for (const Block* b = cpu.program.get(); b; b = b->next.get())
        for (const Network* n = b->networks.get(); n; n = n->next.get())
            for (const InstrNode* node = n->instructions.get(); node; node = node->next.get())
                s << int(cpu.powerFlow.state(*node)) << ',';
    s << "\nmemories=";
    for (const Block* b = cpu.program.get(); b; b = b->next.get())
        for (const Network* n = b->networks.get(); n; n = n->next.get())
            for (const InstrNode* node = n->instructions.get(); node; node = node->next.get()) {
                Operation* op = node->operation.get();
                if (auto* e = dynamic_cast<EU_Op*>(op)) s << 'u' << e->edgeMemory;
                if (auto* e = dynamic_cast<ED_Op*>(op)) s << 'd' << e->edgeMemory;
                if (auto* c = dynamic_cast<ZV_Op*>(op)) s << 'z' << c->upMemory;
                if (auto* c = dynamic_cast<ZVR_Op*>(op)) s << 'r' << c->upMemory << c->downMemory;
            }
    return s.str();
}

// The error's text and the place it names.
std::string errorOf(CPU& cpu, void (CPU::*what)()) {
    try {
        (cpu.*what)();
    } catch (const CPUException& e) {
        return e.message() + " @ " + (e.place() ? describePlace(*e.place()) : "-");
    }
    return "";
}

struct Figures {
    int programs = 0;
    int loadErrors = 0;
    int scans = 0;
    int runErrors = 0;
};

// Runs the program on both engines for a few scans with clock steps and changing inputs drawn
// from the seed; false (with a test failure) at the first difference.
bool sameOnBothEngines(const std::string& text, std::uint32_t seed, Figures& figures,
                       int maxScans = 8) {
    std::mt19937 random(seed ^ 0x9e3779b9u);
    // Manual from the start: both CPUs take their timers' first ticks from the same value.
    Clock clock;
    clock.manualClock = 0;
    CPU compiled(clock);
    CPU objects(clock);
    compiled.engine = Engine::Compiled;
    objects.engine = Engine::Objects;
    RecordingIO compiledIO, objectsIO;
    compiled.io = &compiledIO;
    objects.io = &objectsIO;
    compiledIO.clock = objectsIO.clock = &clock;
    std::string loadCompiled, loadObjects;
    try {
        loadProgramText(compiled, text);
    } catch (const CPUException& e) {
        loadCompiled = e.message();
    }
    try {
        loadProgramText(objects, text);
    } catch (const CPUException& e) {
        loadObjects = e.message();
    }
    ++figures.programs;
    EXPECT_EQ(loadCompiled, loadObjects) << text;
    if (!loadCompiled.empty()) {
        ++figures.loadErrors;
        if (std::getenv("ZOK_DIFFERENTIAL_SHOW_LOAD_ERRORS"))
            std::printf("%s\n", loadCompiled.c_str());
        return loadCompiled == loadObjects;
    }
    compiled.reset();
    objects.reset();
    // Recording takes the walk on both engines; what it records must not depend on that.
    if (std::uniform_int_distribution<int>(0, 4)(random) == 0) {
        compiled.powerFlow.watch();
        objects.powerFlow.watch();
    }
    static const int clockSteps[] = {0, 1, 3, 10, 25, 100, 1000, 70000};
    const int scans = std::uniform_int_distribution<int>(std::min(2, maxScans), maxScans)(random);
    for (int scan = 0; scan < scans; ++scan) {
        clock.manualClock += clockSteps[std::uniform_int_distribution<int>(0, 7)(random)];
        for (int i = 0; i < 8; ++i) {
            int input = std::uniform_int_distribution<int>(0, 255)(random);
            compiledIO.inputs[i] = objectsIO.inputs[i] = input;
            int analog = std::uniform_int_distribution<int>(0, 65535)(random);
            compiledIO.analogIn[i] = objectsIO.analogIn[i] = analog;
        }
        void (CPU::*what)() = scan > 0 && std::uniform_int_distribution<int>(0, 9)(random) == 0
                                  ? &CPU::reset
                                  : &CPU::cycle;
        // Both scans start at the same time and must end at the same time.
        const std::int32_t start = clock.manualClock;
        const std::string errorCompiled = errorOf(compiled, what);
        const std::int32_t endCompiled = clock.manualClock;
        clock.manualClock = start;
        const std::string errorObjects = errorOf(objects, what);
        EXPECT_EQ(endCompiled, clock.manualClock);
        ++figures.scans;
        if (!errorObjects.empty()) {
            ++figures.runErrors;
            if (std::getenv("ZOK_DIFFERENTIAL_SHOW_RUN_ERRORS"))
                std::printf("%s\n", errorObjects.c_str());
        }
        const std::string a = state(compiled, errorCompiled, compiledIO);
        const std::string b = state(objects, errorObjects, objectsIO);
        if (a != b) {
            ADD_FAILURE() << "seed " << seed << ", scan " << scan << "\n--- compiled\n"
                          << a << "\n--- objects\n"
                          << b << "\n--- program\n"
                          << text;
            return false;
        }
    }
    return true;
}

// Longer runs: ZOK_DIFFERENTIAL_PROGRAMS=300000 (and ZOK_DIFFERENTIAL_SEED to start elsewhere).
int fromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

TEST(DifferentialScan, CompiledAndObjectEnginesAgreeOnRandomPrograms) {
    const int programs = fromEnvironment("ZOK_DIFFERENTIAL_PROGRAMS", 2000);
    const auto first = static_cast<std::uint32_t>(fromEnvironment("ZOK_DIFFERENTIAL_SEED", 1));
    Figures figures;
    for (int i = 0; i < programs; ++i) {
        const auto seed = first + static_cast<std::uint32_t>(i);
        if (!sameOnBothEngines(ProgramDrawer(seed).draw(), seed, figures)) break;
    }
    std::printf("%d programs (%d did not load), %d scans, %d run errors\n", figures.programs,
                figures.loadErrors, figures.scans, figures.runErrors);
    // The draw must reach the run: a generator that only made load errors would prove nothing.
    EXPECT_LT(figures.loadErrors * 4, figures.programs);
    EXPECT_GT(figures.runErrors, 0);
}

// The fallbacks of the compiled form, each forced by a program made for it.
TEST(DifferentialScan, TheFallbacksAgreeToTheNode) {
    const std::string head = "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n";
    const std::string tail = "END_ORGANIZATION_BLOCK\n";
    const std::string sbr = "SUBROUTINE_BLOCK SBR0:SBR0\nBEGIN\nNETWORK 1\nLD E0.0\nTON T32 5\n"
                            "= M0.1\nEND_SUBROUTINE_BLOCK\n";
    Figures figures;
    // An endless jump: the node limit must fire at the same node on both engines.
    sameOnBothEngines(head +
                          "NETWORK 1\nLBL 1\nNETWORK 2\nLD E0.0\nO SM0.0\n= A0.0\nNOT\n"
                          "NOT\nJMP 1\n" +
                          tail,
                      1, figures, 2);
    EXPECT_EQ(figures.runErrors, 2);
    const std::string cases[] = {
        // A 1 ms timer started inside a network, and one started by a subroutine.
        head +
            "NETWORK 1\nLD E0.0\nU E0.2\nO E0.3\nUN E0.4\nON E0.5\nTON T32 1\nLDI E0.1\n"
            "LD T32\n= A0.0\nU E0.6\nO E0.7\n= A0.1\nNETWORK 2\nLD T32\n= A0.2\n" +
            tail,
        head + "NETWORK 1\nLD E0.0\nCALL SBR0\nLD T32\n= A0.0\nNETWORK 2\nLD T32\n= A0.3\n" + tail +
            sbr,
        // A return in the first block, then a second block that stops after its first step.
        head + "NETWORK 1\nLD SM0.0\nCRET\n" + tail +
            "ORGANIZATION_BLOCK ZWEI:OB2\nBEGIN\nNETWORK 1\nLD E0.0\n= A0.5\n= A0.6\n" + tail,
        // A subroutine that calls itself until the nesting limit.
        head + "NETWORK 1\nLD SM0.0\nCALL SBR0\n" + tail +
            "SUBROUTINE_BLOCK SBR0:SBR0\nBEGIN\nNETWORK 1\nLD SM0.0\nCALL SBR0\n"
            "END_SUBROUTINE_BLOCK\n",
        // Segments: a network in an open segment whose bit is 0 begins with it.
        head +
            "NETWORK 1\nLSCR S0.0\nNETWORK 2\nLD E0.0\n= A0.0\nEU\n= A0.1\nSCRT S0.1\n"
            "NETWORK 3\nSCRE\nNETWORK 4\nLD E0.0\nS S0.0 1\n" +
            tail,
        // Below the bottom of the stack, at the start of a network.
        head +
            "NETWORK 1\nLPP\nLPP\nO E0.0\n= A0.0\nNETWORK 2\nOLD\nULD\nLRD\n= A0.1\n"
            "NETWORK 3\nU E0.1\nEU\nED\nNOT\nLPS\n= A0.2\n" +
            tail,
    };
    for (std::uint32_t seed = 1; seed <= 8; ++seed)
        for (const std::string& text : cases)
            sameOnBothEngines(text, seed, figures);
    EXPECT_EQ(figures.loadErrors, 0);
    EXPECT_GT(figures.runErrors, 0);
}

} // namespace
} // namespace zok
