/*
 * Samples a list of traced items at given times and turns the readings into a CSV table, a value
 * change dump and a list of changes. Each record is read into `row_` and appended to the spool
 * files that were asked for; a null spool pointer means that output is not wanted. The dump lags
 * one record behind, because a later record of the same time may still replace it. `finish` writes
 * that last record, adds the column names and formats, and moves everything into a `TraceOutput`,
 * whose writers put the headers in front of the spooled rows. Positions tie it together: column i
 * is row value i, name i and identifier i.
 */
#include "cli/Trace.h"

#include <cstdio>
#include <cstdlib>

#include "cli/OutputFile.h"

namespace zok::cli {

namespace {

// Short identifiers from the printable characters, as dump writers use them.
std::string identifier(std::size_t index) {
    // Base 94 with the lowest digit first: 0 gives `!`, 93 gives `~`, and 94 gives `!"`. Different
    // indexes give different strings, so the position alone is enough to find a column's
    // identifier again.
    std::string id;
    do {
        id += static_cast<char>('!' + index % 94);
        index /= 94;
    } while (index > 0);
    return id;
}

// A signal name of letters, digits, `_` and `.`: viewers split names at other characters.
std::string signalName(const std::string& item) {
    std::string name = item;
    for (char& c : name) {
        // Plain ranges keep the test independent of the locale; each byte of a multi-byte
        // character becomes its own `_`.
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '.';
        if (!keep) c = '_';
    }
    // Two items may end up with the same name (`a b` and `a-b` both give `a_b`); their identifiers
    // still keep them apart in the dump.
    return name;
}

std::string binary(std::uint64_t v) {
    std::string digits;
    // The loop runs at least once, so 0 gives "0" and not an empty number. Digits come out lowest
    // first and are reversed at the end: 6 collects "011" and returns "110".
    do {
        digits += static_cast<char>('0' + (v & 1));
        v >>= 1;
    } while (v != 0);
    return {digits.rbegin(), digits.rend()};
}

// One value change without its line end. A one-bit wire is written without a space, as `1!`;
// vectors and reals need the space before the identifier.
std::string dumpValue(const TraceFormat& f, const ItemSample& s, const std::string& id) {
    if (f.kind == TraceFormat::Real) {
        char buffer[64];
        // Readings that agree in nine significant digits give the same text, so `dumpPending` sees
        // no change between them.
        std::snprintf(buffer, sizeof buffer, "r%.9g ", s.real);
        return buffer + id;
    }
    // Shifting a 64-bit value by 64 is undefined, hence the separate case. The mask cuts a
    // negative number to its two's complement in the item's width: -1 at size 16 becomes 65535,
    // sixteen ones.
    const std::uint64_t mask = f.size >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << f.size) - 1;
    const std::uint64_t bits = static_cast<std::uint64_t>(s.integer) & mask;
    if (f.kind == TraceFormat::Wire && f.size == 1) return std::to_string(bits) + id;
    return "b" + binary(bits) + " " + id;
}

// Follows the two integer forms of `dumpValue`, with x in place of the digits.
std::string unknownValue(const TraceFormat& f, const std::string& id) {
    if (f.kind == TraceFormat::Wire && f.size == 1) return "x" + id;
    return "bx " + id;
}

} // namespace

void Trace::spoolFor(const std::string& csvPath, const std::string& vcdPath) {
    if (!csvPath.empty()) out_.csv_ = std::make_unique<SpoolFile>(csvPath);
    if (!vcdPath.empty()) out_.vcd_ = std::make_unique<SpoolFile>(vcdPath);
}

void Trace::spoolChangesFor(const std::string& diagramPath) {
    out_.changes_ = std::make_unique<SpoolFile>(diagramPath);
}

void Trace::add(std::unique_ptr<ScriptItem> item) {
    for (const Column& c : columns_)
        if (c.item->text() == item->text()) return;
    // Asked for before the item is moved into its column, which leaves `item` null.
    const TraceFormat format = item->traceFormat();
    // `columns_.size()` is still the new column's own index here, the same number `writeVcd`
    // derives the identifier from. The empty `written` and `changed` make the first reading count
    // as a change.
    columns_.push_back(Column{std::move(item), format, identifier(columns_.size()), {}, {}, {}});
}

