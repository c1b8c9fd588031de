// The script commands that hold operands at a value and draw the ladder with its power flow.
#include <bit>
#include <cstdio>

#include "cli/FileClashes.h"
#include "cli/OutputFile.h"
#include "cli/Script.h"
#include "cli/ScriptItem.h"
#include "cli/SvgDraw.h"
#include "cli/ValueRules.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/Forces.h"
#include "operands/Parameter.h"
#include "sim/Simulation.h"
#include "views/KOPNet.h"

namespace zok::cli {

namespace {

// An operand a script may force, with the width its value is written in (a timer's or
// counter's value is its operand width, a word).
ScriptOperand forceTarget(CPU& cpu, const std::string& item) {
    if (item.rfind("plant.", 0) == 0 || item.rfind("asi.", 0) == 0)
        throw ScriptError{"'" + item + "' cannot be forced: only operands can"};
    return parseScriptOperand(cpu, item);
}

} // namespace

void ScriptRunner::force(const Words& w) {
    shape(w, 3);
    CPU& cpu = sim_.cpu();
    ScriptOperand t = forceTarget(cpu, w[1]);
    const ScriptNumber n = parseScriptNumber(w[2]);
    requireStorable(n, w[2]);
    ForceWidth width = ForceWidth::Bit;
    std::int32_t value = n.integer;
    if (n.real || t.letter == 'R') {
        if (t.letter != 'D' && t.letter != 'R')
            throw ScriptError{"a real value needs a double word, not " + w[1]};
        width = ForceWidth::Real;
        value = std::bit_cast<std::int32_t>(n.single);
    } else {
        requireFit(n, w[2], t.letter, w[1]);
        width = forceWidthOf(letterWidth(t.letter));
    }
    try {
        cpu.forces.force(std::move(t.parameter), width, value);
    } catch (const CPUException& e) {
        throw ScriptError{w[1] + ": ", e.raised()};
    }
}

void ScriptRunner::unforce(const Words& w) {
    shape(w, 2);
    CPU& cpu = sim_.cpu();
    if (w[1] == "all") {
        cpu.forces.unforceAll();
        return;
    }
    // Unforcing what is not forced changes nothing and is no error.
    cpu.forces.unforce(forceName(*forceTarget(cpu, w[1]).parameter));
}

void ScriptRunner::ladder(const Words& w) {
    shape(w, 2);
    if (files_ != nullptr)
        if (const std::string refusal = files_->writesNow("the ladder", w[1]); !refusal.empty())
            throw ScriptError{refusal};
    CPU& cpu = sim_.cpu();
    std::string failure;
    try {
        failure = writeLadderPicture(w[1], cpu.program.get(), &cpu.powerFlow, &cpu.forces);
    } catch (const CPUException& e) {
        throw ScriptError{"the ladder cannot be drawn: ", e.raised()};
    }
    if (laddersDue_ > 0 && --laddersDue_ == 0) cpu.powerFlow.unwatch();
    if (!failure.empty()) throw ScriptError{failure};
}

} // namespace zok::cli
