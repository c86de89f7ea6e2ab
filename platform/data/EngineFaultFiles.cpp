/*
 * Wraps SQLite's default file layer so that an armed fault point can make a write, truncate, sync
 * or delete fail before it reaches the real file. UseFaultPointFiles registers the wrapper as the
 * default; from then on Open pairs each engine file with the real one and hands SQLite kMethods.
 * The four changing operations ask Fault first, while reads, locks and shared memory calls go
 * straight to the real file's methods. Connections opened before the registration keep the layer
 * they were opened with.
 */
#include "platform/data/EngineFaultFiles.h"

#include <sqlite3.h>

#include <cerrno>
#include <mutex>

#include "platform/base/FaultPoint.h"

namespace {

sqlite3_vfs* g_real = nullptr;

// Our file: the engine's own file follows it in the same allocation.
struct File {
    // Must stay the first member: SQLite knows only a sqlite3_file pointer, which is cast back to
    // File.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<File*>(file)->real;
}

// The engine's code for a fault of the armed point, or SQLITE_OK.
int Fault(int failed)
{
    const int error = PassFaultPoint();
    // A full disk has its own code whatever the operation: ENOSPC during a sync gives SQLITE_FULL,
    // while EIO there gives SQLITE_IOERR_FSYNC.
    return error == 0 ? SQLITE_OK : error == ENOSPC ? SQLITE_FULL : failed;
}

int Close(sqlite3_file* f)
{
    return Real(f)->pMethods->xClose(Real(f));
}
int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset)
{
    return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    const int fault = Fault(SQLITE_IOERR_WRITE);
    return fault != SQLITE_OK ? fault : Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size)
{
    const int fault = Fault(SQLITE_IOERR_TRUNCATE);
    return fault != SQLITE_OK ? fault : Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags)
{
    const int fault = Fault(SQLITE_IOERR_FSYNC);
    return fault != SQLITE_OK ? fault : Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level)
{
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level)
{
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out)
{
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg)
{
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f)
{
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f)
{
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f)
{
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
// No mapping: every write of a page goes through Write.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out)
{
    *out = nullptr;
    // Success with a null pointer tells SQLite that no mapped page is available, so it reads
    // through Read instead.
    return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*)
{
    return SQLITE_OK;
}

const sqlite3_io_methods kMethods = {3,        Close,    Read,       Write,    Truncate,          Sync,
                                     FileSize, Lock,     Unlock,     CheckReservedLock, FileControl, SectorSize,
                                     DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    File* ours = reinterpret_cast<File*>(file);
    // The real file begins right behind ours; szOsFile, set at registration, makes SQLite allocate
    // room for both.
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    const int rc = g_real->xOpen(g_real, name, ours->real, flags, outFlags);
    // The engine closes only a file that has methods.
    ours->base.pMethods = ours->real->pMethods ? &kMethods : nullptr;
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncFolder)
{
    const int fault = Fault(SQLITE_IOERR_DELETE);
    return fault != SQLITE_OK ? fault : g_real->xDelete(g_real, name, syncFolder);
}

}  // namespace

void UseFaultPointFiles()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static sqlite3_vfs vfs;
        g_real = sqlite3_vfs_find(nullptr);
        // The copy keeps the real layer's functions for whatever is not replaced below.
        vfs = *g_real;
        vfs.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
        vfs.zName = "tavolen-fault-points";
        vfs.pAppData = nullptr;
        vfs.xOpen = Open;
        vfs.xDelete = Delete;
        // The 1 makes this layer the default. The real one has to be looked up before this, or
        // g_real would be the wrapper and Open would call itself. SQLite keeps the pointer, hence
        // the static object.
        sqlite3_vfs_register(&vfs, 1);
    });
}
