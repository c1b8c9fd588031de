#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ScriptItem.h"
#include "cli/SpoolFile.h"

namespace zok::cli {

// What the outputs of a finished trace are made of: the rows written to spool files as the
// run went, and the headers that only the end knows (the columns, the dump's first values).
class TraceOutput {
public:
    // Each writes its file whole or not at all; "" on success, else the line for stderr.
    std::string writeCsv(const std::string& path) const;
    std::string writeVcd(const std::string& path) const;

    // The traced items in the order traced, and whether each is a bit.
    const std::vector<std::string>& names() const noexcept { return names_; }
    bool isBit(std::size_t item) const {
        return formats_[item].kind == TraceFormat::Wire && formats_[item].size == 1;
    }
    // Hands every change of an item's value (as the first record of each item) to PUT, in
    // the order recorded; only when the trace was spooled for a diagram. Returns 0 or an errno.
    int readChanges(const std::function<void(std::size_t item, std::uint32_t timeMs, double value,
                                             std::string_view text)>& put) const;

private:
    friend class Trace;
    std::vector<std::string> names_;
    std::vector<TraceFormat> formats_;
    std::unique_ptr<SpoolFile> csv_;
    std::unique_ptr<SpoolFile> vcd_;
    std::unique_ptr<SpoolFile> changes_; // "ITEM TIME VALUE TEXT" per change, for a diagram
    std::string dumpvars_; // the first time's line and values, before the x of later columns
    std::size_t firstColumns_ = 0;
};

// The values of the traced items over time: one record when an item is added and one after
// every pass, each stamped with the tick count in ms. Rows go to the outputs' spool files as
// they are made, so a long run holds no more than one record.
class Trace {
public:
    // The outputs to be written from this trace (empty: not wanted); before the first record.
    void spoolFor(const std::string& csvPath, const std::string& vcdPath);
    // The changes of the values are kept too, for a diagram written to DIAGRAMPATH.
    void spoolChangesFor(const std::string& diagramPath);

    // Adds the item unless one of the same text is traced already.
    void add(std::unique_ptr<ScriptItem> item);
    bool active() const noexcept { return !columns_.empty(); }
    // Reads every item once. Raises ScriptError when an item cannot be read.
    void record(std::uint32_t timeMs);

    // Ends the trace. The CSV: a header `time_ms,ITEM,...`, then one row per record with the
    // values as `print` prints them; an item traced later is empty in the rows before it. The
    // value change dump (IEEE 1364) in ms: records of one time collapse to the last, and it
    // ends with the last recorded time.
    TraceOutput finish();

private:
    struct Column {
        std::unique_ptr<ScriptItem> item;
        TraceFormat format;
        std::string id;                     // the dump's identifier
        std::optional<std::string> written; // what the dump last holds for it
        std::optional<std::string> changed; // the value the changes last hold for it
        ItemSample last;                    // and as it was read
    };
    // Writes the pending time's values into the dump.
    void dumpPending();

    std::vector<Column> columns_;
    std::vector<ItemSample> row_; // reused for every record
    TraceOutput out_;
    // The dump's last record, not yet written: a record of the same time (or earlier, after
    // the clock was set back) replaces it.
    std::vector<ItemSample> pending_;
    std::uint32_t pendingTime_ = 0;
    bool hasPending_ = false;
    std::uint32_t dumpedTime_ = 0; // the time of the dump's last `#TIME` line
    std::string line_;             // reused for every row
};

} // namespace zok::cli
