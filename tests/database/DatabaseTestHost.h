#pragma once
// The main frame's part for the tests of the database layer: the shared connection on the data
// source "Tavolen3Data" registered for a file, the options' date format and labels, the main INI,
// and a record of every message box shown.
#include <string>
#include <vector>

#include "core/Constants.h"
#include "database/DatabaseHost.h"
#include "platform/data/Afxdb.h"
#include "platform/ui/AfxConst.h"
#include "platform/ui/UiHooks.h"

class DatabaseTestHost : public CDatabaseHost {
public:
    DatabaseTestHost(const std::string& path, const std::string& iniPath) : m_iniPath(iniPath.c_str())
    {
        std::string attributes = std::string("DSN=") + ACTIVE_DSN_NAME + ";DBQ=" + path + ";Description=Ambrix Database";
        SQLConfigDataSource(nullptr, ODBC_ADD_DSN, "Microsoft Access Driver (*.mdb)", attributes.c_str());
        CDatabaseHost::Set(this);
        tav::ui::SetMessageBoxHook([this](const tav::ui::MessageBoxRequest& box) {
            messages.push_back(box.text.str());
            return IDOK;
        });
    }
    ~DatabaseTestHost() override
    {
        tav::ui::SetMessageBoxHook(nullptr);
        CDatabaseHost::Set(nullptr);
    }

    CDatabase* GetDatabase() override
    {
        if (!db.IsOpen()) db.Open(ACTIVE_DSN_NAME, FALSE, FALSE, "ODBC;", TRUE);
        return &db;
    }
    int CloseDatabase() override
    {
        db.Close();
        return 1;
    }
    CString FormatDate(const CTime& time) override { return time.Format("%d.%m.%Y"); }
    CString GetCustomName(int number) override { return labels[number - 1]; }
    CString GetIniPath() override { return m_iniPath; }

    CDatabase db;
    CString labels[4] = {"BADGE", "SHIFT", "DEPT", "TRADE"};
    std::vector<std::string> messages;

private:
    CString m_iniPath;
};
