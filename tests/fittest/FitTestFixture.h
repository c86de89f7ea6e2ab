#pragma once
// A main frame for the fit-test dialogs' tests: a copy of the template database (four standard
// protocols), the shared connection opened on demand, the current records, the four managers, the
// global options, and, when a test starts the simulator, an older instrument on a serial port.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "core/FitTestOptions.h"
#include "database/FitTestDataManager.h"
#include "database/PeopleDataManager.h"
#include "database/ProtocolDataManager.h"
#include "database/RespDataManager.h"
#include "dbutils/DbSearch.h"
#include "fittest/FitTestHost.h"
#include "instrument/AmbrixSerialLink.h"
#include "instrument/AmbrixState.h"
#include "instrument/DailyCheckLimits.h"
#include "instrument/InstrumentControl.h"
#include "instrument/NetLink.h"
#include "platform/base/Profile.h"
#include "platform/data/Afxdb.h"
#include "platform/io/IoTiming.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/ComboBox.h"
#include "sim/AmbrixSimulator.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitFor.h"

// Once the modal dialog's control shows the text, presses the keys in the dialog as a user would
// (Qt key codes; 0 is the close box). Runs while a script step waits.
class KeyPresser {
public:
    KeyPresser(UINT id, const CString& text, std::vector<int> keys) : m_id(id), m_text(text), m_keys(std::move(keys))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(5);
    }
    // The keys have been pressed.
    bool Done() const { return m_done; }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* control = modal ? modal->findChild<QWidget*>(QString::number(m_id)) : nullptr;
        CWnd* wnd = control ? CWnd::FromHandle(control) : nullptr;
        CString text;
        if (wnd) wnd->GetWindowText(text);
        if (m_done || !wnd || text != m_text) return;
        m_done = true;
        for (int key : m_keys) {
            if (key == 0) {
                modal->close();
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(modal, &press);
        }
    }

    UINT m_id;
    CString m_text;
    std::vector<int> m_keys;
    bool m_done = false;
    QTimer m_timer;
};

// The person step's controls (template 14) and the record picker's (template 47) that it opens.
namespace person_step {
enum {
    kDialog = 14, kList = 573, kLastName = 591, kFirstName = 559, kId = 560, kCompany = 561, kNote = 572,
    kNew = 93, kDelete = 95, kDuplicate = 97, kSearch = 99, kNext = 160, kExit = 1123,
    kSearchDialog = 47, kSearchText = 837, kSearchColumn = 838, kSearchValues = 656, kSearchOk = 1122, kSearchCancel = 1123,
};

// The entries the dialog's person list holds, in its order.
inline std::vector<CString> ListEntries(CDialog& dialog)
{
    std::vector<CString> entries;
    auto* list = static_cast<CComboBox*>(dialog.GetDlgItem(kList));
    for (int i = 0; i < list->GetCount(); ++i) list->GetLBText(i, entries.emplace_back());
    return entries;
}
}  // namespace person_step

// The recording frame with an older instrument on COM3 when a test starts one, the printing that
// reads what the report would print, and the record picker of the database utilities.
class TestFitTestHost : public RecordingHost, public CNetLink {
public:
    TestFitTestHost(std::string dbPath, CString iniPath) : RecordingHost(std::move(dbPath), iniPath)
    {
        m_pNetLink = this;
        m_pAmbrixState = &m_state;
        m_pDailyLimits = &m_dailyLimits;
        m_nLinkType = 0;
    }

    std::shared_ptr<CInstrumentControl> GetInstrument() override
    {
        if (!m_bInstrumentPresent) return nullptr;
        if (!m_pInstrument) {
            m_pLink = std::make_unique<CAmbrixSerialLink>(m_iniPath);
            if (!m_pLink->ConnectPort("COM3")) return nullptr;
            m_pInstrument = std::make_shared<CInstrumentControl>(m_pLink.get(), &m_state, this);
            m_pInstrument->EnterRemoteMode();
        }
        m_pInstrument->StopDataStream();
        m_pInstrument->IdentifyModel();
        return m_pInstrument;
    }
    // What the report would print: the overall fit factor and pass flag of each row its query reads.
    void PrintFitTestReport(int nCopies) override
    {
        std::string printed = "report x" + std::to_string(nCopies) + " of";
        CRecordset set(GetDatabase());
        set.Open(CRecordset::snapshot, m_strReportSql, CRecordset::none);
        for (; !set.IsEOF(); set.MoveNext()) {
            CString overall, passed;
            set.GetFieldValue("OVERALLFF", overall);
            set.GetFieldValue("OVERALLPAS", passed);
            printed += " " + overall.str() + " " + passed.str();
        }
        set.Close();
        CloseDatabase();
        m_printed.push_back(printed);
    }
    BOOL SearchRecord(const CString& table, CString& key) override { return CDbSearch::PickRecord(table, key); }

