// The person step as the People table editor (mode 1) and as wizard step 1 (mode 0).
#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "database/SqlText.h"
#include "fittest/SelectPersonDlg.h"
#include "platform/data/EngineDatabase.h"
#include "platform/testing/Keys.h"
#include "platform/testing/UserHands.h"
#include "platform/ui/ListFill.h"
#include "tests/fittest/FitTestFixture.h"
#include "tests/support/IniTexts.h"
#include "tests/support/WaitFor.h"
#include "tests/support/ListFillHeld.h"

namespace {
using namespace person_step;

class PersonStepTest : public FitTestFixture {
protected:
    void AddPerson(const char* last, const char* first, const char* id)
    {
        TY_PERSON person;
        person.LASTNAME = last;
        person.FIRSTNAME = first;
        person.IDNUMBER = id;
        ASSERT_TRUE(m_host.m_pPeopleMgr->AddNewEntry(&person));
    }
    static EWizardStep Run()
    {
        CSelectPersonDlg dialog;
        dialog.DoModal();
        return dialog.GetNextStep();
    }
    std::vector<std::string> LastNames() { return Column("SELECT LASTNAME FROM People ORDER BY LASTNAME"); }
    // A person as another tool stores it (the record editor keeps the blanks typed around a name).
    void StoreAsAnotherTool(const char* last, const char* first, const char* id, const char* company)
    {
        m_host.GetDatabase()->ExecuteSQL(CString("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY) VALUES ('") +
                                         last + "', '" + first + "', '" + id + "', '" + company + "')");
        m_host.CloseDatabase();
    }
    // Every person's key and company, in brackets so that blanks show.
    std::vector<std::string> Keys(const std::string& where = "")
    {
        return Column("SELECT '[' & LASTNAME & '|' & FIRSTNAME & '|' & IDNUMBER & '|' & COMPANY & ']' FROM People " + where +
                      " ORDER BY LASTNAME, FIRSTNAME, IDNUMBER");
    }
    // Runs the dialog while `hands` works it as a user's hands (each input tells what stopped it, or
    // ""); the first input that could not be given is the test's failure.
    void RunByHand(const std::function<void(CDialog&, const std::function<void(const std::string&)>&)>& hands)
    {
        CSelectPersonDlg dialog;
        tav::testing::UiDriver driver;
        std::string stopped;
        driver.OnDialog(kDialog).WaitUntil(tav::test::kStateLimitMs, [&] {
            hands(dialog, [&stopped](const std::string& why) {
                if (stopped.empty()) stopped = why;
            });
            return true;
        });
        dialog.DoModal();
        EXPECT_EQ(stopped, "");
        ExpectDone(driver);
        EXPECT_TRUE(driver.Messages().empty()) << driver.Messages().front().text.str();
    }
    static std::string Typed(const char* keys)
    {
        std::string error;
        return tav::testing::TypeKeys(keys, error) ? std::string() : error;
    }
    static HWND Control(CDialog& dialog, UINT id) { return dialog.GetDlgItem(static_cast<int>(id))->m_hWnd; }
};
}  // namespace

TEST_F(PersonStepTest, FirstPeopleAreEnteredWithNewAndSavedQuotesAndAccentsIncluded)
{
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog)
        .Snapshot(Shot("empty.png"))
        .Expect(kNext, "Save")
        .Click(kNew)
        .Set(kLastName, "O'NEIL")
        .Set(kFirstName, "SEAN")
        .Set(kId, "A1")
        .Set(kCompany, "ACME")
        .Click(kNext)
        .Expect(kList, "O'NEIL, SEAN, A1")
        .Click(kNew)
        .Set(kLastName, "MÜLLER")
        .Set(kFirstName, "JÖRG")
        .Set(kId, "Ü2")
        .Click(kNext)
        .Expect(kList, "MÜLLER, JÖRG, Ü2")
        .Click(kExit);
    EXPECT_EQ(Run(), EWizardStep::End);
    ExpectDone(driver);
    EXPECT_EQ(LastNames(), (std::vector<std::string>{"MÜLLER", "O'NEIL"}));
    EXPECT_EQ(Column("SELECT COMPANY FROM People WHERE LASTNAME = 'O''NEIL'"), std::vector<std::string>{"ACME"});
    EXPECT_EQ(Ini("FitTestPerson", "LastName"), "MÜLLER");
    EXPECT_EQ(m_host.m_person.IDNUMBER.str(), "Ü2") << "the saved person is the current person";
}

TEST_F(PersonStepTest, ACommaIsRemovedAtOnceWithItsMessage)
{
    AddPerson("SMITH", "ANN", "1");
    tav::testing::UiDriver driver;
    driver.OnMessage("Comma(,) is not allowed in this field.", IDOK);
    driver.OnDialog(kDialog).Set(kLastName, "SMI,TH").Expect(kLastName, "SMITH").Expect(kNext, "Save").Click(kNext).Click(kExit);
    Run();
    ExpectDone(driver);
    ASSERT_EQ(driver.Messages().size(), 1u);
}

// After a delete the entry that followed the deleted one is shown; after the last entry, the one before.
TEST_F(PersonStepTest, DeleteShowsTheFollowingEntryClampedToTheList)
{
    struct Case {
        const char* deleted;
        const char* shown;
    };
    for (const Case& c : {Case{"ALPHA, A, 1", "BRAVO, B, 2"}, Case{"BRAVO, B, 2", "CHARLIE, C, 3"},
                          Case{"CHARLIE, C, 3", "BRAVO, B, 2"}}) {
        m_host.GetDatabase()->ExecuteSQL("DELETE * FROM People");
        m_host.CloseDatabase();
        AddPerson("ALPHA", "A", "1");
        AddPerson("BRAVO", "B", "2");
        AddPerson("CHARLIE", "C", "3");
        tav::testing::UiDriver driver;
        driver.OnMessage("Please Confirm to delete this record", IDYES);
        driver.OnDialog(kDialog).Select(kList, c.deleted).Click(kDelete).Expect(kList, c.shown).Click(kExit);
        Run();
        ExpectDone(driver);
        EXPECT_EQ(LastNames().size(), 2u) << c.deleted;
    }
}

