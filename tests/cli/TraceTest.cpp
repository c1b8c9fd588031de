// `trace` with --vcd and --csv: the dump read back and compared with `print` of the same passes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliRun.h"

namespace fs = std::filesystem;

namespace {

using zok::test::CliResult;

const fs::path scripts = fs::path(ZOK_FIXTURES) / "scripts";

// A trailing empty part is lost: "0,0," split at commas gives two parts, and text ending in a
// newline gives no empty last line. Empty text gives no parts, while a doubled separator inside
// the text does give an empty one.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by))
        out.push_back(part);
    return out;
}

struct Var {
    std::string type;
    int size;
    std::string name;
    std::string id;
};

// A value change dump as a viewer reads it: the declarations, and the state at each time.
struct Dump {
    std::string timescale;
    std::string scope;
    std::vector<Var> vars;
    // Each entry is the whole state at that time, not only what changed. A value keeps its leading
    // b or r, and a one-bit value is the bare digit, which is how expectSame tells the forms
    // apart.
    std::map<long, std::map<std::string, std::string>> states; // time -> id -> value
    // Stays -1 when no $dumpvars is met, or when one comes before the first time mark.
    long dumpvarsTime = -1;
};

Dump readDump(const std::string& text) {
    Dump d;
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;)
        tokens.push_back(t);
    std::size_t i = 0;
    // Collects words up to `end` and steps over it, moving the `i` that both loops share. If `end`
    // never comes, `i` stops one past the token count, which the `<` tests of the loops still take
    // as finished.
    const auto until = [&](const char* end) {
        std::vector<std::string> words;
        while (i < tokens.size() && tokens[i] != end)
            words.push_back(tokens[i++]);
        ++i;
        return words;
    };
    while (i < tokens.size() && tokens[i] != "$enddefinitions") {
        const std::string keyword = tokens[i++];
        const auto words = until("$end");
        if (keyword == "$timescale") d.timescale = words.at(0) + " " + words.at(1);
        if (keyword == "$scope") d.scope = words.at(0) + " " + words.at(1);
        // The id comes before the name: "$var wire 16 ! VW0 $end" gives the words wire, 16, !,
        // VW0, so at(2) is the id and at(3) the name. A declaration with too few words throws from
        // at().
        if (keyword == "$var")
            d.vars.push_back({words.at(0), std::stoi(words.at(1)), words.at(3), words.at(2)});
    }
    // The loop above stops on $enddefinitions itself, so its closing $end still has to be passed
    // before the changes begin.
    until("$end");
    long time = -1;
    std::map<std::string, std::string> state;
    for (; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (t[0] == '#') {
            // Changes follow their time mark, so a time's state is complete only when the next
            // mark arrives. `state` is not cleared afterwards, which carries unchanged values into
            // later times.
            if (time >= 0) d.states[time] = state;
            const long next = std::stol(t.substr(1));
            // Starting from -1 lets #0 be the first time, while a repeated mark or one going back
            // fails here.
            EXPECT_GT(next, time) << "times must grow";
            time = next;
        } else if (t == "$dumpvars") {
            // Only the time is noted. The values inside the block run through the branches below
            // like ordinary changes, and its closing $end is passed over.
            d.dumpvarsTime = time;
        } else if (t == "$end") {
        } else if (t[0] == 'b' || t[0] == 'r') {
            // Vectors and reals take two tokens, as in "b101 !", so the id is the next token and
            // must be skipped as well.
            state[tokens.at(i + 1)] = t;
            ++i;
        } else {
            // A one-bit change is a single token with the value first: "1!" sets id ! to 1.
            state[t.substr(1)] = t.substr(0, 1);
        }
    }
    // No further mark follows the last time, so its state is stored here.
    if (time >= 0) d.states[time] = state;
    return d;
}

