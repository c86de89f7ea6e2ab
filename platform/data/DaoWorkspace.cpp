/*
 * Checks, repairs, copies and replaces whole database files through the engine's static functions,
 * turning failures into CDaoException. Repair and replacement first resolve a symbolic link, so
 * that the real file is the one changed. Repair runs under an exclusive lock, writes its result to
 * a work file and swaps it in as its last change to the disk.
 */
#include "platform/data/DaoWorkspace.h"

#include <filesystem>

#include "platform/data/DaoGuard.h"
#include "platform/data/EngineDatabase.h"
#include "platform/data/EngineFileLock.h"

namespace fs = std::filesystem;

namespace {

// "Fit.mdb" is kept as "FitDamaged.mdb" (then "FitDamaged2.mdb"...). The file itself, linked there by
// a repair that was cut short, is used again.
fs::path DamagedName(const fs::path& file)
{
    fs::path name = file;
    for (int n = 1;; ++n) {
        name.replace_filename(file.stem().string() + "Damaged" + (n > 1 ? std::to_string(n) : "") +
                              file.extension().string());
        std::error_code ec;
        if (!fs::exists(name, ec) || fs::equivalent(name, file, ec)) return name;
    }
}

// A link is taken as the file it points to: work on it happens beside that file and replaces that
// file, never the link.
CString Resolved(LPCTSTR name)
{
    std::error_code ec;
    // A missing file is no link either, so its name comes back unchanged.
    if (!fs::is_symlink(fs::path(name), ec)) return name;
    const fs::path target = fs::canonical(fs::path(name), ec);
    return ec ? CString(name) : CString(target.string().c_str());
}

}  // namespace

void CDaoWorkspace::CompactDatabase(LPCTSTR source, LPCTSTR destination, LPCTSTR, int)
{
    DaoGuard([&] { CEngineDatabase::CompactFile(source, destination); });
}

void CDaoWorkspace::CopyDatabase(LPCTSTR source, LPCTSTR destination)
{
    DaoGuard([&] { CEngineDatabase::CopyFile(source, destination); });
}

CDaoRepairReport CDaoWorkspace::RepairDatabase(LPCTSTR link)
{
    const CString resolved = Resolved(link);
    LPCTSTR name = resolved;
    // Held until the function returns, so no other program can write between the check, the
    // salvage and the replacement.
    auto hold = LockDatabase(name);
    return DaoGuard([&] {
        CDaoRepairReport report;
        try {
            CEngineDatabase::CheckFile(name);
            // A sound file ends here with the default report: m_bRepaired FALSE and no rows
            // listed.
            return report;
        } catch (const CEngineError&) {
        }
        // An interrupted repair may have left its work file and journal; both go, so that the
        // salvage starts from nothing.
        const CString work = WorkFileName(name, "repair");
        fs::remove(fs::path(work.str()));
        fs::remove(fs::path(work.str() + "-journal"));
        report.m_rows = CEngineDatabase::SalvageFile(name, work);
        const fs::path kept = DamagedName(fs::path(name));
        // The hard link gives the damaged content a second name before the replacement takes the
        // first one away. When the name already exists, it is this same file, linked by an earlier
        // attempt.
        if (!fs::exists(kept)) fs::create_hard_link(fs::path(name), kept);
        CEngineDatabase::ReplaceFile(work, name);
        report.m_bRepaired = TRUE;
        report.m_strDamagedFile = kept.string().c_str();
        return report;
    });
}

void CDaoWorkspace::CheckDatabase(LPCTSTR name)
{
    DaoGuard([&] { CEngineDatabase::CheckFile(name, true); });
}

void CDaoWorkspace::ReplaceDatabase(LPCTSTR source, LPCTSTR target)
{
    DaoGuard([&] { CEngineDatabase::ReplaceFile(source, Resolved(target)); });
}

std::unique_ptr<CEngineFileLock> CDaoWorkspace::LockDatabase(LPCTSTR name, BOOL workFile)
{
    auto lock = DaoGuard([&] { return CEngineFileLock::Exclusive(name, workFile); });
    // A null lock means the file is in use; other failures have already been thrown by DaoGuard.
    if (!lock) throw new CDaoException(CEngineFileLock::InUseText(name).c_str(), 3045);
    return lock;
}

std::unique_ptr<CEngineFileLock> CDaoWorkspace::HoldForReplacing(LPCTSTR name, CString& refusal)
{
    refusal.Empty();
    std::error_code ec;
    if (!fs::exists(fs::path(name), ec)) return nullptr;
    try {
        return LockDatabase(name);
    } catch (CDaoException* e) {
        refusal = e->m_errorInfo.m_strDescription;
        // The exception was thrown by pointer and ends here, so it must be released once its text
        // is copied.
        e->Delete();
        return nullptr;
    }
}

CString CDaoWorkspace::WorkFileName(LPCTSTR name, LPCTSTR kind)
{
    // Resolving first gives a link and its target the same work file, in the target's folder:
    // "Fit.mdb" with "compact" becomes "Fit.mdb.compact-work".
    return Resolved(name) + "." + kind + "-work";
}