// A new entry given up shows the stored person again, and Delete removes that one, not the one whose
// key was typed before New.
TEST_F(PersonStepTest, ANewEntryGivenUpLeavesDeleteOnThePersonShown)
{
    AddPerson("ALPHA", "A", "1");
    AddPerson("BRAVO", "B", "2");
    tav::testing::UiDriver driver;
    // The fields emptied by New count as changed: leaving the last name tells it is blank (the box takes
    // that click on Exit), and Exit asks again.
    driver.OnMessage("Discard Changes?", IDYES);
    driver.OnMessage("Last Name cannot be blank", IDOK);
    driver.OnMessage("Discard Changes?", IDYES);
    driver.OnMessage("Please Confirm to delete this record", IDYES);
    driver.OnDialog(kDialog)
        .Select(kList, "ALPHA, A, 1")
        .Set(kLastName, "BRAVO")
        .Set(kFirstName, "B")
        .Set(kId, "2")
        .Click(kNew)
        .Click(kExit)
        .Click(kExit)
        .Expect(kLastName, "ALPHA")
        .Click(kDelete)
        .Click(kExit);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(LastNames(), std::vector<std::string>{"BRAVO"});
}

TEST_F(PersonStepTest, ExitAfterAnEditAsksAndNoKeepsTheChange)
{
    AddPerson("SMITH", "ANN", "1");
    tav::testing::UiDriver driver;
    driver.OnMessage("Discard Changes?", IDNO);
    driver.OnDialog(kDialog).Set(kCompany, "NEWCO").Click(kExit);
    EXPECT_EQ(Run(), EWizardStep::End);
    ExpectDone(driver);
    EXPECT_EQ(Column("SELECT COMPANY FROM People"), std::vector<std::string>{"NEWCO"});
}

// "No" to the question saves as Save does: a required field emptied is refused and the dialog stays,
// so the stored person keeps the field; a second Exit may then discard the change.
TEST_F(PersonStepTest, ExitAndNoNeverStoreAPersonWithoutARequiredField)
{
    struct Case {
        UINT field;
        const char* column;
        const char* stored;
    };
    for (const Case& c : {Case{kId, "IDNUMBER", "1"}, Case{kLastName, "LASTNAME", "SMITH"}, Case{kFirstName, "FIRSTNAME", "ANN"}}) {
        SCOPED_TRACE(c.column);
        m_host.GetDatabase()->ExecuteSQL("DELETE * FROM People");
        m_host.CloseDatabase();
        AddPerson("SMITH", "ANN", "1");
        tav::testing::UiDriver driver;
        driver.OnMessage("cannot be blank", IDOK);  // the field left empty: the box takes the first click
        driver.OnMessage("Discard Changes?", IDNO);
        driver.OnMessage("LastName, First Name and ID Number are required fields", IDOK);
        driver.OnMessage("Discard Changes?", IDYES);
        driver.OnDialog(kDialog).Set(c.field, "").Click(kExit).Click(kExit).Expect(c.field, "").Click(kExit);
        EXPECT_EQ(Run(), EWizardStep::End);
        ExpectDone(driver);
        EXPECT_EQ(driver.Messages().size(), 4u);
        EXPECT_EQ(Column(std::string("SELECT ") + c.column + " FROM People"), std::vector<std::string>{c.stored});
    }
}

// Enter does nothing; Esc and the close box reach Exit: the changes are not dropped without the question.
TEST_F(PersonStepTest, EscapeRunsExitWithItsQuestion)
{
    AddPerson("SMITH", "ANN", "1");
    tav::testing::UiDriver driver;
    driver.OnMessage("Discard Changes?", IDYES);
    driver.OnDialog(kDialog).Set(kCompany, "NEWCO").WaitUntilClosed(tav::test::kStateLimitMs);
    KeyPresser escape(kCompany, "NEWCO", {Qt::Key_Return, Qt::Key_Escape});
    EXPECT_EQ(Run(), EWizardStep::End);
    ExpectDone(driver);
    EXPECT_EQ(Column("SELECT COMPANY FROM People"), std::vector<std::string>{""});
    ASSERT_EQ(driver.Messages().size(), 1u);
    EXPECT_EQ(driver.Messages()[0].caption.str(), "Edit Fit Person");
}

TEST_F(PersonStepTest, SwitchingPersonAfterAnEditSavesTheEditedPersonOnly)
{
    AddPerson("ALPHA", "A", "1");
    AddPerson("BRAVO", "B", "2");
    tav::testing::UiDriver driver;
    driver.OnMessage("Discard Changes?", IDNO);
    driver.OnDialog(kDialog).Select(kList, "ALPHA, A, 1").Set(kCompany, "EDITED").Select(kList, "BRAVO, B, 2")
        .Expect(kLastName, "BRAVO").Click(kExit);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(Column("SELECT COMPANY FROM People ORDER BY LASTNAME"), (std::vector<std::string>{"EDITED", ""}));
}

TEST_F(PersonStepTest, InTheWizardNextConfirmsTheRememberedPersonAndGoesToStepTwo)
{
    AddPerson("ALPHA", "A", "1");
    AddPerson("BRAVO", "B", "2");
    WritePrivateProfileString("FitTestPerson", "LastName", "BRAVO", m_host.m_iniPath);
    WritePrivateProfileString("FitTestPerson", "FirstName", "B", m_host.m_iniPath);
    WritePrivateProfileString("FitTestPerson", "IDNumber", "2", m_host.m_iniPath);
    m_host.m_nMode = 0;
    m_host.m_protocol.bStepShown = TRUE;
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog).Expect(kList, "BRAVO, B, 2").Expect(kNext, "Ne&xt >").Click(kNext);
    EXPECT_EQ(Run(), EWizardStep::Respirator);
    ExpectDone(driver);
    EXPECT_TRUE(m_host.m_bPersonChosen);
    EXPECT_FALSE(m_host.m_protocol.bStepShown);
    EXPECT_EQ(m_host.m_fitTest.Person.LASTNAME.str(), "BRAVO");
}

