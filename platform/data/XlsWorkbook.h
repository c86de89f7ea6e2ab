#pragma once
// A workbook of the Excel 97-2003 format (BIFF8 records in a compound file) as the engine's Excel
// export writes it: sheets of texts, numbers and dates. Workbooks that the engine wrote can be read
// back, so that a sheet can be added to them; others are refused.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CXlsWorkbook {
public:
    static constexpr size_t kMaxRows = 65536;
    static constexpr size_t kMaxColumns = 256;
    static constexpr size_t kMaxText = 255;

    enum class Kind { Text, Number, Date, DateTime };
    struct Cell {
        uint16_t row = 0;
        uint16_t column = 0;
        Kind kind = Kind::Text;
        std::string text;   // Text: UTF-8
        double number = 0;  // Number, Date, DateTime: the value (days since 1899-12-30 for dates)
    };
    // A cell as the writer takes it: its text is read, not kept.
    struct CellView {
        uint16_t row = 0;
        uint16_t column = 0;
        Kind kind = Kind::Text;
        std::string_view text;
        double number = 0;
    };
    struct Sheet {
        std::string name;
        std::vector<Cell> cells;  // row by row, each row left to right
    };

    // Reads a workbook that the engine wrote. Throws CEngineError for anything else, worded for the path.
    static CXlsWorkbook Load(const std::string& bytes, const std::string& path);
    // The bytes of the whole workbook.
    std::string Save() const;

    // A sheet name as a workbook takes it: at most 31 characters, none of []:*?/\ (each becomes "_").
    static std::string SheetName(const std::string& name);
    // Compared without regard to case.
    bool HasSheet(const std::string& name) const;
    void AddSheet(Sheet sheet) { m_sheets.push_back(std::move(sheet)); }
    const std::vector<Sheet>& Sheets() const { return m_sheets; }

    // The date as a workbook keeps it: days since 1899-12-30, the time of day as the fraction.
    static double DateSerial(int year, int month, int day, int hour, int minute, int second);

    // The bytes of the workbook with one more sheet, as Save would write them, made piece by piece so
    // that the new sheet's cells are never held together: Begin gives the bytes before its first
    // cell, AppendCell those of each cell (row by row, each row left to right), End those after the
    // last cell and the bytes to be written over earlier ones, each at its offset from the start
    // (the file's header and the sheet's size, known only at the end).
    class Writer {
    public:
        using Patches = std::vector<std::pair<size_t, std::string>>;
        Writer(const CXlsWorkbook& workbook, std::string sheetName);
        std::string Begin();
        void AppendCell(std::string& out, const CellView& cell);
        std::string End(Patches& patches);

    private:
        const CXlsWorkbook& m_workbook;
        std::string m_name;
        size_t m_written = 0;
        size_t m_dimensionsAt = 0;
        uint32_t m_rows = 0;
        uint16_t m_columns = 0;
    };

private:
    std::vector<Sheet> m_sheets;
};
