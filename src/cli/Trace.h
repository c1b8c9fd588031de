#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/ScriptItem.h"

namespace zok::cli {

// The values of the traced items over time: one record when an item is added and one after
// every pass, each stamped with the tick count in ms.
class Trace {
public:
    // Adds the item unless one of the same text is traced already.
    void add(std::unique_ptr<ScriptItem> item);
    bool active() const noexcept { return !columns_.empty(); }
    // Reads every item once. Raises ScriptError when an item cannot be read.
    void record(std::uint32_t timeMs);

    // A header `time_ms,ITEM,...`, then one row per record with the values as `print`
    // prints them; an item traced later is empty in the rows before it.
    std::string csv() const;
    // A value change dump (IEEE 1364) in ms; records of one time collapse to the last.
    std::string vcd() const;

private:
    struct Column {
        std::unique_ptr<ScriptItem> item;
        TraceFormat format;
    };
    struct Record {
        std::uint32_t time;
        std::size_t first; // into samples_, one per column that existed then
        std::size_t count;
    };
    std::vector<Column> columns_;
    std::vector<Record> records_;
    std::vector<ItemSample> samples_;
};

} // namespace zok::cli