void Trace::record(std::uint32_t timeMs) {
    // Read all before writing any, so that an item that cannot be read leaves no half record.
    row_.clear();
    for (Column& c : columns_)
        row_.push_back(c.item->sample());
    if (out_.csv_) {
        line_ = std::to_string(timeMs);
        for (std::size_t i = 0; i < row_.size(); ++i) {
            line_ += ',';
            line_ += columns_[i].item->format(row_[i]);
        }
        line_ += '\n';
        out_.csv_->write(line_);
    }
    if (out_.changes_) {
        for (std::size_t i = 0; i < row_.size(); ++i) {
            Column& c = columns_[i];
            // Most passes change nothing: compared as read, formatted only when it moved.
            const ItemSample& v = row_[i];
            // An item's first record is not skipped, since `changed` is still empty. NaN differs
            // from itself, so two NaN readings are matched explicitly; otherwise a steady NaN
            // would be formatted on every pass.
            if (c.changed && c.last.integer == v.integer && c.last.done == v.done &&
                (c.last.real == v.real || (c.last.real != c.last.real && v.real != v.real)))
                continue;
            c.last = v;
            std::string text = c.item->format(v);
            // The reading can move while its text stays the same; that is no change for the
            // diagram.
            if (c.changed == text) continue;
            const double value = c.format.kind == TraceFormat::Real
                                     ? row_[i].real
                                     : static_cast<double>(row_[i].integer);
            char number[64];
            // Seventeen significant digits let `readChanges` get the same double back.
            std::snprintf(number, sizeof number, " %u %.17g ", timeMs, value);
            out_.changes_->write(std::to_string(i));
            out_.changes_->write(number);
            out_.changes_->write(text);
            out_.changes_->write('\n');
            c.changed = std::move(text);
        }
    }
    if (out_.vcd_) {
        // Records of one time collapse to the last; a clock set back joins the latest time,
        // since a dump's times never decrease.
        if (hasPending_ && timeMs > pendingTime_) {
            // Must come before `pending_` is overwritten below. With records at 5, 5 and 8, the
            // second 5 replaces the first, and the 8 sends it to the dump.
            dumpPending();
            hasPending_ = false;
        }
        // Kept when the clock went back: a record at 3 after one at 8 is dumped as time 8.
        if (!hasPending_) pendingTime_ = timeMs;
        hasPending_ = true;
        pending_ = row_;
    }
}

// Collects the values whose dump text differs from what was last written. `pending_` may be
// shorter than `columns_` when items were added after that record, so the loop follows `pending_`.
void Trace::dumpPending() {
    line_.clear();
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        Column& c = columns_[i];
        std::string value = dumpValue(c.format, pending_[i], c.id);
        if (c.written == value) continue;
        line_ += value;
        line_ += '\n';
        c.written = std::move(value);
    }
    const std::string time = "#" + std::to_string(pendingTime_) + "\n";
    // Emptiness marks the first dump: from then on the string holds at least its time line.
    if (out_.dumpvars_.empty()) {
        // The first values open the dump, with the columns traced later: only the end knows them.
        out_.dumpvars_ = time + "$dumpvars\n" + line_;
        out_.firstColumns_ = pending_.size();
        dumpedTime_ = pendingTime_;
    } else if (!line_.empty()) {
        // A time without changes writes nothing and leaves `dumpedTime_` behind, which `finish`
        // checks.
        out_.vcd_->write(time);
        out_.vcd_->write(line_);
        dumpedTime_ = pendingTime_;
    }
}

TraceOutput Trace::finish() {
    if (out_.vcd_ && hasPending_) {
        dumpPending();
        // A viewer shows a dump up to its last time: the trace's whole length, also when the
        // values stood still at its end.
        if (dumpedTime_ != pendingTime_)
            out_.vcd_->write("#" + std::to_string(pendingTime_) + "\n");
        hasPending_ = false;
    }
    for (const Column& c : columns_) {
        out_.names_.push_back(c.item->text());
        out_.formats_.push_back(c.format);
    }
    // The spool files leave with the result, so a later `record` on this trace writes nothing.
    return std::move(out_);
}

