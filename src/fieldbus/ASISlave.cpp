/*
 * Implements the slave side of the bus, where exchange() takes a nibble from the master and
 * returns one. A digital slave moves four flags per call. An analog slave spreads a signed value
 * over several calls, with toggle, state and channel carrying the progress from one call to the
 * next.
 */
#include "fieldbus/ASISlave.h"

#include <cstdio>
#include <cstdlib>

#include "core/Clock.h"
#include "core/Glossary.h"
#include "views/KOPDraw.h"

namespace zok {

namespace {

void flagsLine(KOPDraw& d, int y, const char* label, int nibble) {
    char text[64];
    std::snprintf(text, sizeof text, "%s D0:%d D1:%d D2:%d D3:%d", label, nibble & 1,
                  (nibble >> 1) & 1, (nibble >> 2) & 1, (nibble >> 3) & 1);
    d.text(0, y, text);
}

// The bus carries 12 bits of magnitude, so that is what the view shows.
void channelLine(KOPDraw& d, int y, int number, int value, Language language) {
    char text[48];
    // A value of 5000 shows as +904. Widening before abs() keeps the most negative int from
    // overflowing.
    std::snprintf(text, sizeof text, "%s %d:%s%d", glossary("Kanal", language), number,
                  value < 0 ? "-" : "+",
                  static_cast<int>(std::abs(static_cast<long long>(value)) & 4095));
    d.text(0, y, text);
}

} // namespace

int ASISlave::exchange(int out) {
    (void)out;
    return 0;
}

void ASISlave::describe(KOPDraw& d, int y, Language language) {
    d.text(0, y, glossary("allgemeiner Slave", language));
}

int DigitalASI::exchange(int out) {
    // Kept without faults, so that refreshOutputs() can work out the outputs again when a fault
    // changes.
    taken = out & 15;
    if ((stuckInputs.mask | stuckOutputs.mask) != 0) [[unlikely]] {
        refreshOutputs();
        return seenInputs();
    }
    for (int i = 0; i < 4; ++i)
        outputs[static_cast<std::size_t>(i)] = (out >> i) & 1;
    return nibbleOf(inputs);
}

void DigitalASI::refreshOutputs() noexcept {
    const int seen = stuckOutputs.apply(taken);
    for (int i = 0; i < 4; ++i)
        outputs[static_cast<std::size_t>(i)] = (seen >> i) & 1;
}

// The zero nibble still passes through the stuck bits, so an output stuck at 1 stays on.
void DigitalASI::watchdog() {
    taken = 0;
    refreshOutputs();
}

void DigitalASI::describe(KOPDraw& d, int y, Language language) {
    const int lh = d.lineHeight();
    d.text(0, y, glossary("Digital IO-Slave", language));
    // What the master gets and what the actuators get, so that a fault shows as it acts.
    flagsLine(d, y + lh, glossary("Eingänge:", language), seenInputs());
    flagsLine(d, y + 2 * lh, glossary("Ausgänge:", language), nibbleOf(outputs));
}

void AnalogASI::describe(KOPDraw& d, int y, Language language) {
    const int lh = d.lineHeight();
    d.text(0, y, glossary(kindName_, language));
    channelLine(d, y + lh, 0, channelValue(0), language);
    channelLine(d, y + 2 * lh, 1, channelValue(1), language);
}

// A nibble with the unexpected toggle bit gets the previous reply again and advances nothing. For
// -1000 on channel 0 the fields sent are 0, then 1, 7, 5, 0 (octal 1750), then status 5.
int AnalogInASI::exchange(int out) {
    const int t = (out >> 3) & 1;
    if (t == toggle) {
        toggle = 1 - t;
        // The master names the state it expects; on a mismatch the transfer restarts at channel 0
        // within this same call.
        if ((out & 7) != state) {
            state = 7;
            channel = 0;
            piece = 0;
        }
        if (state == 7) {
            // Latched once, so that all pieces and the status belong to one value even if the
            // plant changes it meanwhile.
            latched = channelValue(channel);
            piece = channel;
            state = 4;
        } else if (state >= 1 && state <= 4) {
            const long long magnitude = std::abs(static_cast<long long>(latched));
            piece = static_cast<int>((magnitude >> (3 * (state - 1))) & 7);
            state -= 1;
        } else {
            // Bit 0 is set in every status, bit 2 means negative, and bit 1 marks a magnitude
            // beyond the 12 bits sent.
            piece = 1;
            if (latched < 0) piece += 4;
            if (std::abs(static_cast<long long>(latched)) > 4095) piece += 2;
            channel = 1 - channel;
            state = 7;
        }
    }
    return toggle * 8 + piece;
}

// The handshake fields stay as they are, so a transfer under way can continue.
void AnalogOutASI::watchdog() {
    value0 = 0;
    value1 = 0;
}

int AnalogOutASI::exchange(int out) {
    const std::uint32_t now = clock_->currentTicks();
    // Checked before the nibble is handled, so a value completed in this call is not wiped by the
    // expiry.
    if (now > lastTake + holdTicks) {
        value0 = 0;
        value1 = 0;
    }
    const int field = out & 7;
    const int t = (out >> 3) & 1;
    if (t == toggle) {
        toggle = 1 - t;
        switch (state) {
        case 7:
            channel = field;
            if (field == 0 || field == 1) {
                accumulator = 0;
                state = 4;
            } else {
                channel = 0;
            }
            break;
        case 4:
        case 3:
        case 2:
        case 1:
            // Pieces arrive highest first: 1, 7, 5, 0 build 1, 15, 125, 1000.
            accumulator = accumulator * 8 + field;
            state -= 1;
            break;
        case 0:
            if (out & 4) accumulator = -accumulator;
            // Without bit 0 the value is discarded and the hold time is not renewed.
            if (out & 1) {
                (channel == 1 ? value1 : value0) = accumulator;
                lastTake = now;
            }
            state = 7;
            break;
        default:
            state = 7;
            channel = 0;
            break;
        }
    }
    // The reply's state tells the master which field is due next.
    return toggle * 8 + state;
}

} // namespace zok
