#include "instructions/ProgramControl.h"

#include "core/CPUException.h"
#include "core/Program.h"
#include "operands/Parameters.h"

namespace zok {

namespace {

// Keeps the nesting count right however the called block ends.
class CallDepth {
public:
    explicit CallDepth(CPU& cpu) : cpu_(cpu) { ++cpu_.callDepth; }
    ~CallDepth() { --cpu_.callDepth; }
    CallDepth(const CallDepth&) = delete;
    CallDepth& operator=(const CallDepth&) = delete;

private:
    CPU& cpu_;
};

} // namespace

template <> void JMP_Op::execute(CPU& cpu) {
    if (cpu.top() && cpu.jumpLabel == CPU::noJump) cpu.jumpLabel = op1->getByte();
}

template <> void LBL_Op::execute(CPU& cpu) {
    if (cpu.jumpLabel == op1->getByte()) cpu.jumpLabel = CPU::noJump;
}

void CALL_Op::execute(CPU& cpu) {
    if (!cpu.top()) return;
    const Block* program = cpu.program.get();
    if (!lookedUp_ || lookedUpIn_ != program) {
        target_ = findSubroutine(cpu.program.get(), static_cast<StringParameter&>(*op1).text());
        lookedUpIn_ = program;
        lookedUp_ = true;
    }
    if (!target_) raise("SBR not found");
    // A subroutine that calls itself would otherwise never return.
    if (cpu.callDepth >= CPU::maxCallDepth) raise("Subroutine nesting too deep");
    CallDepth depth(cpu);
    int mode = cpu.blockMode;
    cpu.blockMode = CPU::subroutineRunning;
    cpu.executeBlock(*target_);
    cpu.blockMode = mode;
}

template <> void CRET_Op::execute(CPU& cpu) {
    if (cpu.top()) cpu.blockMode = CPU::blockReturning;
}

template <> void LSCR_Op::execute(CPU& cpu) {
    cpu.scrState = op1->getBit() ? 1 : 0;
    cpu.scrBit = op1.get();
}

template <> void SCRT_Op::execute(CPU& cpu) {
    if (!cpu.top()) return;
    // No segment opened yet (or the program was replaced): only the target is entered.
    if (cpu.scrBit) cpu.scrBit->setBit(0);
    op1->setBit(1);
}

template <> void SCRE_Op::execute(CPU& cpu) {
    cpu.scrState = CPU::noSegment;
}

} // namespace zok
