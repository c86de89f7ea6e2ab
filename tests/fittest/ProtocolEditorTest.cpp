// The protocol dialog as the table editor, as the wizard's chooser and as the stored-test view.
#include <algorithm>

#include "fittest/ProtocolDlg.h"
#include "tests/fittest/FitTestFixture.h"

namespace {
enum {
    kDialog = 19, kName = 323, kMonths = 324, kEndOnFail = 627, kAlone = 484, kN95 = 286, kViewEdit = 511,
    kNew = 490, kDelete = 514, kSave = 1122, kExit = 1123, kTiming = 20,
};
constexpr UINT kNames[12] = {288, 290, 292, 294, 296, 298, 574, 576, 304, 308, 312, 315};
constexpr UINT kExcludes[12] = {276, 278, 280, 281, 282, 283, 321, 322, 317, 318, 319, 320};

// Leaving the name box counts as a change, so Exit after choosing in the list asks "Discard Changes?".
class ProtocolEditorTest : public FitTestFixture {
protected:
    void UseProtocols(std::initializer_list<const char*> names)
    {
        m_host.GetDatabase()->ExecuteSQL("DELETE * FROM Protocol");
        m_host.CloseDatabase();
        for (const char* name : names) {
            TY_PROTOCOL protocol;
            protocol.PROTOCOL = name;
            protocol.EXERCISE[0] = "NORMAL_BREATHING";
            protocol.EXERCISE[1] = "TALKING";
            protocol.PERIOD = 12;
            ASSERT_TRUE(m_host.m_pProtocolMgr->AddNewEntry(&protocol));
        }
        m_host.m_pProtocolMgr->Initialize();
    }
    CString Run(const CString& preselect = "", BOOL bStoredTest = FALSE)
    {
        CProtocolDlg dialog;
        dialog.SetProtocolName(preselect);
        dialog.m_bViewStoredTest = bStoredTest;
        dialog.DoModal();
        return dialog.GetProtocolName();
    }
    std::vector<std::string> Names() { return Column("SELECT PROTOCOL FROM Protocol ORDER BY PROTOCOL"); }
    // Every column of every row, in name order.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        CRecordset set(m_host.GetDatabase());
        set.Open(CRecordset::snapshot, "SELECT * FROM Protocol ORDER BY PROTOCOL", CRecordset::none);
        for (; !set.IsEOF(); set.MoveNext()) {
            std::string row;
            for (short i = 0; i < set.GetODBCFieldCount(); ++i) {
                CString value;
                set.GetFieldValue(i, value);
                row += value.str() + "|";
            }
            rows.push_back(row);
        }
        set.Close();
        m_host.CloseDatabase();
        return rows;
    }
    // The stored times of a protocol, as a test reads them.
    std::string Times(const char* name)
    {
        TY_PROTOCOL p;
        EXPECT_TRUE(m_host.m_pProtocolMgr->LoadProtocol(name, &p));
        std::string times = std::to_string(p.AMBPURGE) + " " + std::to_string(p.AMBSAMPLE) + " " +
                            std::to_string(p.MASKPURGE) + " " + std::to_string(p.AMBPURGEN) + " " +
                            std::to_string(p.AMBSAMPLEN) + " " + std::to_string(p.MASKPURGEN) + " |";
        for (int i = 0; i < 12; ++i)
            times += " " + std::to_string(p.MASKSAMP[i]) + "/" + std::to_string(p.MASKSMPN[i]);
        return times;
    }
};

constexpr char kOsha[] = "OSHA 29CFR1910.134";
constexpr char kCsa[] = "CSA Z94.4-2002";
}  // namespace

TEST_F(ProtocolEditorTest, ExitWithAnotherSelectionOffersItAsTheDefault)
{
    UseProtocols({"A", "B", "C"});
    tav::testing::UiDriver driver;
    driver.OnMessage("Discard Changes?", IDYES);
    driver.OnMessage("Make Current Protocol the Default Protocol?", IDYES);
    driver.OnDialog(kDialog).Expect(kName, "A").Snapshot(Shot("protocol-editor.png")).Select(kName, "C").Click(kExit);
    EXPECT_EQ(Run(), "C");
    ExpectDone(driver);
    EXPECT_EQ(Ini("FitTestProtocol", "DEFAULT_PROTO_NAME"), "C");
    EXPECT_EQ(Ini("FitTestProtocol", "PROTO_NAME"), "C");
    EXPECT_EQ(driver.Messages()[1].caption.str(), "Change Default Protocol?");
}

