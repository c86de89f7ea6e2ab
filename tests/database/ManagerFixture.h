#pragma once
// A main frame for the data managers' tests: a real database file with the six tables, the shared
// connection opened on demand, the current records, and every message box recorded and answered OK.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/DataManagerHost.h"
#include "database/FitTestRecord.h"
#include "database/ProtocolRecord.h"
#include "database/RespiratorRecord.h"
#include "platform/data/Afxdb.h"
#include "platform/ui/AfxConst.h"
#include "platform/ui/UiHooks.h"
#include "tests/database/SchemaFile.h"
#include "tests/support/TempFolder.h"

class TestHost : public CDataManagerHost {
public:
    explicit TestHost(std::string path) : m_path(std::move(path)) {}

    CDatabase* GetDatabase() override
    {
        if (!m_db.IsOpen()) m_db.OpenEx(("DBQ=" + m_path).c_str(), m_bReadOnly ? CDatabase::openReadOnly : 0);
        return &m_db;
    }
    int CloseDatabase() override
    {
        m_db.Close();
        return 1;
    }
    TY_FITTEST* GetCurFitTest() override { return &m_fitTest; }
    TY_PERSON* GetCurPerson() override { return &m_person; }
    TY_RESPIRATOR* GetCurRespirator() override { return &m_respirator; }
    TY_PROTOCOL* GetCurProtocol() override { return &m_protocol; }
    int GetMode() override { return m_nMode; }
    BOOL IsAccessoryAttached() override { return m_bAccessory; }
    CString FormatDate(const CTime& time) override
    {
        CString text;
        if (m_bDayFirst) text.Format("%02d/%02d/%4d", time.GetDay(), time.GetMonth(), time.GetYear());
        else text.Format("%02d/%02d/%4d", time.GetMonth(), time.GetDay(), time.GetYear());
        return text;
    }
    CTime ParseDate(const CString& text) override
    {
        int a = 0, b = 0, y = 0;
        if (sscanf(text.c_str(), "%d/%d/%d", &a, &b, &y) != 3) return CTime();
        return m_bDayFirst ? CTime(y, b, a, 0, 0, 0) : CTime(y, a, b, 0, 0, 0);
    }
    CString GetCustomName(int number) override { return ""; }
    CString GetIniPath() override { return m_iniPath; }

    std::string m_path;
    CString m_iniPath;
    CDatabase m_db;
    BOOL m_bReadOnly = FALSE;
    int m_nMode = 1;
    BOOL m_bAccessory = FALSE;
    BOOL m_bDayFirst = FALSE;
    TY_FITTEST m_fitTest;
    TY_PERSON m_person;
    TY_RESPIRATOR m_respirator;
    TY_PROTOCOL m_protocol;
};

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateSchemaFile(m_folder.File("Tavolen3Data.mdb"));
        m_host.m_iniPath = m_folder.File("Tavolen.ini").c_str();
        CDatabaseHost::Set(&m_host);
        tav::ui::SetMessageBoxHook([this](const tav::ui::MessageBoxRequest& box) {
            m_boxes.push_back(box.text);
            m_captions.push_back(box.caption);
            return IDOK;
        });
    }
    void TearDown() override
    {
        tav::ui::SetMessageBoxHook(nullptr);
        CDatabaseHost::Set(nullptr);
        EXPECT_FALSE(m_host.m_db.IsOpen()) << "an operation left the shared connection open";
    }

    // Runs SQL on a connection of its own, as another program would.
    void Execute(const CString& sql)
    {
        CDatabase db;
        db.OpenEx(("DBQ=" + m_host.m_path).c_str());
        db.ExecuteSQL(sql);
    }
    long Count(const CString& sql)
    {
        CDatabase db;
        db.OpenEx(("DBQ=" + m_host.m_path).c_str());
        CRecordset set(&db);
        set.Open(CRecordset::snapshot, sql);
        long n = 0;
        for (; !set.IsEOF(); set.MoveNext()) ++n;
        return n;
    }
    // Message boxes shown since the last call.
    std::vector<CString> TakeBoxes()
    {
        std::vector<CString> boxes;
        boxes.swap(m_boxes);
        m_captions.clear();
        return boxes;
    }

    TempFolder m_folder;
    TestHost m_host{m_folder.File("Tavolen3Data.mdb")};
    std::vector<CString> m_boxes;
    std::vector<CString> m_captions;
};