// A remembered person no longer stored: the list holds every person once, in name order, and its first
// entry is the person shown.
TEST_F(PersonStepTest, ARememberedPersonNoLongerStoredShowsTheFirstOfTheWholeList)
{
    struct ListedStep : CSelectPersonDlg {
        std::vector<CString> entries;
        BOOL OnInitDialog() override
        {
            const BOOL result = CSelectPersonDlg::OnInitDialog();
            entries = ListEntries(*this);
            return result;
        }
    };
    AddPerson("CHARLIE", "C", "3");
    AddPerson("ALPHA", "A", "1");
    AddPerson("BRAVO", "B", "2");
    WritePrivateProfileString("FitTestPerson", "LastName", "GONE", m_host.m_iniPath);
    WritePrivateProfileString("FitTestPerson", "FirstName", "G", m_host.m_iniPath);
    WritePrivateProfileString("FitTestPerson", "IDNumber", "9", m_host.m_iniPath);
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog).Expect(kList, "ALPHA, A, 1").Expect(kLastName, "ALPHA").Expect(kId, "1").Click(kExit);
    ListedStep step;
    step.DoModal();
    ExpectDone(driver);
    EXPECT_EQ(step.entries, (std::vector<CString>{"ALPHA, A, 1", "BRAVO, B, 2", "CHARLIE, C, 3"}));
}

