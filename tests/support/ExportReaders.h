#pragma once
// Exported files as other programs read them: CSV files through Python's csv module, .xls workbooks
// through xlrd and LibreOffice.
#include <string>

namespace tav::test {
// Each row of a CSV file as csv.reader gives it, its fields between "|", one row a line.
std::string CsvRows(const std::string& path);
// Each sheet of a workbook as xlrd reads it: "[name]", then one line per row, each cell as its type and
// value between "|" (T:text, N:number, D:YYYY-MM-DD HH:MM:SS for a date, E: for an empty cell). A
// workbook that xlrd cannot read gives its error instead.
std::string SheetRows(const std::string& path);
// Each sheet of a workbook as LibreOffice opens it, saved as CSV: "[name]", then one line per row, its
// cells as LibreOffice shows them between "|". Nothing when LibreOffice cannot open it.
std::string OfficeSheets(const std::string& path);
// What the Python script prints, run with the path as its argument.
std::string Python(const std::string& script, const std::string& path);
}  // namespace tav::test