TEST_F(ProtocolEditorTest, DeleteShowsTheFollowingProtocolOrTheOneBefore)
{
    UseProtocols({"A", "B", "C"});
    WritePrivateProfileString("FitTestProtocol", "DEFAULT_PROTO_NAME", "A", m_host.m_iniPath);
    tav::testing::UiDriver driver;
    driver.OnMessage("Please Confirm to delete this record", IDYES);
    driver.OnMessage("Please Confirm to delete this record", IDYES);
    driver.OnDialog(kDialog)
        .Select(kName, "B")
        .Click(kDelete)
        .Expect(kName, "C")
        .Click(kDelete)
        .Expect(kName, "A")
        .Click(kExit);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(Names(), std::vector<std::string>{"A"});
}

TEST_F(ProtocolEditorTest, NewProtocolIsStoredWithTheDefaultTimingAndSelected)
{
    UseProtocols({"A"});
    WritePrivateProfileString("FitTestProtocol", "DEFAULT_PROTO_NAME", "A", m_host.m_iniPath);
    tav::testing::UiDriver driver;
    driver.OnMessage("Comma(,) is not allowed in this field.", IDOK);
    driver.OnMessage("Make Current Protocol the Default Protocol?", IDNO);
    driver.OnDialog(kDialog)
        .Click(kNew)
        .Set(kName, "NEW, ONE")
        .Set(kNames[0], "NORMAL_BREATHING")
        .Set(kNames[1], "TALKING")
        .Set(kNames[2], "GRIMACE")
        .Check(kExcludes[2], 1)
        .Set(kMonths, "6")
        .Click(kSave)
        .Expect(kName, "NEW ONE")
        .Click(kExit);
    EXPECT_EQ(Run(), "NEW ONE");
    ExpectDone(driver);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "NEW ONE"}));
    TY_PROTOCOL stored;
    ASSERT_TRUE(m_host.m_pProtocolMgr->LoadProtocol("NEW ONE", &stored));
    EXPECT_EQ(stored.PERIOD, 6);
    EXPECT_TRUE(stored.EXCLUDE[2]);
    EXPECT_EQ(stored.EXERCISE[3].str(), "");
    EXPECT_EQ(stored.MASKSAMP[0], 40);
    EXPECT_EQ(stored.MASKSMPN[11], 50);
    EXPECT_EQ(stored.AMBPURGE, 4);
    EXPECT_EQ(stored.AMBSAMPLE, 5);
    EXPECT_EQ(stored.MASKPURGE, 11);
    EXPECT_EQ(stored.AMBPURGEN, 6);
    EXPECT_EQ(stored.AMBSAMPLEN, 15);
    EXPECT_EQ(stored.MASKPURGEN, 15);
}

TEST_F(ProtocolEditorTest, NamesTooLongOrNotUniqueAreRefusedAndTheTypedValuesStay)
{
    UseProtocols({"A"});
    WritePrivateProfileString("FitTestProtocol", "DEFAULT_PROTO_NAME", "A", m_host.m_iniPath);
    tav::testing::UiDriver driver;
    driver.OnMessage("Protocol name cannot exceed 25 characters", IDOK);
    driver.OnMessage("Select a unique name for the new entry.", IDOK);
    driver.OnMessage("Discard Changes?", IDYES);
    driver.OnDialog(kDialog)
        .Set(kName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ")
        .Click(kSave)
        .Expect(kNames[1], "TALKING")
        .Click(kNew)
        .Set(kName, "A")
        .Set(kNames[0], "X")
        .Click(kSave)
        .Expect(kNames[0], "X")
        .Click(kExit)
        .Click(kExit);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(Names(), std::vector<std::string>{"A"});
}

// Answering No to "Discard Changes?" when another protocol is chosen stores the edits in the first one.
TEST_F(ProtocolEditorTest, SwitchingAfterAnEditSavesItIntoTheFirstProtocol)
{
    UseProtocols({"A", "B"});
    WritePrivateProfileString("FitTestProtocol", "DEFAULT_PROTO_NAME", "A", m_host.m_iniPath);
    tav::testing::UiDriver driver;
    driver.OnMessage("Discard Changes?", IDNO);
    driver.OnMessage("Discard Changes?", IDYES);
    driver.OnMessage("Make Current Protocol the Default Protocol?", IDNO);
    driver.OnDialog(kDialog).Set(kNames[1], "DEEP_BREATHING").Select(kName, "B").Expect(kNames[1], "TALKING").Click(kExit);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(Column("SELECT EXERCISE2 FROM Protocol ORDER BY PROTOCOL"), (std::vector<std::string>{"DEEP_BREATHING", "TALKING"}));
}

TEST_F(ProtocolEditorTest, TheChooserPreselectsAndReturnsTheName)
{
    UseProtocols({"A", "B"});
    m_host.m_nMode = 0;
    tav::testing::UiDriver driver;
    driver.OnMessage("Discard Changes?", IDYES);
    driver.OnDialog(kDialog).Expect(kName, "B").Snapshot(Shot("protocol-chooser.png")).Click(kExit);
    EXPECT_EQ(Run("B"), "B");
    ExpectDone(driver);
    EXPECT_EQ(Ini("FitTestProtocol", "PROTO_NAME"), "B");
}

TEST_F(ProtocolEditorTest, AnEmptyTableStartsANewProtocolInTheEditorAndEndsTheChooser)
{
    UseProtocols({});
    {
        m_host.m_nMode = 0;
        tav::testing::UiDriver driver;
        driver.OnMessage("No records were found in Protocol Table.", IDOK);
        Run();
        ExpectDone(driver);
    }
    m_host.m_nMode = 1;
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog).Set(kName, "FIRST").Set(kNames[0], "NORMAL_BREATHING").Click(kSave).Click(kExit);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(Names(), std::vector<std::string>{"FIRST"});
}