// After each save the list holds what reading the whole table and filling the box with it gives, the
// saved person selected: the saved person in its place, a person another connection stored meanwhile,
// a renamed person moved, and a name the box orders unlike the table (a blank comes before a comma in
// the box, while the table puts VAN before VAN DYKE), after which the box no longer holds the table's
// order.
TEST_F(PersonStepTest, TheListAfterEachSaveIsTheWholeTableAsTheBoxOrdersIt)
{
    struct ListedStep : CSelectPersonDlg {
        std::vector<CString> Entries() { return ListEntries(*this); }
    };
    AddPerson("ALPHA", "A", "1");
    AddPerson("VAN", "B", "2");
    AddPerson("ZULU", "Z", "9");
    struct Save {
        const char* selected;  // the person changed, or a new one
        const char* last;
        const char* first;
        const char* id;
        const char* elsewhere;  // stored by another connection before the save
        std::vector<CString> listed;
    };
    const Save saves[] = {
        {nullptr, "BRAVO", "B", "5", nullptr, {"ALPHA, A, 1", "BRAVO, B, 5", "VAN, B, 2", "ZULU, Z, 9"}},
        {nullptr, "DELTA", "D", "4", "CHARLIE",
         {"ALPHA, A, 1", "BRAVO, B, 5", "CHARLIE, C, 3", "DELTA, D, 4", "VAN, B, 2", "ZULU, Z, 9"}},
        {"ZULU, Z, 9", "ABEL", "Z", "9", nullptr,
         {"ABEL, Z, 9", "ALPHA, A, 1", "BRAVO, B, 5", "CHARLIE, C, 3", "DELTA, D, 4", "VAN, B, 2"}},
        {nullptr, "VAN DYKE", "A", "1", nullptr,
         {"ABEL, Z, 9", "ALPHA, A, 1", "BRAVO, B, 5", "CHARLIE, C, 3", "DELTA, D, 4", "VAN DYKE, A, 1", "VAN, B, 2"}},
        {nullptr, "ECHO", "E", "6", nullptr,
         {"ABEL, Z, 9", "ALPHA, A, 1", "BRAVO, B, 5", "CHARLIE, C, 3", "DELTA, D, 4", "ECHO, E, 6", "VAN DYKE, A, 1",
          "VAN, B, 2"}},
        // At the head, at the tail after the same last name, beside the same names with another ID.
        {nullptr, "AARON", "A", "1", nullptr,
         {"AARON, A, 1", "ABEL, Z, 9", "ALPHA, A, 1", "BRAVO, B, 5", "CHARLIE, C, 3", "DELTA, D, 4", "ECHO, E, 6",
          "VAN DYKE, A, 1", "VAN, B, 2"}},
        {nullptr, "VAN", "C", "3", nullptr,
         {"AARON, A, 1", "ABEL, Z, 9", "ALPHA, A, 1", "BRAVO, B, 5", "CHARLIE, C, 3", "DELTA, D, 4", "ECHO, E, 6",
          "VAN DYKE, A, 1", "VAN, B, 2", "VAN, C, 3"}},
        {nullptr, "BRAVO", "B", "4", nullptr,
         {"AARON, A, 1", "ABEL, Z, 9", "ALPHA, A, 1", "BRAVO, B, 4", "BRAVO, B, 5", "CHARLIE, C, 3", "DELTA, D, 4",
          "ECHO, E, 6", "VAN DYKE, A, 1", "VAN, B, 2", "VAN, C, 3"}},
        // Renamed from the middle to the tail; then a save after another connection stored a person, and
        // one more after that.
        {"BRAVO, B, 5", "YANKEE", "Y", "5", nullptr,
         {"AARON, A, 1", "ABEL, Z, 9", "ALPHA, A, 1", "BRAVO, B, 4", "CHARLIE, C, 3", "DELTA, D, 4", "ECHO, E, 6",
          "VAN DYKE, A, 1", "VAN, B, 2", "VAN, C, 3", "YANKEE, Y, 5"}},
        {nullptr, "GOLF", "G", "7", "HOTEL",
         {"AARON, A, 1", "ABEL, Z, 9", "ALPHA, A, 1", "BRAVO, B, 4", "CHARLIE, C, 3", "DELTA, D, 4", "ECHO, E, 6",
          "GOLF, G, 7", "HOTEL, C, 3", "VAN DYKE, A, 1", "VAN, B, 2", "VAN, C, 3", "YANKEE, Y, 5"}},
        {nullptr, "INDIA", "I", "9", nullptr,
         {"AARON, A, 1", "ABEL, Z, 9", "ALPHA, A, 1", "BRAVO, B, 4", "CHARLIE, C, 3", "DELTA, D, 4", "ECHO, E, 6",
          "GOLF, G, 7", "HOTEL, C, 3", "INDIA, I, 9", "VAN DYKE, A, 1", "VAN, B, 2", "VAN, C, 3", "YANKEE, Y, 5"}},
    };
    ListedStep step;
    std::vector<std::vector<CString>> listed(std::size(saves));
    std::vector<bool> storedElsewhere(std::size(saves));
    tav::testing::UiDriver driver;
    auto& steps = driver.OnDialog(kDialog);
    for (size_t i = 0; i < std::size(saves); ++i) {
        const Save& save = saves[i];
        if (save.elsewhere)
            steps.WaitUntil(tav::test::kStateLimitMs, [this, &save, &storedElsewhere, i] {
                if (!storedElsewhere[i]) {
                    CEngineDatabase other(m_folder.File("Tavolen3Data.mdb").c_str(), CEngineDatabase::Mode::Open);
                    other.ExecuteNative("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES (?, 'C', '3')",
                                        {std::string(save.elsewhere)});
                    storedElsewhere[i] = true;
                }
                return true;
            });
        if (save.selected)
            steps.Select(kList, save.selected);
        else
            steps.Click(kNew);
        steps.Set(kLastName, save.last).Set(kFirstName, save.first).Set(kId, save.id).Click(kNext);
        steps.Expect(kList, CString(save.last) + ", " + save.first + ", " + save.id);
        steps.WaitUntil(tav::test::kStateLimitMs, [&, i] {
            listed[i] = step.Entries();
            return true;
        });
    }
    steps.Click(kExit);
    step.DoModal();
    ExpectDone(driver);
    for (size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(listed[i], saves[i].listed) << "after save " << i;
}

TEST_F(PersonStepTest, BlankNameSearchAndAnAbandonedDuplicate)
{
    AddPerson("ALPHA", "A", "1");
    tav::testing::UiDriver driver;
    driver.OnMessage("First Name cannot be blank", IDOK);
    driver.OnMessage("Discard Changes?", IDYES);
    driver.OnDialog(kDialog)
        .Click(kSearch)
        .Set(kFirstName, "")
        .Click(kDuplicate)
        .Set(kLastName, "ZULU")
        .Click(kExit)
        .Expect(kLastName, "ALPHA")
        .Click(kExit);
    driver.OnDialog(kSearchDialog).Click(kSearchCancel);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(LastNames(), std::vector<std::string>{"ALPHA"}) << "Exit abandons the duplicate";
}

// Search opens the record picker on People; the person chosen there becomes the step's person.
TEST_F(PersonStepTest, SearchChoosesThePersonOfThePicker)
{
    AddPerson("ALPHA", "A", "1");
    AddPerson("BRAVO", "B", "2");
    AddPerson("CHARLIE", "C", "3");
    tav::testing::UiDriver driver;
    driver.OnDialog(kDialog)
        .Expect(kLastName, "ALPHA")
        .Click(kSearch)
        .Expect(kList, "CHARLIE, C, 3")
        .Expect(kLastName, "CHARLIE")
        .Expect(kNext, "Ne&xt >")
        .Click(kSearch)
        .Expect(kLastName, "BRAVO")
        .Click(kNext);
    driver.OnDialog(kSearchDialog).Set(kSearchText, "ch").Click(kSearchOk);
    driver.OnDialog(kSearchDialog).Select(kSearchColumn, "IDNUMBER").Select(kSearchValues, "2").Click(kSearchOk);
    m_host.m_nMode = 0;
    EXPECT_EQ(Run(), EWizardStep::Respirator);
    ExpectDone(driver);
    EXPECT_EQ(m_host.m_person.LASTNAME.str(), "BRAVO");
    EXPECT_EQ(Ini("DbSearch", "People"), "IDNUMBER");
}

// A person renamed to the name of another stored person is refused; the person shown and selected is
// still the one being edited: Delete then removes that person, never the one whose name was typed, and
// the other person's row stays as it was.
TEST_F(PersonStepTest, ARefusedRenameLeavesTheOtherPersonToItsOwnRow)
{
    AddPerson("ALPHA", "A", "1");
    AddPerson("BRAVO", "B", "2");
    m_host.GetDatabase()->ExecuteSQL("UPDATE People SET COMPANY = 'BRAVOCO' WHERE LASTNAME = 'BRAVO'");
    m_host.CloseDatabase();
    std::string current;
    tav::testing::UiDriver driver;
    driver.OnMessage("identical to a person", IDOK);
    driver.OnMessage("Please Confirm to delete this record", IDYES);
    driver.OnDialog(kDialog)
        .Select(kList, "ALPHA, A, 1")
        .Set(kLastName, "BRAVO")
        .Set(kFirstName, "B")
        .Set(kId, "2")
        .Click(kNext)
        .WaitUntil(tav::test::kStateLimitMs,
                   [&] {
                       current = m_host.m_person.LASTNAME.str();
                       return true;
                   })
        .Expect(kList, "ALPHA, A, 1")
        .Click(kDelete)
        .Expect(kList, "BRAVO, B, 2")
        .Click(kExit);
    Run();
    ExpectDone(driver);
    EXPECT_EQ(current, "ALPHA") << "the current person after the refusal";
    EXPECT_EQ(Column("SELECT LASTNAME & '|' & COMPANY FROM People"), std::vector<std::string>{"BRAVO|BRAVOCO"});
}

// A key stored with blanks around a part (by another tool: the record editor keeps what was typed) is
// the person's key for this dialog too: chosen in the list, the person is found and shown; saved, the
// row keeps its key as stored; reopened, the person is shown and Delete removes that row.
TEST_F(PersonStepTest, AKeyStoredWithBlanksIsFoundSavedAndDeletedAsStored)
{
    struct Case {
        const char* last;
        const char* first;
        const char* id;
        const char* entry;
    };
    const Case cases[] = {
        {"BAKER", " ANN", "1", "BAKER,  ANN, 1"},
        {"BAKER", "ANN", "  1", "BAKER, ANN,   1"},
        {" BAKER", "ANN", "1", " BAKER, ANN, 1"},
        {"BAKER ", "ANN ", "1 ", "BAKER , ANN , 1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        m_host.GetDatabase()->ExecuteSQL("DELETE * FROM People");
        m_host.CloseDatabase();
        AddPerson("AARON", "A", "1");
        StoreAsAnotherTool(c.last, c.first, c.id, "ACME");
        const std::string stored = std::string("[") + c.last + "|" + c.first + "|" + c.id + "|";
        {
            tav::testing::UiDriver driver;
            driver.OnDialog(kDialog)
                .Select(kList, c.entry)
                .Expect(kCompany, "ACME")
                .Set(kCompany, "NEWCO")
                .Click(kNext)
                .Expect(kList, c.entry)
                .Click(kExit);
            Run();
            ExpectDone(driver);
            EXPECT_TRUE(driver.Messages().empty());
        }
        EXPECT_EQ(Keys("WHERE LASTNAME <> 'AARON'"), std::vector<std::string>{stored + "NEWCO]"});
        {
            tav::testing::UiDriver driver;
            driver.OnMessage("Please Confirm to delete this record", IDYES);
            driver.OnDialog(kDialog).Select(kList, c.entry).Expect(kCompany, "NEWCO").Click(kDelete).Click(kExit);
            Run();
            ExpectDone(driver);
            EXPECT_EQ(driver.Messages().size(), 1u);
        }
        EXPECT_EQ(LastNames(), std::vector<std::string>{"AARON"});
    }
}

// In the wizard, a person stored with a blank before the first name is the tested person, under that
// key and with the stored row's data, and the next opening selects that person again. A name typed
// with blanks around it is stored without them.
TEST_F(PersonStepTest, InTheWizardAPersonStoredWithABlankIsTestedAndRememberedUnderItsKey)
{
    AddPerson("AARON", "A", "1");
    StoreAsAnotherTool("BAKER", " ANN", "1", "ACME");
    m_host.m_nMode = 0;
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(kDialog)
            .Select(kList, "BAKER,  ANN, 1")
            .Expect(kCompany, "ACME")
            .Snapshot(Shot("person-stored-blank.png"))
            .Click(kNext);
        EXPECT_EQ(Run(), EWizardStep::Respirator);
        ExpectDone(driver);
        EXPECT_TRUE(driver.Messages().empty());
    }
    EXPECT_EQ(m_host.m_fitTest.Person.FIRSTNAME.str(), " ANN");
    EXPECT_EQ(m_host.m_fitTest.Person.COMPANY.str(), "ACME");
    EXPECT_EQ(m_host.m_person.FIRSTNAME.str(), " ANN");
    m_host.m_nMode = 1;
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(kDialog)
            .Expect(kList, "BAKER,  ANN, 1")
            .Expect(kCompany, "ACME")
            .Click(kNew)
            .Set(kLastName, " Cole ")
            .Set(kFirstName, " Cy")
            .Set(kId, "2 ")
            .Click(kNext)
            .Expect(kList, "COLE, CY, 2")
            .Click(kExit);
        Run();
        ExpectDone(driver);
        EXPECT_TRUE(driver.Messages().empty());
    }
    EXPECT_EQ(Keys(), (std::vector<std::string>{"[AARON|A|1|]", "[BAKER| ANN|1|ACME]", "[COLE|CY|2|]"}));
    {
        tav::testing::UiDriver driver;
        driver.OnDialog(kDialog).Expect(kList, "COLE, CY, 2").Expect(kFirstName, "CY").Click(kExit);
        Run();
        ExpectDone(driver);
    }
}

