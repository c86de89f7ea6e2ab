// Found first by every library outside platform/: the database engine is reached through platform/data.
#error "Only platform/ includes <sqlite3.h>; use platform/data"
