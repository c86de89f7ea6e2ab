#pragma once
// The engine's targets outside databases: SELECT ... INTO [name] IN 'folder' 'Text;' writes a CSV file
// of that name into the folder, SELECT ... INTO [sheet] IN 'workbook' 'Excel 8.0;' a sheet into an .xls
// workbook (made when missing). A file appears whole under its name or not at all: it is written
// into "<name>.export-work" beside it first and then renamed.
#include <string>

#include "platform/base/String.h"

struct CEngineResult;

class CExternalTable {
public:
    // Writes the result's rows (its declared types choose texts, numbers and dates) and gives their
    // number. Throws CEngineError, worded as the Access driver words it.
    static int Export(const std::string& isam, const CString& path, const std::string& name, const CEngineResult& result);

    // The CSV text of a result: a line of the column names, then one line per row, each ended by CRLF.
    static std::string CsvText(const CEngineResult& result);
};