    BOOL m_bInstrumentPresent = FALSE;
    CDailyCheckLimits m_dailyLimits{nullptr};
    // Runs while a command to a newer instrument waits for its reply (where the frame dispatches the
    // waiting window messages).
    std::function<void()> m_onWait;
    CAmbrixState m_state;
    std::unique_ptr<CAmbrixSerialLink> m_pLink;

protected:
    void OnWaitForReply() override
    {
        // A copy: the hook may replace itself.
        if (const std::function<void()> hook = m_onWait) hook();
    }
};

class FitTestFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy_file(std::filesystem::path(TAVOLEN_SOURCE_DIR) / "share" / "Tavolen3Data.mdb",
                                   m_folder.File("Tavolen3Data.mdb"));
        m_host.CreateDataObjects();
    }
    void TearDown() override
    {
        m_host.CloseDatabase();
        m_host.m_pInstrument.reset();
        m_host.m_pLink.reset();
        m_sim.reset();
        tav::io::SetTimeScale(1.0);
        ::unsetenv("TAVOLEN_COM_DIR");
    }

    // An older instrument (6415) on COM3 of a folder of its own. Its replies get the links' full
    // time-outs, however loaded the machine.
    sim::AmbrixSimulator& StartInstrument()
    {
        const std::string ports = m_folder.File("ports");
        std::filesystem::create_directories(ports);
        ::setenv("TAVOLEN_COM_DIR", ports.c_str(), 1);
        sim::SimOptions options;
        options.model = 6415;
        options.comPort = 3;
        options.streamIntervalMs = 20;
        options.noisePercent = 0;
        m_sim = std::make_unique<sim::AmbrixSimulator>(options);
        EXPECT_TRUE(m_sim->Start()) << m_sim->Error();
        m_host.m_bInstrumentPresent = TRUE;
        return *m_sim;
    }

    // A protocol of the first `count` default exercises, one of them excluded, with the default
    // timing of a new protocol and a retest period of 12 months.
    void AddProtocol(const char* name, int count, int excluded)
    {
        TY_PROTOCOL protocol;
        protocol.PROTOCOL = name;
        for (int i = 0; i < count; ++i) {
            protocol.EXERCISE[i] = DEFAULT_EXERCISE_NAMES[i];
            protocol.MASKSAMP[i] = 40;
            protocol.MASKSMPN[i] = 50;
        }
        protocol.EXCLUDE[excluded] = TRUE;
        protocol.PERIOD = 12;
        protocol.AMBPURGE = 4;
        protocol.AMBSAMPLE = 5;
        protocol.MASKPURGE = 11;
        protocol.AMBPURGEN = 6;
        protocol.AMBSAMPLEN = 15;
        protocol.MASKPURGEN = 15;
        ASSERT_TRUE(m_host.m_pProtocolMgr->AddNewEntry(&protocol));
    }

    std::string Ini(const char* section, const char* key)
    {
        char text[256] = {};
        GetPrivateProfileString(section, key, "", text, sizeof text, m_host.m_iniPath);
        return text;
    }

    // The values of one column of a table, in the order of the query.
    std::vector<std::string> Column(const std::string& sql)
    {
        std::vector<std::string> values;
        CRecordset set(m_host.GetDatabase());
        set.Open(CRecordset::snapshot, sql.c_str(), CRecordset::none);
        for (; !set.IsEOF(); set.MoveNext()) {
            CString value;
            set.GetFieldValue(static_cast<short>(0), value);
            values.push_back(value.str());
        }
        set.Close();
        m_host.CloseDatabase();
        return values;
    }

    // Where a test's picture of a dialog goes: $TAVOLEN_SNAPSHOT_DIR when set (to look at it), else the
    // test's folder.
    CString Shot(const char* name) const
    {
        const char* dir = std::getenv("TAVOLEN_SNAPSHOT_DIR");
        return dir ? (std::string(dir) + "/" + name).c_str() : m_folder.File(name).c_str();
    }

    static void ExpectDone(const tav::testing::UiDriver& driver)
    {
        EXPECT_TRUE(driver.Failures().empty());
        EXPECT_EQ(driver.Unused(), std::vector<std::string>{});
    }

    TempFolder m_folder;
    TestFitTestHost m_host{m_folder.File("Tavolen3Data.mdb"), m_folder.File("Tavolen.ini").c_str()};
    std::unique_ptr<sim::AmbrixSimulator> m_sim;
};
