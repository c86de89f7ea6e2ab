#pragma once
// An ADOX catalog: creates a new Jet file and lists the tables of one, with their types.
#include <vector>

#include "platform/base/String.h"
#include "platform/data/ComError.h"

class CAdoxCatalog {
public:
    struct Table {
        CString name;
        CString type;  // "TABLE" for user tables, "SYSTEM TABLE" for the engine's own
    };

    // Makes an empty database file at the connect string's Data Source; refuses an existing file.
    static void Create(const CString& connect);
    // The tables of the file the connect string names, in name order.
    static std::vector<Table> Tables(const CString& connect);
};
