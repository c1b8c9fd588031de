/*
 * Supplies the fallback behaviour of operands: an accessor that a subclass does not override
 * raises an error naming the access. Only the real accessors do work, passing through getLong and
 * setLong, so a subclass that overrides those handles reals too.
 */
#include "operands/Parameter.h"

#include "core/CPUException.h"
#include "core/Portable.h"

namespace zok {

int Parameter::getBit() {
    raise("getbit not supported");
}
int Parameter::getByte() {
    raise("getbyte not supported");
}
int Parameter::getWord() {
    raise("getword not supported");
}
std::int32_t Parameter::getLong() {
    raise("getlong not supported");
}
// The bits are reinterpreted, not converted: the double word 0x3F800000 reads as 1.0. Operands
// holding a number override this.
float Parameter::getReal() {
    return bitCast<float>(getLong());
}
void Parameter::setBit(int) {
    raise("setbit not supported");
}
void Parameter::setByte(int) {
    raise("setbyte not supported");
}
void Parameter::setWord(int) {
    raise("setword not supported");
}
void Parameter::setLong(std::int32_t) {
    raise("setlong not supported");
}
void Parameter::setReal(float value) {
    // An operand without setLong raises the setlong error here.
    setLong(bitCast<std::int32_t>(value));
}

int Parameter::getBitAt(int) {
    raise("getbit not supported");
}
int Parameter::getByteAt(int) {
    raise("getbyte not supported");
}
int Parameter::getWordAt(int) {
    raise("getword not supported");
}
std::int32_t Parameter::getLongAt(int) {
    raise("getlong not supported");
}
void Parameter::setBitAt(int, int) {
    raise("setbit not supported");
}
void Parameter::setByteAt(int, int) {
    raise("setbyte not supported");
}
void Parameter::setWordAt(int, int) {
    raise("setword not supported");
}
void Parameter::setLongAt(int, std::int32_t) {
    raise("setlong not supported");
}

} // namespace zok