// People that another tool stored with small letters beyond ASCII are listed in capitals, and in the
// wizard each entry chosen is that person, loaded from its own row: no two people share an entry, also
// where a letter's capital is an ASCII letter ("ı", "ſ") beside the ASCII name it would read as.
TEST_F(PersonStepTest, InTheWizardEachPersonWithLettersBeyondAsciiIsChosenFromItsEntry)
{
    struct Case {
        const char* last;
        const char* first;
        const char* entry;
    };
    const Case cases[] = {
        {"élodie", "Ann", "ÉLODIE, ANN, 1"},   {"Émile", "jo", "ÉMILE, JO, 1"},
        {"müller", "Ünal", "MÜLLER, ÜNAL, 1"}, {"yılmaz", "ann", "YıLMAZ, ANN, 1"},
        {"yilmaz", "ann", "YILMAZ, ANN, 1"},   {"İnce", "ıpek", "İNCE, ıPEK, 1"},
        {"Ince", "ipek", "INCE, IPEK, 1"},     {"strauß", "ſam", "STRAUß, ſAM, 1"},
        {"STRAUß", "sam", "STRAUß, SAM, 1"},
    };
    const auto company = [&](const Case& c) { return "CO" + std::to_string(&c - cases); };
    for (const Case& c : cases) StoreAsAnotherTool(c.last, c.first, "1", company(c).c_str());
    m_host.m_nMode = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        tav::testing::UiDriver driver;
        driver.OnDialog(kDialog).Select(kList, c.entry).Expect(kCompany, company(c).c_str()).Click(kNext);
        EXPECT_EQ(Run(), EWizardStep::Respirator);
        ExpectDone(driver);
        EXPECT_TRUE(driver.Messages().empty()) << driver.Messages().front().text.str();
        EXPECT_EQ(m_host.m_fitTest.Person.COMPANY.str(), company(c));
    }
}