// A dumped value against the text `print` gave for it.
void expectSame(const Var& var, const std::string& dumped, const std::string& printed) {
    SCOPED_TRACE(var.name + ": " + dumped + " vs " + printed);
    if (var.type == "real") {
        ASSERT_EQ(dumped[0], 'r');
        const double got = std::strtod(dumped.c_str() + 1, nullptr);
        const double want = std::strtod(printed.c_str(), nullptr);
        // The fixed part lets values near zero differ by rounding, and the relative part grows
        // with large ones. For -2.5 the allowed difference is 0.0005025.
        EXPECT_NEAR(got, want, 0.0005 + std::fabs(want) * 1e-6);
        return;
    }
    const std::string bits = dumped[0] == 'b' ? dumped.substr(1) : dumped;
    // Fewer bits than the declared size are fine, as leading zeros may be left out: "b1" is a
    // valid value of a 16-bit wire. More bits would mean the declaration is wrong.
    ASSERT_LE(bits.size(), static_cast<std::size_t>(var.size));
    std::uint64_t value = std::stoull(bits, nullptr, 2);
    // A timer prints done:value; the dump holds the value.
    const std::string number = printed.substr(printed.find(':') + 1);
    if (var.type == "integer") {
        // The dump holds the bare bit pattern, so it is read as 32 bits and then as signed:
        // thirty-two ones compare equal to a printed -1.
        EXPECT_EQ(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)), std::stoll(number));
    } else {
        EXPECT_EQ(value, std::stoull(number));
    }
}

TEST(Trace, TheDumpAndTheTableHoldWhatPrintShowed) {
    const std::string items = "VW0 M0.0 VD4:R plant.display asi.ready asi.3.value0 T37 VW2";
    const std::string printLine = "print " + items + "\n";
    zok::test::ScratchDir dir;
    // Five print lines, one after the trace command and one after each later step, give five
    // snapshots to hold against the recorded rows.
    const CliResult r = zok::test::runScript(
        scripts / "counter.awl",
        "trace " + items + "\n" + printLine + "pass\n" + printLine + "pass step 10\n" + printLine +
            "poke M0.0 1\npoke VD4:R -2.5\njoystick 0 66\n"
            "pass\n" + // the same time as the pass before: only this one is in the dump
            printLine +
            "switch 1 1\nwait T37 >= 2 within 1000 step 100\n" + printLine,
        dir.path(), "--vcd t.vcd --csv t.csv");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    std::vector<std::vector<std::string>> printed;
    for (const std::string& line : split(r.out, '\n')) {
        std::vector<std::string> values;
        // A printed line is a row of item=value pairs. Only the values are kept, in item order, so
        // they line up with the table's columns.
        for (const std::string& pair : split(line, ' '))
            values.push_back(pair.substr(pair.find('=') + 1));
        printed.push_back(values);
    }
    ASSERT_EQ(printed.size(), 5u);

    // The table: every record, values as print prints them.
    const auto rows = split(zok::test::readFile(dir.path() / "t.csv"), '\n');
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[0], "time_ms,VW0,M0.0,VD4:R,plant.display,asi.ready,asi.3.value0,T37,VW2");
    std::vector<std::vector<std::string>> table;
    for (std::size_t i = 1; i < rows.size(); ++i)
        table.push_back(split(rows[i], ','));
    // The first four records match the first four prints one to one. The wait then records several
    // passes before the last print, so that print belongs to the final row.
    const std::size_t printedRows[] = {0, 1, 2, 3, table.size() - 1};
    for (std::size_t p = 0; p < 5; ++p) {
        const auto& row = table[printedRows[p]];
        EXPECT_EQ(std::vector<std::string>(row.begin() + 1, row.end()), printed[p]) << p;
    }
    EXPECT_EQ(table[2][0], "10");
    EXPECT_EQ(table[3][0], "10");
    EXPECT_EQ(table.back()[0], "310"); // T37 starts at 110 and needs two more steps of 100

    // The dump: its declarations, then at every time the last record of that time.
    const Dump d = readDump(zok::test::readFile(dir.path() / "t.vcd"));
    EXPECT_EQ(d.timescale, "1 ms");
    EXPECT_EQ(d.scope, "module zoksim");
    EXPECT_EQ(d.dumpvarsTime, 0);
    ASSERT_EQ(d.vars.size(), 8u);
    // The colon of VD4:R appears as an underscore in the dump, while dots in names are kept.
    const std::vector<std::string> declared = {"wire 16 VW0",          "wire 1 M0.0",
                                               "real 1 VD4_R",         "real 1 plant.display",
                                               "integer 32 asi.ready", "integer 32 asi.3.value0",
                                               "wire 16 T37",          "wire 16 VW2"};
    for (std::size_t v = 0; v < d.vars.size(); ++v)
        EXPECT_EQ(d.vars[v].type + " " + std::to_string(d.vars[v].size) + " " + d.vars[v].name,
                  declared[v]);
    // Later rows overwrite earlier ones of the same time: table[2] and table[3] are both at 10,
    // and table[3] remains. The pointers lead into `table`, so it must not change while they are
    // used.
    std::map<long, const std::vector<std::string>*> lastOfTime;
    for (const auto& row : table)
        lastOfTime[std::stol(row[0])] = &row;
    for (const auto& [time, row] : lastOfTime) {
        SCOPED_TRACE("time " + std::to_string(time));
        // A time without changes is left out; the state before it still holds.
        auto state = d.states.upper_bound(time);
        ASSERT_NE(state, d.states.begin());
        --state;
        for (std::size_t v = 0; v < d.vars.size(); ++v)
            expectSame(d.vars[v], state->second.at(d.vars[v].id), (*row)[v + 1]);
    }
    EXPECT_EQ(d.states.count(0), 1u);
}

