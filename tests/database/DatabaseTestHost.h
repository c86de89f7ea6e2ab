#pragma once
// The frame for the tests of the database layer: the shared connection on the data source
// "Tavolen3Data" registered for a file, dates day first with dots, four custom labels, the main INI,
// and a record of every message box shown.
#include <string>
#include <vector>

#include "core/Constants.h"
#include "platform/ui/AfxConst.h"
#include "platform/ui/UiHooks.h"
#include "tests/support/RecordingHost.h"

class DatabaseTestHost : public RecordingHost {
public:
    DatabaseTestHost(const std::string& path, const std::string& iniPath) : RecordingHost(path, iniPath.c_str())
    {
        std::string attributes = std::string("DSN=") + ACTIVE_DSN_NAME + ";DBQ=" + path + ";Description=Ambrix Database";
        SQLConfigDataSource(nullptr, ODBC_ADD_DSN, "Microsoft Access Driver (*.mdb)", attributes.c_str());
        m_labels[0] = "BADGE";
        m_labels[1] = "SHIFT";
        m_labels[2] = "DEPT";
        m_labels[3] = "TRADE";
        tav::ui::SetMessageBoxHook([this](const tav::ui::MessageBoxRequest& box) {
            messages.push_back(box.text.str());
            return IDOK;
        });
    }
    ~DatabaseTestHost() override { tav::ui::SetMessageBoxHook(nullptr); }

    CDatabase* GetDatabase() override
    {
        if (!m_db.IsOpen()) m_db.Open(ACTIVE_DSN_NAME, FALSE, FALSE, "ODBC;", TRUE);
        return &m_db;
    }
    CString FormatDate(const CTime& time) override { return time.Format("%d.%m.%Y"); }
    CString GetDateFormatText() override { return "dd/mm/yyyy"; }
    CString FormatCalendarDate(int year, int month, int day) override
    {
        CString text;
        text.Format("%02d.%02d.%d", day, month, year);
        return text;
    }

    std::vector<std::string> messages;
};