// The person chosen in the wizard is remembered in the INI file exactly as stored (quotes at both
// ends, blanks around a part, the INI's own marks, letters outside ASCII), and the next opening shows
// that person, not one whose key reads the same without them.
TEST_F(PersonStepTest, TheRememberedPersonReadsBackAsStored)
{
    const std::vector<std::string>& texts = tav::test::TextsThroughIni();
    for (size_t i = 0; i < texts.size(); ++i) {
        CString part = texts[i].c_str();
        EscapeQuotes(part);
        StoreAsAnotherTool(part, part, part, "");
    }
    StoreAsAnotherTool("QUOTED", "QUOTED", "QUOTED", "");
    StoreAsAnotherTool("LEAD", "LEAD", "LEAD", "");
    m_host.m_nMode = 0;
    for (const std::string& text : texts) {
        const std::string entry = text + ", " + text + ", " + text;
        {
            tav::testing::UiDriver driver;
            driver.OnDialog(kDialog).Select(kList, entry.c_str()).Click(kNext);
            EXPECT_EQ(Run(), EWizardStep::Respirator);
            ExpectDone(driver);
        }
        for (const char* key : {"LastName", "FirstName", "IDNumber"}) EXPECT_EQ(Ini("FitTestPerson", key), text) << key;
        tav::testing::UiDriver driver;
        driver.OnDialog(kDialog).Expect(kList, entry.c_str()).Click(kNext);
        EXPECT_EQ(Run(), EWizardStep::Respirator);
        ExpectDone(driver);
        EXPECT_EQ(m_host.m_fitTest.Person.IDNUMBER.str(), text);
    }
}

// Alt with the letter of a disabled button (Search, while a new person is entered) names nothing: it
// types nothing into the field that has the focus, and Save stores the ID as typed.
TEST_F(PersonStepTest, AnAltLetterOfADisabledButtonTypesNothing)
{
    AddPerson("ANN", "A", "1");
    m_host.m_nMode = 0;
    RunByHand([](CDialog& dialog, const auto& given) {
        given(tav::testing::ClickControl(Control(dialog, kNew)));
        given(tav::testing::TypeInto(Control(dialog, kLastName), "SMITH"));
        given(tav::testing::TypeInto(Control(dialog, kFirstName), "JOHN"));
        given(tav::testing::ClickControl(Control(dialog, kId)));
        given(Typed("12{Alt+S}"));
        given(tav::testing::ClickControl(Control(dialog, kNext)));
        given(tav::testing::ClickControl(Control(dialog, kExit)));
    });
    EXPECT_EQ(Keys(), (std::vector<std::string>{"[ANN|A|1|]", "[SMITH|JOHN|12|]"}));
}

// A button's Alt+letter acts at once, in the order of the keys: New empties the form before the keys
// typed after it in the same go, which fill the new form (never the old one, which would ask to
// discard its changes, nor a form refused for its empty fields).
TEST_F(PersonStepTest, AButtonsAltLetterActsBeforeTheKeysTypedAfterIt)
{
    AddPerson("ANN", "A", "1");
    RunByHand([](CDialog& dialog, const auto& given) {
        given(tav::testing::ClickControl(Control(dialog, kLastName)));
        given(Typed("{Alt+N}SMITH{Tab}JOHN{Tab}7"));
        std::string shown;
        for (const UINT id : {kLastName, kFirstName, kId}) {
            CString text;
            dialog.GetDlgItemText(static_cast<int>(id), text);
            shown += text.str() + "|";
        }
        EXPECT_EQ(shown, "SMITH|JOHN|7|");
        given(tav::testing::ClickControl(Control(dialog, kNext)));
        given(tav::testing::ClickControl(Control(dialog, kExit)));
    });
    EXPECT_EQ(Keys(), (std::vector<std::string>{"[ANN|A|1|]", "[SMITH|JOHN|7|]"}));
}

namespace {
// The people list filled while it is read: tables with more people than the first batch, the read held
// after each batch (as a slow read stands) until the whole list is wanted or the step is closed.
class PersonStepFill : public PersonStepTest {
protected:
    ListFillHeld m_held;
    std::string DbPath() const { return m_folder.File("Tavolen3Data.mdb"); }
    // People of random names from the pieces given, stored as given by another connection in one
    // transaction (a last or first name NULL or empty now and then; every ID its own), the people there
    // before taken out; their entries as the box lists them: in capitals, in the order of their texts
    // without regard to case.
    std::vector<CString> StoreRandomPeople(unsigned seed, const std::vector<std::string>& pieces, int count,
                                           const std::vector<std::string>& others = {})
    {
        std::mt19937 random(seed);
        auto name = [&]() -> std::optional<std::string> {
            switch (random() % 20) {
            case 0: return std::nullopt;
            case 1: return std::string();
            default: break;
            }
            std::string text(1, static_cast<char>('A' + random() % 3));
            for (size_t n = random() % 5; n > 0; --n) text += pieces[random() % pieces.size()];
            return text;
        };
        std::vector<CString> entries;
        CEngineDatabase db(DbPath().c_str(), CEngineDatabase::Mode::Open);
        db.BeginTrans();
        db.ExecuteNative("DELETE FROM People");
        auto store = [&](const std::optional<std::string>& last, const std::optional<std::string>& first, const std::string& id) {
            db.ExecuteNative("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES (?, ?, ?)", {last, first, id});
            CString entry = CPeopleDataManager::MakeNameListEntry(last.value_or("").c_str(), first.value_or("").c_str(), id.c_str());
            entries.push_back(entry.MakeUpper());
        };
        for (int i = 0; i < count; ++i) store(name(), name(), std::to_string(100 + i));
        for (size_t i = 0; i < others.size(); ++i) store(others[i], std::string("X"), std::to_string(10 + i));
        db.CommitTrans();
        std::sort(entries.begin(), entries.end(), [](const CString& a, const CString& b) {
            const int noCase = a.CompareNoCase(b);
            return noCase != 0 ? noCase < 0 : a < b;
        });
        return entries;
    }
    // An entry of a random person past `from` that the hands can type (ASCII letters, digits, commas,
    // blanks); not one of the others, whose names may be stored in letters that do not read back as typed.
    static CString TypableEntryPast(const std::vector<CString>& listed, size_t from)
    {
        for (size_t i = listed.size(); i-- > from;)
            if (listed[i].str().find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789, ") == std::string::npos &&
                listed[i].Left(1) != "," && listed[i].Find(", X, ") < 0)
                return listed[i];
        return CString();
    }
    // Where two lists part, for a failure's message.
    static std::string Parting(const std::vector<CString>& a, const std::vector<CString>& b)
    {
        const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        return "at " + std::to_string(x - a.begin()) + ": [" + (x == a.end() ? "end" : x->str()) + "] [" +
               (y == b.end() ? "end" : y->str()) + "]";
    }
    static CString Selected(CDialog& dialog)
    {
        CString text;
        auto* list = static_cast<CComboBox*>(dialog.GetDlgItem(kList));
        if (list->GetCurSel() >= 0) list->GetLBText(list->GetCurSel(), text);
        return text;
    }
    static CString FieldText(CDialog& dialog, UINT id)
    {
        CString text;
        dialog.GetDlgItemText(static_cast<int>(id), text);
        return text;
    }
};
}  // namespace