TEST(Trace, ItemsAddedLaterAndTheirEdges) {
    zok::test::ScratchDir dir;
    const CliResult r = zok::test::runScript(scripts / "counter.awl",
                                             "trace VW0\npass step 5\ntrace VW2 VW0\npass step 5\n",
                                             dir.path(), "--vcd t.vcd --csv t.csv");
    ASSERT_EQ(r.code, 0) << r.err;
    // Traced twice is traced once; an item added later is empty before.
    EXPECT_EQ(zok::test::readFile(dir.path() / "t.csv"),
              "time_ms,VW0,VW2\n0,0,\n5,1,\n5,1,65535\n10,2,65534\n");
    const std::string vcd = zok::test::readFile(dir.path() / "t.vcd");
    // VW2 was not yet traced at time 0, so it starts as x. The two table rows at time 5 merge
    // under one #5, where sixteen ones stand for 65535.
    EXPECT_NE(vcd.find("#0\n$dumpvars\nb0 !\nbx \"\n$end\n#5\nb1 !\nb1111111111111111 \"\n#10\n"),
              std::string::npos)
        << vcd;

    const CliResult bad =
        zok::test::runScript(scripts / "counter.awl", "trace VW0 XW0\n", dir.path());
    EXPECT_EQ(bad.code, 2);
    // With nothing traced, both files are still written, holding only their heading or
    // declarations.
    const CliResult none = zok::test::runScript(scripts / "counter.awl", "pass\n", dir.path(),
                                                "--csv n.csv --vcd n.vcd");
    EXPECT_EQ(zok::test::readFile(dir.path() / "n.csv"), "time_ms\n");
    EXPECT_EQ(zok::test::readFile(dir.path() / "n.vcd"),
              "$timescale 1 ms $end\n$scope module zoksim $end\n$upscope $end\n"
              "$enddefinitions $end\n");
}

// A dump ends at the trace's last time, so a viewer shows its whole length; a clock set back
// joins the latest time, as times in a dump never go back.
TEST(Trace, TheDumpEndsAtTheLastRecordedTime) {
    // Each `end` is the exact tail of the dump. In the third script the switch shows up at 4 and
    // nothing changes at 5, yet #5 is still written. In the fourth, the passes after the clock is
    // set back put their change under #10.
    const struct {
        const char* script;
        const char* end;
    } cases[] = {
        {"trace A0.0\npass 5000 step 1\n", "#0\n$dumpvars\n0!\n$end\n#5000\n"},
        {"trace A0.0\n", "#0\n$dumpvars\n0!\n$end\n"},
        {"trace A0.0\npass 3 step 1\nswitch 0 1\npass 2 step 1\n", "$end\n#4\n1!\n#5\n"},
        {"trace A0.0\npass 10 step 1\nswitch 0 1\nclock manual\npass 3 step 1\n",
         "$end\n#10\n1!\n"},
        {"trace A0.0\npass 10 step 1\nclock manual\npass 3 step 1\n", "$end\n#10\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        zok::test::ScratchDir dir;
        const CliResult r =
            zok::test::runScript(scripts / "panel.awl", c.script, dir.path(), "--vcd t.vcd");
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string vcd = zok::test::readFile(dir.path() / "t.vcd");
        const std::string end = c.end;
        // Must stop the test here: with a shorter dump the unsigned subtraction below would wrap
        // and substr would throw.
        ASSERT_GE(vcd.size(), end.size());
        EXPECT_EQ(vcd.substr(vcd.size() - end.size()), end) << vcd;
    }
}

} // namespace
