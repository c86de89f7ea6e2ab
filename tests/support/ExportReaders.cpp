/*
 * Each reader passes a small script and the exported file's path to Python(), which runs them
 * through the shell and returns the printed text for a test to compare.
 */
#include "tests/support/ExportReaders.h"

#include "tests/support/Files.h"

namespace tav::test {
std::string Python(const std::string& script, const std::string& path)
{
    // Script and path are each quoted as one shell word, so their quotes, blanks and line breaks
    // reach Python unchanged. With 2>&1 a traceback lands in the returned text, so a failing
    // script shows its reason.
    const std::string command = "/usr/bin/python3 -c " + ShellWord(script) + " " + ShellWord(path) + " 2>&1";
    return Shell(command);
}

std::string CsvRows(const std::string& path)
{
    return Python("import csv,sys\n"
                  "for row in csv.reader(open(sys.argv[1], newline=\"\", encoding=\"utf-8\")): print(\"|\".join(row))",
                  path);
}

std::string SheetRows(const std::string& path)
{
    // Boolean and error cells also print as E:, like empty ones. %g keeps six significant digits,
    // so 1234567 gives N:1.23457e+06.
    return Python("import sys,xlrd\n"
                  "book = xlrd.open_workbook(sys.argv[1])\n"
                  "for sheet in book.sheets():\n"
                  "  print(\"[\" + sheet.name + \"]\")\n"
                  "  for r in range(sheet.nrows):\n"
                  "    cells = []\n"
                  "    for cell in sheet.row(r):\n"
                  "      if cell.ctype == xlrd.XL_CELL_DATE: cells.append(\"D:%04d-%02d-%02d %02d:%02d:%02d\" % xlrd.xldate_as_tuple(cell.value, book.datemode))\n"
                  "      elif cell.ctype == xlrd.XL_CELL_NUMBER: cells.append(\"N:%g\" % cell.value)\n"
                  "      elif cell.ctype == xlrd.XL_CELL_TEXT: cells.append(\"T:\" + cell.value)\n"
                  "      else: cells.append(\"E:\")\n"
                  "    print(\"|\".join(cells))",
                  path);
}

std::string OfficeSheets(const std::string& path)
{
    // The fresh profile directory keeps the user's own LibreOffice settings out of the result.
    // Each sheet becomes its own file, and its name is cut from the file name: book-Data.csv from
    // book.xls gives [Data]. Sheets come sorted by file name, not in workbook order.
    return Python("import csv,glob,os,subprocess,sys,tempfile\n"
                  "out = tempfile.mkdtemp()\n"
                  "subprocess.run([\"soffice\", \"-env:UserInstallation=file://\" + out + \"/profile\", \"--headless\",\n"
                  "  \"--convert-to\", \"csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1\",\n"
                  "  \"--outdir\", out, sys.argv[1]], capture_output=True, timeout=300)\n"
                  "base = os.path.splitext(os.path.basename(sys.argv[1]))[0]\n"
                  "for f in sorted(glob.glob(os.path.join(out, base + \"-*.csv\"))):\n"
                  "  print(\"[\" + os.path.basename(f)[len(base) + 1:-4] + \"]\")\n"
                  "  for row in csv.reader(open(f, newline=\"\", encoding=\"utf-8\")): print(\"|\".join(row))\n"
                  "subprocess.run([\"rm\", \"-rf\", out])",
                  path);
}
}  // namespace tav::test
