/*
 * Checks the faults that can be put on the plant and its bus, from their text form to their effect
 * in a running simulation. Words are parsed against a plant, which decides whether a signal
 * exists, and the resulting fault is set in the simulation's table under its signal. The middle
 * tests compare three places for each kind of fault: the real sensor or switch, what the CPU or
 * actuator gets, and what the bus view prints. The last ones read fault files, with their error
 * messages and the repeatable random choice of faults for an exercise.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/CPU.h"
#include "core/Clock.h"
#include "core/MemField.h"
#include "fieldbus/ASIInfo.h"
#include "fieldbus/ASIMaster.h"
#include "fieldbus/BusRandom.h"
#include "plant/Target.h"
#include "sim/FaultTable.h"
#include "sim/Simulation.h"
#include "support/RecordingDraw.h"

namespace zok {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// A rejected text throws FaultError out of here and fails the test; faultError is the helper for
// texts that should be rejected.
Fault fault(const Target& t, const std::string& text) {
    return parseFault(split(text), t);
}

// Accepted text returns a marker instead of a message, so a case that wrongly parses fails the
// search for its expected words and shows why.
std::string faultError(const Target& t, const std::string& text) {
    try {
        parseFault(split(text), t);
    } catch (const FaultError& e) {
        return e.message;
    }
    return "(accepted)";
}

// The lines the bus view draws, joined per line.
std::vector<std::string> asiView(ASIMaster& master) {
    test::RecordingDraw d;
    ASIInfo(master).draw(d);
    return d.rows();
}

// Compares whole lines and does not say which slave a line belongs to, so a test has to create
// values that identify the slave it means.
bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class FaultTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        start.manualClock = 0;
        // mkdtemp writes the unique name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/zok-fault-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string program(const std::string& networks) {
        // The counter gives each program its own file, so a second one in the same test does not
        // overwrite the first.
        const fs::path p = dir_ / ("p" + std::to_string(++count_) + ".awl");
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the path is handed to a loader.
        std::ofstream(p) << "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n"
                         << networks << "END_ORGANIZATION_BLOCK\n";
        return p.string();
    }

    // A program that runs the bus in bank 0 and copies E0.3 to A0.0.
    std::string busProgram() {
        // A2.7 starts the master, and resetting five bits from A2.0 selects bank 0.
        return program("NETWORK 1\nLD SM0.0\n= A2.7\nR A2.0 5\nNETWORK 2\nLD E0.3\n= A0.0\n");
    }

    // Time moves before the scan, so each pass gives the plant ms of motion to work out.
    void passes(Simulation& sim, int n, int ms = 10) {
        for (int i = 0; i < n; ++i) {
            sim.clock().manualClock += ms;
            sim.singleStep();
        }
    }

    Clock start; // manual, at 0
    BusRandom random;
    fs::path dir_;
    int count_ = 0;
};

// The written form is the canonical one: a parsed fault must give back exactly the same words,
// which is also what saving a fault file relies on.
TEST_F(FaultTableTest, WordsReadBackAsTheyAreWritten) {
    const Target t(start, random);
    for (const char* text :
         {"plant.in0 1", "plant.in8 0", "plant.out9 1", "asi.4.in2 1", "asi.7.out3 0",
          "asi.3.value0 -175", "asi.2.value1 32767", "asi.6 missing", "asi.2 missing", "asi.power",
          "plant.drive blocked", "plant.drive slow", "plant.cylinder blocked"})
        EXPECT_EQ(fault(t, text).words(), text);
}

// The cases separate errors that look alike. Address 32 is outside the bus range, while 10 is a
// valid address with no slave installed. A leading zero as in plant.in03 is refused, which keeps
// one spelling per signal.
TEST_F(FaultTableTest, BadWordsSayWhatIsWrong) {
    const Target t(start, random);
    const struct {
        const char* words;
        const char* says;
    } cases[] = {
        {"plant.in9 1", "plant.in takes 0..8"},
        {"plant.out10 1", "plant.out takes 0..9"},
        {"plant.in3 2", "stuck at 0 or 1, not '2'"},
        {"plant.in3", "usage: plant.in3 0|1"},
        {"plant.in3 1 1", "usage: plant.in3 0|1"},
        {"plant.in03 1", "unknown signal 'plant.in03'"},
        {"plant.lamp0 1", "unknown signal 'plant.lamp0'"},
        {"asi.10.in0 1", "no slave at bus address 10"},
        {"asi.32 missing", "the bus address is 1..31"},
        {"asi.3.in0 1", "the slave at bus address 3 is not a digital slave"},
        {"asi.4.value0 5", "the slave at bus address 4 is not an analog slave"},
        {"asi.4.in4 1", "the bit is 0..3"},
        {"asi.3.value2 5", "the channel is 0..1"},
        {"asi.3.value0 32768", "-32768..32767, not '32768'"},
        {"asi.3.value0 1.5", "not '1.5'"},
        {"asi.4 gone", "usage: asi.4 missing"},
        {"asi.power 1", "takes no value"},
        {"plant.drive stuck", "usage: plant.drive blocked|slow"},
        {"plant.cylinder slow", "usage: plant.cylinder blocked"},
        {"E0.3 1", "unknown signal 'E0.3'"},
    };
    // The expected text may be any part of the message, so wording around it can change freely.
    for (const auto& c : cases)
        EXPECT_NE(faultError(t, c.words).find(c.says), std::string::npos)
            << c.words << ": " << faultError(t, c.words);
}

TEST_F(FaultTableTest, EverySignalTheListOffersTakesAFault) {
    const Target t(start, random);
    const std::vector<FaultSignal> all = faultableSignals(t);
    // The sum is 9 local inputs, 10 local outputs, 3 single signals (bus power, drive, cylinder),
    // 9 slaves, 6 digital slaves with 8 bits and 3 analog slaves with 2 channels, 85 in all.
    // Installing another slave changes it.
    EXPECT_EQ(all.size(), 9u + 10u + 3u + 9u + 6u * 8u + 3u * 2u);
    std::set<std::string> names;
    for (const FaultSignal& s : all) {
        names.insert(s.name());
        // Each kind gets a word it accepts; bus power takes none. The names are collected in a
        // set, so its size at the end proves that no two signals share a name.
        const std::string words = s.name() + (s.kind == FaultSignal::Slave          ? " missing"
                                              : s.kind == FaultSignal::BusPower     ? ""
                                              : s.kind == FaultSignal::Drive        ? " slow"
                                              : s.kind == FaultSignal::Cylinder     ? " blocked"
                                              : s.kind == FaultSignal::SlaveChannel ? " 100"
                                                                                    : " 1");
        EXPECT_EQ(fault(t, words).signal, s) << words;
    }
    EXPECT_EQ(names.size(), all.size());
}

// What the CPU sees, what the plant does, what the views show, for each kind of signal.
TEST_F(FaultTableTest, AStuckLocalInputIsWhatTheCPUSeesWhileThePanelKeepsItsSwitch) {
    Simulation sim(start);
    sim.load(busProgram());
    sim.faults().set(fault(sim.target(), "plant.in3 1"));
    passes(sim, 1);
    EXPECT_EQ(sim.cpu().eField->getBit(0, 3), 1);
    EXPECT_EQ(sim.target().localInputs[3], 0) << "the switch itself is off";
    EXPECT_EQ(sim.target().localOutputs[0], 1) << "the program reacted to what it saw";

    sim.target().toggleSwitch(3);
    sim.faults().set(fault(sim.target(), "plant.in3 0")); // replaces the stuck 1
    EXPECT_EQ(sim.faults().size(), 1u);
    passes(sim, 1);
    EXPECT_EQ(sim.cpu().eField->getBit(0, 3), 0);
    EXPECT_EQ(sim.target().localOutputs[0], 0);

    // Local input 8 is the CPU's E1.0. The plant itself keeps it at 1 with no workpiece at the
    // station, so the 0 can come only from the fault.
    sim.faults().set(fault(sim.target(), "plant.in8 0"));
    passes(sim, 1);
    EXPECT_EQ(sim.cpu().eField->getBit(1, 0), 0);
    EXPECT_EQ(sim.target().localInputs[8], 1) << "no workpiece at the station";
}

// Setting and clearing both act on the actuator at once, without waiting for a scan. The program's
// image is never touched, so it still reads 0 while the actuator is held at 1.
TEST_F(FaultTableTest, AStuckLocalOutputReachesTheActuatorButNotTheProgramsImage) {
    Simulation sim(start);
    sim.load(busProgram());
    sim.faults().set(fault(sim.target(), "plant.out0 1"));
    EXPECT_EQ(sim.target().localOutputs[0], 1) << "at once, before any scan";
    passes(sim, 2);
    EXPECT_EQ(sim.cpu().aField->getBit(0, 0), 0) << "the program wrote 0";
    EXPECT_EQ(sim.target().localOutputs[0], 1);
    sim.faults().clear(fault(sim.target(), "plant.out0 1").signal);
    EXPECT_EQ(sim.target().localOutputs[0], 0) << "the program's value again";
}

// A1.1 drives local output 9, the ejector. While it is stuck at 0 the plant sees no edge, although
// the program writes 1 in each pass. After clearing, the next update sees 0 change to 1 and
// ejects.
TEST_F(FaultTableTest, ClearingAStuckEjectorIsAnEdgeForThePlant) {
    Simulation sim(start);
    sim.load(program("NETWORK 1\nLD SM0.0\n= A1.1\n"));
    sim.target().position = 540000; // at the station
    sim.target().toggleWorkpiece(Target::ejectable);
    sim.faults().set(fault(sim.target(), "plant.out9 0"));
    passes(sim, 3);
    EXPECT_EQ(sim.target().workpiece & 1, 1) << "the ejector never moved";
    sim.faults().clearAll();
    passes(sim, 1);
    EXPECT_EQ(sim.target().workpiece & 1, 0) << "the program's 1 arrives as a rising edge";
}

TEST_F(FaultTableTest, StuckBusBitsActOnTheMasterAndTheActuatorsAndShowInTheView) {
    Simulation sim(start);
    sim.load(busProgram());
    Target& t = sim.target();
    // This is far from both ends, so the real bottom sensor is 0 and the carriage has room to move
    // up.
    t.position = 1000000;
    sim.faults().set(fault(t, "asi.6.in1 1"));  // "carriage at the bottom" says yes
    sim.faults().set(fault(t, "asi.4.out2 1")); // the drive runs whatever the program says
    passes(sim, 20);
    EXPECT_EQ(t.digital6->inputs[1], 0) << "the plant's own sensor";
    // Address 6 occupies bits 4 to 7 of this word, so its input 1 is bit 5.
    EXPECT_EQ((sim.master().inputWords[1] >> 5) & 1, 1) << "what the master got";
    EXPECT_EQ(sim.master().outputWords[1], 0) << "the program writes nothing to slave 4";
    EXPECT_EQ(t.digital4->outputs[2], 1);
    EXPECT_LT(t.position, 1000000) << "the carriage went up";
    const auto lines = asiView(sim.master());
    EXPECT_TRUE(hasLine(lines, "Eingänge: D0:0 D1:1 D2:0 D3:0")) << "slave 6";
    EXPECT_TRUE(hasLine(lines, "Ausgänge: D0:0 D1:0 D2:1 D3:0")) << "slave 4";
}

// The fault replaces what a channel delivers, not what is stored in it: value0 keeps the
// joystick's 175 while channelValue gives 100. On the output slave the same mechanism changes what
// the actuator receives.
TEST_F(FaultTableTest, AStuckChannelIsWhatTheFarSideGets) {
    Simulation sim(start);
    Target& t = sim.target();
    sim.faults().set(fault(t, "asi.3.value0 100"));
    sim.faults().set(fault(t, "asi.2.value1 4095"));
    t.setJoystick(0, -66);
    EXPECT_EQ(t.analogIn3->value0, 175) << "the joystick itself";
    EXPECT_EQ(t.analogIn3->channelValue(0), 100);
    // The input slave sends the stuck value: state 7 latches channel 0, then the pieces.
    AnalogInASI& in = *t.analogIn3;
    // Bit 3 of each request alternates from one exchange to the next, and the lower three bits
    // name the state. Only the lower three bits of the reply carry data.
    int toggle = 1;
    const auto send = [&](int state) {
        const int reply = in.exchange(toggle * 8 + state);
        toggle = 1 - toggle;
        return reply & 7;
    };
    EXPECT_EQ(send(7), 0);
    int magnitude = 0;
    // The pieces are three bits each, highest first. For 100 they are 0, 1, 4 and 4: ((0 * 8 + 1)
    // * 8 + 4) * 8 + 4 = 100.
    for (int state = 4; state >= 1; --state)
        magnitude = magnitude * 8 + send(state);
    EXPECT_EQ(magnitude, 100);
    // The carriage sees a full speed setpoint the program never wrote.
    t.position = 1000000;
    // A setpoint of 4095 is well above the 623 needed to move, and with output 3 off the direction
    // is up.
    passes(sim, 10);
    EXPECT_LT(t.position, 1000000);
    EXPECT_TRUE(hasLine(asiView(sim.master()), "Kanal 1:+4095"));
    EXPECT_TRUE(hasLine(asiView(sim.master()), "Kanal 0:+100"));
}

// Inputs are switched on at slaves 1 and 4 first, so a 0 in slave 4's nibble means silence and not
// an idle input. Each nibble is read from its place in the word: slave 4 in bits 12 to 15 of word
// 1, slave 1 in bits 8 to 11 of word 0.
TEST_F(FaultTableTest, AMissingSlaveStopsAnsweringWhileTheOthersGoOn) {
    Simulation sim(start);
    sim.load(busProgram());
    Target& t = sim.target();
    passes(sim, 10);
    t.toggleButton(0); // slave 1 D0
    t.toggleEinLS();   // slave 4 D0
    t.digital4->outputs[2] = 1;
    sim.faults().set(fault(t, "asi.4 missing"));
    // No pass lies between setting the fault and this check, so the outputs drop immediately.
    EXPECT_EQ(t.digital4->outputs[2], 0) << "its watchdog switched it off";
    passes(sim, 10);
    EXPECT_EQ((sim.master().inputWords[1] >> 12) & 15, 0) << "slave 4 answers nothing";
    EXPECT_EQ((sim.master().inputWords[0] >> 8) & 15, 1) << "slave 1 still answers";
    EXPECT_EQ(sim.master().ready, 1);
    const auto lines = asiView(sim.master());
    EXPECT_TRUE(hasLine(lines, "Slave 4: fehlt"));
    EXPECT_TRUE(hasLine(lines, "Slave 1:"));
    sim.faults().clearAll();
    passes(sim, 10);
    EXPECT_EQ((sim.master().inputWords[1] >> 12) & 1, 1) << "back on the bus";
    EXPECT_TRUE(hasLine(asiView(sim.master()), "Slave 4:"));
}

// Unlike a single missing slave, lost power takes the master's ready flag away and empties the
// input words. The button at slave 1 stays pressed throughout, so its bit returns with the power.
TEST_F(FaultTableTest, WithoutBusPowerNoSlaveAnswersAndTheMasterIsNotReady) {
    Simulation sim(start);
    sim.load(busProgram());
    Target& t = sim.target();
    passes(sim, 10);
    t.toggleButton(0);
    sim.faults().set(fault(t, "asi.power"));
    passes(sim, 10);
    EXPECT_EQ(sim.master().ready, 0);
    EXPECT_EQ(sim.cpu().eField->getBit(2, 1), 0);
    EXPECT_EQ(sim.master().inputWords[0], 0);
    EXPECT_EQ(asiView(sim.master()).front(), "Master: ASI-Spannung fehlt");
    sim.faults().clear({FaultSignal::BusPower});
    passes(sim, 10);
    EXPECT_EQ(asiView(sim.master()).front(), "Master:");
    EXPECT_EQ((sim.master().inputWords[0] >> 8) & 1, 1);
}

// The first case has no fault and gives the reference. One second at 70 units per ms is 70000,
// which the slow drive halves; 50 ms at 100 per ms is a stroke of 5000. Each fault must leave the
// other motion unchanged.
TEST_F(FaultTableTest, MechanicalFaultsHoldOrSlowTheMotion) {
    const struct {
        const char* words;
        int travelled; // of 70000 in 1 s at full speed
        int stroke;    // of 10000 after 50 ms extending
    } cases[] = {
        {nullptr, 70000, 5000},
        {"plant.drive blocked", 0, 5000},
        {"plant.drive slow", 35000, 5000},
        {"plant.cylinder blocked", 70000, 0},
    };
    for (const auto& c : cases) {
        // A new simulation for each case keeps the previous fault and position out of the next
        // one.
        Simulation sim(start);
        Target& t = sim.target();
        if (c.words) sim.faults().set(fault(t, c.words));
        t.position = 1000000;
        t.digital4->outputs = {0, 0, 1, 1}; // drive on, downwards
        t.digital7->outputs = {0, 0, 1, 0}; // extend
        sim.clock().manualClock += 50;
        t.update();
        EXPECT_EQ(t.stroke, c.stroke) << (c.words ? c.words : "no fault");
        t.digital7->outputs = {0, 0, 0, 0};
        // Nineteen more steps of 50 ms complete the second. The cylinder is switched off by now,
        // having been checked after the first step.
        for (int i = 0; i < 19; ++i) {
            sim.clock().manualClock += 50;
            t.update();
        }
        EXPECT_EQ(t.position - 1000000, c.travelled) << (c.words ? c.words : "no fault");
    }
}

// Faults belong to the equipment, not to the program, so neither a reset nor loading a program may
// remove them.
TEST_F(FaultTableTest, FaultsHoldAcrossResetAndLoad) {
    Simulation sim(start);
    sim.load(busProgram());
    sim.faults().set(fault(sim.target(), "plant.in3 1"));
    sim.faults().set(fault(sim.target(), "asi.4 missing"));
    sim.reset();
    sim.load(busProgram());
    passes(sim, 3);
    EXPECT_EQ(sim.faults().size(), 2u);
    EXPECT_EQ(sim.cpu().eField->getBit(0, 3), 1);
    EXPECT_TRUE(sim.target().digital4->missing);
}

TEST_F(FaultTableTest, ClearingLeavesThePlantAndBusAsWithoutFaults) {
    Simulation sim(start);
    Target& t = sim.target();
    for (const FaultSignal& s : faultableSignals(t)) {
        // This relies on the order of the enumeration: the kinds for single bits come first and
        // end with SlaveOutput. A new kind placed before it would be treated as a bit here.
        const bool bit = s.kind <= FaultSignal::SlaveOutput;
        // Each signal gets a fault kind that suits it; drive and cylinder fall through to Blocked.
        // The value 1 is valid for bits as well as channels.
        sim.faults().set({s,
                          s.kind == FaultSignal::Slave      ? FaultKind::Missing
                          : s.kind == FaultSignal::BusPower ? FaultKind::PowerFail
                          : bit || isChannel(s)             ? FaultKind::Stuck
                                                            : FaultKind::Blocked,
                          1});
    }
    // The result tells whether a fault was there, so the same call returns false the second time.
    EXPECT_EQ(sim.faults().clear({FaultSignal::Drive}), true);
    EXPECT_EQ(sim.faults().clear({FaultSignal::Drive}), false);
    sim.faults().clearAll();
    EXPECT_TRUE(sim.faults().empty());
    EXPECT_EQ(t.stuckInputs.mask | t.stuckOutputs.mask, 0);
    EXPECT_EQ(t.driveFault, Target::DriveFault::None);
    EXPECT_FALSE(t.cylinderBlocked);
    EXPECT_FALSE(sim.master().powerFailed);
    // Walks the whole address table, where empty addresses give null, and looks at the fault state
    // inside each slave. An empty fault table alone would not show that the slaves were restored.
    for (int a = 1; a < SlaveTable::size; ++a) {
        ASISlave* slave = sim.master().slaves.at(a);
        if (!slave) continue;
        EXPECT_FALSE(slave->missing) << a;
        if (auto* d = dynamic_cast<DigitalASI*>(slave)) {
            EXPECT_EQ(d->stuckInputs.mask | d->stuckOutputs.mask, 0) << a;
        }
        if (auto* an = dynamic_cast<AnalogASI*>(slave)) {
            EXPECT_FALSE(an->stuck[0] || an->stuck[1]) << a;
        }
    }
}

// The plant exists only for the duration of the parse, to check addresses and signals. Callers use
// the returned file after it is gone.
FaultFile parsed(const std::string& text) {
    const Clock clock;
    BusRandom random;
    const Target t(clock, random);
    std::istringstream in(text);
    return parseFaultFile(in, t);
}

std::string fileError(const std::string& text) {
    try {
        parsed(text);
    } catch (const FaultError& e) {
        return e.message;
    }
    return "(accepted)";
}

// The text mixes what an editor may leave in a file: a byte order mark, a blank line, a trailing
// comment, a CRLF ending and the optional word fault. Three faults remain, and a pick of 0 stands
// for no random line.
TEST_F(FaultTableTest, AFaultFileListsFaultsWithCommentsAndReadsBackAsWritten) {
    const FaultFile f = parsed("\xEF\xBB\xBF# Übung 3\n\nplant.in3 1   # Endschalter\r\n"
                               "fault asi.4 missing\nplant.drive slow\n");
    ASSERT_EQ(f.listed.size(), 3u);
    EXPECT_EQ(f.pick, 0);
    EXPECT_EQ(f.listed[1].words(), "asi.4 missing");
    EXPECT_EQ(f.draw(7), f.listed) << "without random every exercise has them all";
    EXPECT_EQ(parsed(faultFileText(f.listed)).listed, f.listed);
}

TEST_F(FaultTableTest, RandomDrawsTheSameFaultsForTheSameExercise) {
    std::string text = "random 3\n";
    for (int k = 0; k < 9; ++k)
        text += "plant.in" + std::to_string(k) + " 1\n";
    const FaultFile f = parsed(text);
    EXPECT_EQ(f.pick, 3);
    std::set<std::vector<std::string>> seen;
    // Nine faults taken three at a time give 84 possible sets, so 50 exercises can be expected to
    // differ widely without all being distinct. The single digits make alphabetical order equal to
    // the file's order.
    for (std::uint32_t exercise = 1; exercise <= 50; ++exercise) {
        const std::vector<Fault> drawn = f.draw(exercise);
        ASSERT_EQ(drawn.size(), 3u);
        EXPECT_EQ(f.draw(exercise), drawn);
        std::vector<std::string> names;
        for (const Fault& d : drawn)
            names.push_back(d.signal.name());
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << "in the file's order";
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 3u);
        seen.insert(names);
    }
    EXPECT_GT(seen.size(), 30u) << "exercises differ";
    // Fixed for all platforms and builds: exercise 1 of this file.
    std::string first;
    // This pins the drawing method itself: any change to it would give the numbered exercises
    // different faults, even if the other checks still pass.
    for (const Fault& d : f.draw(1))
        first += d.words() + ";";
    EXPECT_EQ(first, "plant.in3 1;plant.in5 1;plant.in8 1;");
}

TEST_F(FaultTableTest, ABadFaultFileNamesItsLine) {
    // A repeated signal names both lines, and a random count that is too large is reported at its
    // own line although the list follows it. The literal after \x7F is split because the E would
    // otherwise be read as another hex digit.
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"plant.in3 1\nplant.in12 1\n", "line 2: 'plant.in12': plant.in takes 0..8"},
        {"# x\nasi.10 missing\n", "line 2: 'asi.10': no slave at bus address 10"},
        {"plant.in3 1\nplant.in3 0\n", "line 2: plant.in3 already has a fault on line 1"},
        {"random 2\nplant.in3 1\n", "line 1: random 2 of 1 listed faults"},
        {"random 1\nrandom 1\nplant.in3 1\n", "line 2: a second 'random' line"},
        {"random x\n", "line 1: usage: random N"},
        {"plant.in3 1\n\x7F"
         "ELF\x02\x01\x01\0\0\0",
         "line 2: not a fault file"},
        {std::string(2000000, 'x'), "line 1: the line is longer than 4096 bytes"},
        {"plant.in3 1\nswitch 3 1\n", "line 2: unknown signal 'switch'"},
    };
    for (const auto& c : cases)
        EXPECT_NE(fileError(c.text).find(c.says), std::string::npos)
            << c.says << " / " << fileError(c.text);
}

// On Linux a folder can be opened for reading and fails only when it is read, so the reason has to
// be taken from both steps, not just from opening. FAIL covers the case where nothing is thrown.
TEST_F(FaultTableTest, AFileThatCannotBeReadSaysWhy) {
    const Target t(start, random);
    try {
        readFaultFile((dir_ / "none.stoer").string(), t);
        FAIL() << "read a missing file";
    } catch (const FaultError& e) {
        EXPECT_NE(e.message.find("No such file"), std::string::npos) << e.message;
    }
    try {
        readFaultFile(dir_.string(), t);
        FAIL() << "read a folder";
    } catch (const FaultError& e) {
        EXPECT_NE(e.message.find("Is a directory"), std::string::npos) << e.message;
    }
}

} // namespace
} // namespace zok