// The entries shown first are the first of the whole list and stay where they are; a person's entry
// typed into the list that no entry read so far holds waits for the rest and chooses that person; then
// the box holds the list read whole. Names differ in case and hold blanks, apostrophes, signs that
// order between the capitals and the small letters, letters outside ASCII (ordered after ASCII by the
// engine), NULL and empty names (NULL ones first in the table's order, the same as empty ones in the
// box); a letter whose capital is ASCII (ı) puts its entry among those shown, and the box shows the list
// anew at the read's end, keeping its choice.
TEST_F(PersonStepFill, TheListShownWhileReadIsTheListReadWhole)
{
    const struct {
        unsigned seed;
        std::vector<std::string> pieces;
        std::vector<std::string> others;  // last names besides the random ones
        bool stays;                       // the entries shown first stay where they are
    } cases[] = {
        {1, {"a", "A", "m", "M", " ", "'", "_", "["}, {"VAN", "VAN DYKE", "O'NEIL", "O"}, true},
        {2, {"b", "B", "q", "Q", "-", "\xC3\x89", "\xC3\x9C", "!"}, {"\xC3\x89T\xC3\x89", "A\xC3\x9C"}, true},
        {3, {"a", "A", "i", "I", "z", " "}, {"\xC4\xB1" "AAAAAA", "B\xC4\xB1"}, false},
    };
    for (const auto& c : cases) {
        const std::vector<CString> whole = StoreRandomPeople(c.seed, c.pieces, 1500, c.others);
        const CString target = TypableEntryPast(whole, 1000);
        ASSERT_FALSE(target.IsEmpty()) << "seed " << c.seed;
        std::vector<CString> first, last;
        CString chosen, shownLast;
        RunByHand([&](CDialog& dialog, const auto& given) {
            first = ListEntries(dialog);
            given(tav::testing::ClickControl(Control(dialog, kList)));
            given(Typed(("{F4}" + target + "{Enter}").c_str()));
            chosen = Selected(dialog);
            shownLast = FieldText(dialog, kLastName);
            last = ListEntries(dialog);
            given(tav::testing::ClickControl(Control(dialog, kExit)));
        });
        ASSERT_FALSE(first.empty()) << "seed " << c.seed;
        EXPECT_LT(first.size(), whole.size()) << "seed " << c.seed;
        if (c.stays) {
            EXPECT_TRUE(std::equal(first.begin(), first.end(), whole.begin())) << "seed " << c.seed;
        }
        EXPECT_EQ(chosen, target) << "seed " << c.seed;
        EXPECT_EQ(shownLast + ",", target.Left(shownLast.GetLength() + 1)) << "seed " << c.seed;
        EXPECT_TRUE(last == whole) << "seed " << c.seed << " " << Parting(last, whole);
    }
}

// The remembered person, past the first batch, is the person chosen and shown when the step opens.
TEST_F(PersonStepFill, TheRememberedPersonPastTheFirstBatchIsChosen)
{
    const std::vector<CString> whole = StoreRandomPeople(6, {"c", "K", " ", "'"}, 1500);
    const CString remembered = TypableEntryPast(whole, 1000);
    TY_PERSON person;
    CPeopleDataManager::ParseNameListEntry(remembered, &person);
    WritePrivateProfileString("FitTestPerson", "LastName", person.LASTNAME, m_host.m_iniPath);
    WritePrivateProfileString("FitTestPerson", "FirstName", person.FIRSTNAME, m_host.m_iniPath);
    WritePrivateProfileString("FitTestPerson", "IDNumber", person.IDNUMBER, m_host.m_iniPath);
    CString chosen, shownId;
    RunByHand([&](CDialog& dialog, const auto& given) {
        chosen = Selected(dialog);
        shownId = FieldText(dialog, kId);
        given(tav::testing::ClickControl(Control(dialog, kExit)));
    });
    EXPECT_EQ(chosen, remembered);
    EXPECT_EQ(shownId, person.IDNUMBER);
}

// A person saved while the list is read: the save waits for the rest of the list, which then follows
// the write: the whole table, the new person chosen.
TEST_F(PersonStepFill, APersonSavedWhileTheListIsReadJoinsTheWholeList)
{
    std::vector<CString> whole = StoreRandomPeople(7, {"d", "N", "w", " "}, 1500);
    size_t shown = 0;
    std::vector<CString> listed;
    CString chosen;
    RunByHand([&](CDialog& dialog, const auto& given) {
        shown = ListEntries(dialog).size();
        given(tav::testing::ClickControl(Control(dialog, kNew)));
        given(tav::testing::TypeInto(Control(dialog, kLastName), "ZZTOP"));
        given(tav::testing::TypeInto(Control(dialog, kFirstName), "ANN"));
        given(tav::testing::TypeInto(Control(dialog, kId), "77"));
        given(tav::testing::ClickControl(Control(dialog, kNext)));
        listed = ListEntries(dialog);
        chosen = Selected(dialog);
        given(tav::testing::ClickControl(Control(dialog, kExit)));
    });
    EXPECT_LT(shown, whole.size());
    whole.push_back("ZZTOP, ANN, 77");
    EXPECT_EQ(listed, whole);
    EXPECT_EQ(chosen, "ZZTOP, ANN, 77");
}