TEST_F(ProtocolEditorTest, TheStoredTestViewShowsTheTestsExercisesReadOnly)
{
    TY_FITTEST& test = m_host.m_fitTest;
    test.PROTOCOL = "GONE";
    test.PERIOD = 24;
    test.Exercise[0].EXERCISE = "STORED_ONE";
    test.Exercise[1].EXERCISE = "STORED_TWO";
    test.Exercise[1].EXCLUDE = TRUE;
    test.Exercise[0].MASKSAMP = 33;
    test.MASKPURGE = 12;
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog)
        .Expect(kName, "GONE")
        .Expect(kNames[0], "STORED_ONE")
        .Expect(kMonths, "24")
        .Expect(kViewEdit, "View")
        .Snapshot(Shot("protocol-stored.png"))
        .Click(kViewEdit)
        .Click(kExit);
    driver.OnDialog(kTiming).Expect(116, "33").Expect(326, "12").Expect(186, "45").Click(kExit);
    EXPECT_EQ(Run("GONE", TRUE), "GONE");
    ExpectDone(driver);
}

// Typing another stored protocol's name over the selected one and pressing Save is refused: no
// other question comes, and every column of both rows stays as it was.
TEST_F(ProtocolEditorTest, ARenameToAStoredNameIsRefusedAndChangesNoRow)
{
    const std::vector<std::string> before = Rows();
    tav::testing::UiDriver driver;
    driver.OnMessage("The name of this protocol is identical to a protocol that is already in the database.", IDOK);
    driver.OnMessage("error saving protocol info", IDOK);
    driver.OnMessage("Discard Changes?", IDYES);
    driver.OnMessage("Make Current Protocol the Default Protocol?", IDNO);
    driver.OnDialog(kDialog).Select(kName, kOsha).Set(kName, kCsa).Click(kSave).Expect(kNames[5], "GRIMACE").Click(kExit);
    Run();
    ExpectDone(driver);
    ASSERT_EQ(driver.Messages().size(), 4u);
    EXPECT_EQ(driver.Messages()[2].caption.str(), "Protocol Information") << "the question of Exit";
    EXPECT_EQ(Rows(), before);
}

// After a refused rename the protocol's own times stay with its edits: putting its name back and
// saving stores them again, not those of the protocol whose name was typed.
TEST_F(ProtocolEditorTest, SavingAfterARefusedRenameKeepsTheProtocolsOwnTimes)
{
    const std::string oshaTimes = Times(kOsha);
    const std::string csaTimes = Times(kCsa);
    ASSERT_NE(oshaTimes, csaTimes);
    tav::testing::UiDriver driver;
    driver.OnMessage("The name of this protocol is identical to a protocol that is already in the database.", IDOK);
    driver.OnMessage("error saving protocol info", IDOK);
    driver.OnMessage("Make Current Protocol the Default Protocol?", IDNO);
    driver.OnDialog(kDialog)
        .Select(kName, kOsha)
        .Set(kName, kCsa)
        .Click(kSave)
        .Set(kName, kOsha)
        .Click(kSave)
        .Expect(kName, kOsha)
        .Click(kExit);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(Times(kOsha), oshaTimes);
    EXPECT_EQ(Times(kCsa), csaTimes);
}

