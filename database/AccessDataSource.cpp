/*
 * Builds the attribute list for the ODBC installer and asks it to add the data source.
 */
#include "database/AccessDataSource.h"

#include <algorithm>
#include <string>

#include "platform/data/Afxdb.h"

BOOL RegisterAccessDataSource(const CString& dsn, const CString& path, const CString& description)
{
    // "/data/a.mdb" gives "/data"; without a slash ReverseFind returns -1, which is raised to 0
    // and gives an empty folder.
    const CString folder = path.Left(std::max(path.ReverseFind('/'), 0));
    std::string attributes;
    for (const CString& item : {"DSN=" + dsn, "DBQ=" + path, "Description=" + description,
                                CString("FileType=Microsoft Access"), "DataDirectory=" + folder, CString("MaxScanRows=20")})
        attributes += item.str() + '\0';
    // The list must end with two NULs: the last item brings one and c_str() adds the other.
    return SQLConfigDataSource(nullptr, ODBC_ADD_DSN, "Microsoft Access Driver (*.mdb)", attributes.c_str());
}
