#pragma once
// The data managers' tests: a real database file with the six tables under the recording frame, and
// every message box recorded and answered OK.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/Afxdb.h"
#include "platform/ui/AfxConst.h"
#include "platform/ui/UiHooks.h"
#include "tests/database/SchemaFile.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TempFolder.h"

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateSchemaFile(m_folder.File("Tavolen3Data.mdb"));
        tav::ui::SetMessageBoxHook([this](const tav::ui::MessageBoxRequest& box) {
            m_boxes.push_back(box.text);
            m_captions.push_back(box.caption);
            return IDOK;
        });
    }
    void TearDown() override
    {
        tav::ui::SetMessageBoxHook(nullptr);
        EXPECT_FALSE(m_host.m_db.IsOpen()) << "an operation left the shared connection open";
    }

    // Runs SQL on a connection of its own, as another program would.
    void Execute(const CString& sql)
    {
        CDatabase db;
        db.OpenEx(("DBQ=" + m_host.m_dbPath).c_str());
        db.ExecuteSQL(sql);
    }
    long Count(const CString& sql)
    {
        CDatabase db;
        db.OpenEx(("DBQ=" + m_host.m_dbPath).c_str());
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
    RecordingHost m_host{m_folder.File("Tavolen3Data.mdb"), m_folder.File("Tavolen.ini").c_str()};
    std::vector<CString> m_boxes;
    std::vector<CString> m_captions;
};
