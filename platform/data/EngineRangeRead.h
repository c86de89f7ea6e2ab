#pragma once
// A read of one file in key ranges, several ranges at once, each thread on a read-only connection of
// its own; the ranges' rows joined in order are the rows of one read of the whole.
#include <functional>
#include <string>
#include <vector>

#include "platform/data/EngineDatabase.h"

class CEngineRangeRead {
public:
    struct Range {
        std::string sql;  // a native query that only reads
        std::vector<CEngineValue> params;
    };
    // Range i's rows, in its query's order, on the thread that reads the range; the fields as the
    // engine holds them, while the call lasts.
    using Take = std::function<void(size_t range, const CEngineFields& row)>;

    // Values of a column at rows spread evenly over the table, in the column's order, each once as
    // the column compares them: borders of ranges of about equal size, the same on every machine. None
    // for a table too small to be worth a split, or while the connection holds the file (a
    // transaction, a statement not ended): readers beside it could wait for a writer that waits for it.
    static std::vector<std::string> Borders(CEngineDatabase& file, const std::string& table, const std::string& column);
    // The ranges of these borders: the rows whose column is NULL, then those below the first border,
    // between two borders (the lower one held), and from the last border on. `select` gives the query
    // of a range from its condition on the column.
    static std::vector<Range> Split(const std::string& column, const std::vector<std::string>& borders,
                                    const std::function<std::string(const std::string& where)>& select);
    // Ranges of about equal spans of the table's row ids (the first open below, the last open above), for
    // a read in no order of the column's values; `select` gives the query of a range from its condition
    // on the row id. None where Borders gives none.
    static std::vector<Range> RowIdRanges(CEngineDatabase& file, const std::string& table,
                                          const std::function<std::string(const std::string& where)>& select);
    // Reads the ranges, as many at once as there are processors; `ended`, when given, is told of each
    // range read whole, on its thread. False when a write was committed to the file meanwhile: the
    // ranges may then hold different states of it. The first error of a range is thrown (CEngineError)
    // once every thread ended; the ranges not begun by then are not read.
    static bool Read(CEngineDatabase& file, const std::vector<Range>& ranges, const Take& take,
                     const std::function<void(size_t range)>& ended = {});

    // The values of a table's column, each stored text once (compared by its bytes; NULL given as an
    // empty text), in no order: the row-id ranges read at once. A write committed to the file meanwhile
    // makes it read the column again as one statement on `file`, as it does where there are no ranges.
    static std::vector<std::string> DistinctValues(CEngineDatabase& file, const std::string& table, const std::string& column);

    // About the least rows a range holds. Tests make it small, so that small tables are split.
    static void SetLeastRowsPerRange(long long rows);
};