// The step closed while its list is read ends the read: no connection of it holds the file after the
// step, the part read is not kept as the list, and a write another program made meanwhile shows when
// the step opens next.
TEST_F(PersonStepFill, ClosingTheStepMidReadEndsTheReadAndAWriteMeanwhileShowsNext)
{
    std::vector<CString> whole = StoreRandomPeople(8, {"e", "R", "'", " "}, 1500);
    std::optional<CEngineDatabase> other;
    other.emplace(DbPath().c_str(), CEngineDatabase::Mode::Open);
    size_t shown = 0;
    RunByHand([&](CDialog& dialog, const auto& given) {
        shown = ListEntries(dialog).size();
        // Another program's write, begun while the list is read and ended after the step.
        other->BeginTrans();
        other->ExecuteNative("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('aaa', 'new', '99')");
        given(tav::testing::ClickControl(Control(dialog, kExit)));
    });
    EXPECT_GT(shown, 0u);
    EXPECT_LT(shown, whole.size());
    other->CommitTrans();
    other.reset();
    m_host.CloseDatabase();
    EXPECT_FALSE(CEngineDatabase::IsFileOpen(DbPath().c_str())) << "the read's connection is still open";
    whole.insert(whole.begin(), "AAA, NEW, 99");
    std::sort(whole.begin(), whole.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    std::vector<CString> listed;
    RunByHand([&](CDialog& dialog, const auto& given) {
        EXPECT_EQ(ListEntries(dialog).size(), shown);
        given(tav::testing::ClickControl(Control(dialog, kList)));
        given(Typed("{F4}NOBODY{Enter}"));
        listed = ListEntries(dialog);
        given(tav::testing::ClickControl(Control(dialog, kExit)));
    });
    EXPECT_TRUE(listed == whole) << Parting(listed, whole);
}

namespace {
// What the operator does right after OK in the record picker.
enum class EAfterPick { ListReadToItsEnd, UpInTheList, Delete };
}  // namespace

// OK in the record picker shows the person picked at once, while the list is still read short of the
// person's entry; the entry is selected when it comes, and keys and clicks after OK act from it: Up in
// the list chooses the entry before it, Delete deletes that person and shows the one after it.
TEST_F(PersonStepFill, APersonPickedIsShownAtOnceAndItsEntryChosenWhenItComes)
{
    const struct {
        EAfterPick act;
        int chosen;  // the entry chosen then, counted from the person picked's
    } cases[] = {{EAfterPick::ListReadToItsEnd, 0}, {EAfterPick::UpInTheList, -1}, {EAfterPick::Delete, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.act));
        const std::vector<CString> whole = StoreRandomPeople(9, {"f", "T", "'"}, 1500);
        // The step opens on the first person, whose entry the first batch holds.
        WritePrivateProfileString("FitTestPerson", nullptr, nullptr, m_host.m_iniPath);
        // A person past the first batches whose ID, of four digits, begins no other ID.
        size_t picked = 1000;
        TY_PERSON person;
        for (; picked + 1 < whole.size(); ++picked) {
            CPeopleDataManager::ParseNameListEntry(whole[picked], &person);
            if (person.IDNUMBER.GetLength() == 4) break;
        }
        ASSERT_LT(picked + 1, whole.size());
        const CString expected = whole[picked + static_cast<size_t>(c.chosen)];
        TY_PERSON expectedPerson;
        CPeopleDataManager::ParseNameListEntry(expected, &expectedPerson);

        CSelectPersonDlg dialog;
        tav::testing::UiDriver driver;
        size_t shown = 0;
        CString shownId, shownLast, chosen, chosenId;
        std::string error;
        tav::testing::DialogExpectation& steps = driver.OnDialog(kDialog);
        steps.Click(kSearch).Do([&] {
            shown = ListEntries(dialog).size();
            shownId = FieldText(dialog, kId);
            shownLast = FieldText(dialog, kLastName);
        });
        switch (c.act) {
        case EAfterPick::ListReadToItsEnd:
            steps.Do([&] { static_cast<CComboBox*>(dialog.GetDlgItem(kList))->FindStringExact(-1, "NO SUCH PERSON"); });
            break;
        case EAfterPick::UpInTheList:
            steps.Do([&] {
                error = tav::testing::ClickControl(Control(dialog, kList));
                if (error.empty()) error = Typed("{Up}");
            });
            break;
        case EAfterPick::Delete:
            driver.OnMessage("Please Confirm to delete this record", IDYES);
            steps.Click(kDelete);
            break;
        }
        steps.Do([&] {
                 chosen = Selected(dialog);
                 chosenId = FieldText(dialog, kId);
             })
            .Click(kExit);
        driver.OnDialog(kSearchDialog).Select(kSearchColumn, "IDNUMBER").Set(kSearchText, person.IDNUMBER).Click(kSearchOk);
        dialog.DoModal();
        ExpectDone(driver);
        EXPECT_EQ(error, "");
        EXPECT_LE(shown, picked) << "OK waited for the list up to the person's entry";
        EXPECT_EQ(shownId, person.IDNUMBER);
        EXPECT_EQ(shownLast.CompareNoCase(person.LASTNAME), 0) << shownLast.str();
        EXPECT_EQ(chosen, expected);
        EXPECT_EQ(chosenId, expectedPerson.IDNUMBER);
        const bool deleted = c.act == EAfterPick::Delete;
        EXPECT_EQ(Keys("WHERE IDNUMBER = '" + person.IDNUMBER.str() + "'").size(), deleted ? 0u : 1u);
    }
}
