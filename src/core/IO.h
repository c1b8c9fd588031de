#pragma once

namespace zok {

// The device behind the process image. Every operation has a working default, so a
// device overrides only what it offers.
class IO {
public:
    virtual ~IO() = default;
    virtual int getInput(int byte, int bit) {
        (void)byte;
        (void)bit;
        return 0;
    }
    virtual int inputCount() { return 0; }
    virtual void setOutput(int byte, int bit, int value) {
        (void)byte;
        (void)bit;
        (void)value;
    }
    virtual int outputCount() { return 0; }
    virtual void setAnalogOut(int address, int value) {
        (void)address;
        (void)value;
    }
    virtual int getAnalogIn(int address) {
        (void)address;
        return 0;
    }
};

} // namespace zok