// Rebuilds the lines from pieces that may break anywhere: "3 12" stays in `line` until "0 1 on"
// and its newline arrive. The text given to `put` points into `line`, which is cleared right
// afterwards, so a receiver that keeps it must copy it.
int TraceOutput::readChanges(
    const std::function<void(std::size_t, std::uint32_t, double, std::string_view)>& put) const {
    if (!changes_) return 0;
    std::string line;
    const auto one = [&] {
        // ITEM TIME VALUE TEXT; the text is the rest of the line.
        char* end = nullptr;
        const unsigned long item = std::strtoul(line.c_str(), &end, 10);
        const unsigned long time = std::strtoul(end, &end, 10);
        const double value = std::strtod(end, &end);
        // Skips just the one separating space, so spaces that belong to the text survive.
        const std::string_view text =
            *end == ' ' ? std::string_view(end + 1) : std::string_view(end);
        if (item < names_.size()) put(item, static_cast<std::uint32_t>(time), value, text);
    };
    const int error = changes_->readBack([&](std::string_view piece) {
        for (std::size_t from = 0; from < piece.size();) {
            const std::size_t end = piece.find('\n', from);
            if (end == std::string_view::npos) {
                line.append(piece.substr(from));
                break;
            }
            line.append(piece.substr(from, end - from));
            one();
            line.clear();
            from = end + 1;
        }
        return 0;
    });
    return error;
}

std::string TraceOutput::writeCsv(const std::string& path) const {
    return writeOutputFileBy(path, [&](int fd) {
        BufferedOutput out(fd);
        std::string header = "time_ms";
        for (const std::string& name : names_)
            header += "," + name;
        out.put(header + "\n");
        if (csv_) {
            // A row holds the columns traced when it was written; later ones stay empty.
            std::size_t commas = 0;
            const std::string padding(names_.size(), ',');
            const int error = csv_->readBack([&](std::string_view piece) {
                std::size_t from = 0;
                for (std::size_t i = 0; i < piece.size(); ++i) {
                    if (piece[i] == ',') ++commas;
                    if (piece[i] != '\n') continue;
                    out.put(piece.substr(from, i - from));
                    // `record` puts one comma before each value, so the missing commas are the
                    // missing columns: with 5 names, the row `120,1,0` has 2 and gets 3 more.
                    out.put(std::string_view(padding).substr(0, names_.size() - commas));
                    commas = 0;
                    // Starts at the newline, not after it, so that it is written behind the
                    // padding.
                    from = i;
                }
                out.put(piece.substr(from));
                return 0;
            });
            if (error != 0) return error;
        }
        return out.flush();
    });
}

std::string TraceOutput::writeVcd(const std::string& path) const {
    return writeOutputFileBy(path, [&](int fd) {
        BufferedOutput out(fd);
        out.put("$timescale 1 ms $end\n$scope module zoksim $end\n");
        std::vector<std::string> ids;
        for (std::size_t i = 0; i < names_.size(); ++i) {
            const TraceFormat& f = formats_[i];
            const char* type = f.kind == TraceFormat::Wire   ? "wire"
                               : f.kind == TraceFormat::Real ? "real"
                                                             : "integer";
            out.put(std::string("$var ") + type + " " + std::to_string(f.size) + " " +
                    identifier(i) + " " + signalName(names_[i]) + " $end\n");
        }
        out.put("$upscope $end\n$enddefinitions $end\n");
        if (!dumpvars_.empty()) {
            out.put(dumpvars_);
            // What was not traced yet at the first time is unknown there.
            for (std::size_t i = firstColumns_; i < names_.size(); ++i)
                if (formats_[i].kind != TraceFormat::Real)
                    out.put(unknownValue(formats_[i], identifier(i)) + "\n");
            out.put("$end\n");
        }
        // The later changes follow the closed opening block, in the order `dumpPending` spooled
        // them.
        if (vcd_) {
            const int error = vcd_->readBack([&](std::string_view piece) {
                out.put(piece);
                return 0;
            });
            if (error != 0) return error;
        }
        return out.flush();
    });
}

} // namespace zok::cli
