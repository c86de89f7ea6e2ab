#pragma once
// The engine's targets outside databases: SELECT ... INTO [name] IN 'folder' 'Text;' writes a CSV file
// of that name into the folder, SELECT ... INTO [sheet] IN 'workbook' 'Excel 8.0;' a sheet into an .xls
// workbook (made when missing). A file appears whole under its name or not at all: it is written
// into "<name>.export-work" beside it first and then renamed. The rows are written as they are read,
// so the memory an export takes does not grow with the table; a sheet is refused before any row is
// read when the query has more rows than it holds.
#include <string>

#include "platform/base/String.h"

class CEngineDatabase;

// The ending of an export's work file: "<name>.export-work".
inline constexpr const char kExportWorkSuffix[] = ".export-work";

class CExternalTable {
public:
    // Writes the rows of the engine's query (its declared types choose texts, numbers and dates) and
    // gives their number. A CSV file has a line of the column names, then one line per row, each
    // ended by CRLF. Throws CEngineError, worded as the Access driver words it.
    static int Export(const std::string& isam, const CString& path, const std::string& name, CEngineDatabase& engine,
                      const std::string& select);
};
