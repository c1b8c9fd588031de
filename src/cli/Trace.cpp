#include "cli/Trace.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace zok::cli {

void Trace::add(std::unique_ptr<ScriptItem> item) {
    for (const Column& c : columns_)
        if (c.item->text() == item->text()) return;
    const TraceFormat format = item->traceFormat();
    columns_.push_back(Column{std::move(item), format});
}

void Trace::record(std::uint32_t timeMs) {
    // Read all before storing any, so that an item that cannot be read leaves no half record.
    std::vector<ItemSample> row;
    row.reserve(columns_.size());
    for (Column& c : columns_)
        row.push_back(c.item->sample());
    records_.push_back(Record{timeMs, samples_.size(), row.size()});
    samples_.insert(samples_.end(), row.begin(), row.end());
}

std::string Trace::csv() const {
    std::string out = "time_ms";
    for (const Column& c : columns_)
        out += "," + c.item->text();
    out += "\n";
    for (const Record& r : records_) {
        out += std::to_string(r.time);
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            out += ",";
            if (i < r.count) out += columns_[i].item->format(samples_[r.first + i]);
        }
        out += "\n";
    }
    return out;
}

namespace {

// Short identifiers from the printable characters, as dump writers use them.
std::string identifier(std::size_t index) {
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
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '.';
        if (!keep) c = '_';
    }
    return name;
}

std::string binary(std::uint64_t v) {
    std::string digits;
    do {
        digits += static_cast<char>('0' + (v & 1));
        v >>= 1;
    } while (v != 0);
    return {digits.rbegin(), digits.rend()};
}

std::string dumpValue(const TraceFormat& f, const ItemSample& s, const std::string& id) {
    if (f.kind == TraceFormat::Real) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "r%.9g ", s.real);
        return buffer + id;
    }
    const std::uint64_t mask = f.size >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << f.size) - 1;
    const std::uint64_t bits = static_cast<std::uint64_t>(s.integer) & mask;
    if (f.kind == TraceFormat::Wire && f.size == 1) return std::to_string(bits) + id;
    return "b" + binary(bits) + " " + id;
}

std::string unknownValue(const TraceFormat& f, const std::string& id) {
    if (f.kind == TraceFormat::Wire && f.size == 1) return "x" + id;
    return "bx " + id;
}

} // namespace

std::string Trace::vcd() const {
    std::string out = "$timescale 1 ms $end\n$scope module zoksim $end\n";
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const TraceFormat& f = columns_[i].format;
        ids.push_back(identifier(i));
        const char* type = f.kind == TraceFormat::Wire   ? "wire"
                           : f.kind == TraceFormat::Real ? "real"
                                                         : "integer";
        out += std::string("$var ") + type + " " + std::to_string(f.size) + " " + ids.back() + " " +
               signalName(columns_[i].item->text()) + " $end\n";
    }
    out += "$upscope $end\n$enddefinitions $end\n";

    // What was last written per signal; nothing yet for a signal not traced so far.
    std::vector<std::optional<std::string>> written(columns_.size());
    bool first = true;
    for (std::size_t r = 0; r < records_.size();) {
        // Records of one time collapse to the last; a clock set back joins the latest time,
        // since a dump's times never decrease.
        const std::uint32_t time = records_[r].time;
        std::size_t last = r;
        while (last + 1 < records_.size() && records_[last + 1].time <= time)
            ++last;
        const Record& rec = records_[last];
        std::string changes;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            std::string value;
            if (i < rec.count)
                value = dumpValue(columns_[i].format, samples_[rec.first + i], ids[i]);
            else if (first && columns_[i].format.kind != TraceFormat::Real)
                value = unknownValue(columns_[i].format, ids[i]);
            else
                continue;
            if (written[i] == value) continue;
            written[i] = value;
            changes += value + "\n";
        }
        if (first)
            out += "#" + std::to_string(time) + "\n$dumpvars\n" + changes + "$end\n";
        else if (!changes.empty())
            out += "#" + std::to_string(time) + "\n" + changes;
        first = false;
        r = last + 1;
    }
    return out;
}

} // namespace zok::cli
