#pragma once
// The benchmarks' stand-in for the main frame: the shared connection to the benchmark database (or
// another file), opened on demand, and the current records. A message box means an operation failed: the run stops.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "bench/BenchDatabase.h"
#include "database/DataManagerHost.h"
#include "database/FitTestRecord.h"
#include "database/PersonRecord.h"
#include "platform/data/Afxdb.h"
#include "platform/ui/UiHooks.h"

namespace tav::bench {

class BenchHost : public CDataManagerHost {
public:
    explicit BenchHost(std::string path = DatabasePath()) : m_path(std::move(path))
    {
        CDatabaseHost::Set(this);
        tav::ui::SetMessageBoxHook([](const tav::ui::MessageBoxRequest& box) -> int {
            std::fprintf(stderr, "unexpected message box: %s\n", box.text.c_str());
            std::abort();
        });
    }
    ~BenchHost() override
    {
        tav::ui::SetMessageBoxHook(nullptr);
        CDatabaseHost::Set(nullptr);
    }

    CDatabase* GetDatabase() override
    {
        if (!m_db.IsOpen()) m_db.OpenEx(("DBQ=" + m_path).c_str());
        return &m_db;
    }
    int CloseDatabase() override
    {
        m_db.Close();
        return 1;
    }
    CString FormatDate(const CTime& time) override { return time.Format("%m/%d/%Y"); }
    CTime ParseDate(const CString& text) override
    {
        int month = 0, day = 0, year = 0;
        if (std::sscanf(text.c_str(), "%d/%d/%d", &month, &day, &year) != 3) return CTime();
        return CTime(year, month, day, 0, 0, 0);
    }
    CString GetCustomName(int) override { return ""; }
    CString GetIniPath() override { return (Folder() + "/Tavolen.ini").c_str(); }
    TY_FITTEST* GetCurFitTest() override { return &m_fitTest; }
    TY_PERSON* GetCurPerson() override { return &m_person; }
    TY_RESPIRATOR* GetCurRespirator() override { return nullptr; }
    TY_PROTOCOL* GetCurProtocol() override { return nullptr; }
    int GetMode() override { return 1; }
    BOOL IsAccessoryAttached() override { return FALSE; }

    std::string m_path;
    CDatabase m_db;
    TY_FITTEST m_fitTest;
    TY_PERSON m_person;
};

}  // namespace tav::bench