// After a refused rename the protocol selected is still the one being edited: Delete then removes
// that protocol, never the one whose name was typed.
TEST_F(ProtocolEditorTest, DeleteAfterARefusedRenameRemovesTheSelectedProtocol)
{
    const std::string csaTimes = Times(kCsa);
    tav::testing::UiDriver driver;
    driver.OnMessage("The name of this protocol is identical to a protocol that is already in the database.", IDOK);
    driver.OnMessage("error saving protocol info", IDOK);
    driver.OnMessage("Please Confirm to delete this record", IDYES);
    driver.OnMessage("Make Current Protocol the Default Protocol?", IDNO);
    driver.OnDialog(kDialog).Select(kName, kOsha).Set(kName, kCsa).Click(kSave).Click(kDelete).Click(kExit);
    Run();
    ExpectDone(driver);
    const std::vector<std::string> names = Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), kOsha), 0) << "the selected protocol is deleted";
    EXPECT_EQ(Times(kCsa), csaTimes);
}

// New, a name typed, then a stored protocol chosen in the list: once the new entry is discarded the
// chosen protocol is selected and edited as any other, so Save stores its change in its own row.
TEST_F(ProtocolEditorTest, ANewEntryDiscardedForAListedProtocolEditsThatProtocol)
{
    const std::vector<std::string> names = Names();
    tav::testing::UiDriver driver;
    driver.OnMessage("Discard Changes?", IDYES);
    driver.OnMessage("Make Current Protocol the Default Protocol?", IDNO, true);
    driver.OnDialog(kDialog)
        .Click(kNew)
        .Set(kName, "MY PROTOCOL")
        .Select(kName, kCsa)
        .Expect(kName, kCsa)
        .ExpectState(kNew, "enabled")
        .ExpectState(kDelete, "enabled")
        .Set(kNames[1], "CHANGED")
        .Click(kSave)
        .Expect(kName, kCsa)
        .Click(kExit);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(Names(), names);
    EXPECT_EQ(Column(std::string("SELECT EXERCISE2 FROM Protocol WHERE PROTOCOL = '") + kCsa + "'"),
              std::vector<std::string>{"CHANGED"});
}

// After a refused rename the current protocol is still the selected one as stored: Save and the
// timing buttons are refused again each time (the timing never opens on another protocol's name), and
// Exit still asks before the edits go. No row changes.
TEST_F(ProtocolEditorTest, ARefusedRenameIsRefusedAgainByEverySaveThatFollows)
{
    const std::vector<std::string> before = Rows();
    tav::testing::UiDriver driver;
    for (int i = 0; i < 3; ++i) {
        driver.OnMessage("The name of this protocol is identical to a protocol that is already in the database.", IDOK);
        driver.OnMessage("error saving protocol info", IDOK);
    }
    driver.OnMessage("Discard Changes?", IDYES);
    driver.OnMessage("Make Current Protocol the Default Protocol?", IDNO);
    driver.OnDialog(kDialog)
        .Select(kName, kOsha)
        .Set(kName, kCsa)
        .Click(kSave)
        .Click(kAlone)
        .Click(kSave)
        .Expect(kNames[5], "GRIMACE")
        .Click(kExit);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(m_host.m_protocol.PROTOCOL.str(), kOsha) << "the current protocol";
}

// A new protocol refused for a stored name keeps the timing of a new protocol: once it is given a
// free name it is stored with that timing, not with the times of the protocol whose name was typed.
TEST_F(ProtocolEditorTest, ANewProtocolRefusedForAStoredNameKeepsTheNewTiming)
{
    tav::testing::UiDriver driver;
    driver.OnMessage("The name of this protocol is identical to a protocol that is already in the database.", IDOK);
    driver.OnMessage("Could not add new entry to protocol database", IDOK);
    driver.OnMessage("Make Current Protocol the Default Protocol?", IDNO);
    driver.OnDialog(kDialog)
        .Click(kNew)
        .Set(kName, kCsa)
        .Set(kNames[0], "NORMAL_BREATHING")
        .Set(kNames[1], "TALKING")
        .Click(kSave)
        .Set(kName, "SITE WALK")
        .Click(kSave)
        .Expect(kName, "SITE WALK")
        .Click(kExit);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(Times("SITE WALK"), "4 5 11 6 15 15 | 40/50 40/50 40/50 40/50 40/50 40/50 40/50 40/50 40/50 40/50 40/50 40/50");
}
