/*
 * Exercises CPeopleDataManager on a real People table and checks three things after each
 * operation: the rows stored, the name list held in memory and the host's current person. Rows
 * reach the table either through the manager, whose list must follow, or behind its back by raw
 * SQL, a command-line tool or a forked process, after which the list has to be read again. An
 * entry of the name list is also the key by which a person is found, renamed and deleted, so
 * several tests turn entries back into persons. Message boxes are collected by the fixture, and
 * tests end by checking that no unexpected one was shown.
 */
#include <algorithm>
#include <functional>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

#include "database/PeopleDataManager.h"
#include "platform/data/EngineDatabase.h"
#include "tests/database/ManagerFixture.h"
#include "tests/support/Files.h"
#include "tests/platform/data/Throws.h"

namespace {

// Fills the three key parts and the company; the other fields keep the values of a default
// TY_PERSON.
TY_PERSON Person(const char* last, const char* first, const char* id, const char* company = "")
{
    TY_PERSON p;
    p.LASTNAME = last;
    p.FIRSTNAME = first;
    p.IDNUMBER = id;
    p.COMPANY = company;
    return p;
}

class PeopleTest : public ManagerTest {
protected:
    // The person is taken by value because AddNewEntry wants a pointer it may write through. A
    // failed ASSERT leaves only this helper, so the test itself runs on after recording the
    // failure.
    void Add(TY_PERSON p) { ASSERT_TRUE(m_mgr.AddNewEntry(&p)); }
    // Writes a row without the manager, so its duplicate check does not apply and its name list is
    // not told. Tests use it for identical rows and for changes made by others.
    void InsertRaw(CString last, CString first, CString id, CString company)
    {
        // Quotes are doubled for the SQL literal, so O'NEIL becomes O''NEIL. The parameters are
        // copies, so the caller's texts stay as they were.
        for (CString* text : {&last, &first, &id, &company}) text->Replace("'", "''");
        CString sql;
        sql.Format("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY) VALUES ('%s', '%s', '%s', '%s')",
                   last.c_str(), first.c_str(), id.c_str(), company.c_str());
        Execute(sql);
    }
    CPeopleDataManager m_mgr;
};

}  // namespace

TEST_F(PeopleTest, EmptyTableGivesEmptyListsAndLeavesTheCurrentPerson)
{
    // A marker value: if Initialize touched the current person on an empty table, the marker would
    // be gone.
    m_host.m_person.LASTNAME = "KEPT";
    m_mgr.Initialize();
    EXPECT_TRUE(m_mgr.GetNameList().empty());
    EXPECT_EQ(m_mgr.m_nRecordCount, 0);
    EXPECT_EQ(m_host.m_person.LASTNAME, "KEPT");
    EXPECT_TRUE(m_mgr.GetDataForColumn("COMPANY").empty());
    EXPECT_TRUE(m_mgr.GetAllRecords().empty());
    // Renaming the custom fields counts as done when there are no rows to change.
    EXPECT_TRUE(m_mgr.RenameCustomFields({"A", "B", "C", "D"}));
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(PeopleTest, AddListsUpperCaseAndFindsEveryKeyForm)
{
    // Typed in small letters and with a quote. The list must show it in capitals, and the look-up
    // below must return the company as ACME.
    Add(Person("o'lastb", "firstb", "77", "acme"));
    Add(Person("LASTA", "FIRSTA", "1234"));
    tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_host.m_dbPath) + " " +  // as another tool writes it
                     tav::test::ShellWord("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY) "
                                          "VALUES ('élodie', 'ßmith', 'ÿ7', 'beta')"));
    m_mgr.Initialize();
    // É and Ÿ are capitals made from small letters beyond ASCII, while ß stays as it is. É sorts
    // after the ASCII letters, so that entry comes last.
    EXPECT_EQ(m_mgr.GetNameList(),
              (std::vector<CString>{"LASTA, FIRSTA, 1234", "O'LASTB, FIRSTB, 77", "ÉLODIE, ßMITH, Ÿ7"}));
    EXPECT_EQ(m_host.m_person.LASTNAME, "LASTA");  // first in name order

    struct Case { const char* last; const char* first; const char* id; BOOL found; };
    const Case cases[] = {
        {"O'LASTB", "FIRSTB", "77", TRUE},  // quote doubled in the literal only
        {"o'lastb", "firstb", "77", TRUE},  // compared without regard to case
        {"O'LASTB", "FIRSTB", "78", FALSE},
        {"O'LASTB", "", "77", FALSE},       // an empty key part finds only a row where it is empty
    };
    for (const Case& c : cases) {
        // The person starts with the key alone, so a company found in it afterwards was filled in
        // by LoadPerson.
        TY_PERSON p = Person(c.last, c.first, c.id);
        EXPECT_EQ(m_mgr.LoadPerson(&p), c.found) << c.last << c.first << c.id;
        if (c.found) {
            EXPECT_EQ(p.COMPANY, "ACME");
            EXPECT_EQ(m_host.m_person.LASTNAME, "O'LASTB") << "the look-up makes the row the current person";
        }
    }
    // The row holds the small letters that the tool wrote. The listed capitals must still match
    // it, and the company beta comes back as BETA.
    TY_PERSON listed = Person("ÉLODIE", "ßMITH", "Ÿ7");  // small letters beyond ASCII, found by the listed capitals
    EXPECT_TRUE(m_mgr.LoadPerson(&listed));
    EXPECT_EQ(listed.COMPANY, "BETA");
    EXPECT_TRUE(TakeBoxes().empty());
}

// People stored with an empty part of the key (NULL as the engine stores an empty text, '' as another
// tool may) are listed, found, renamed and deleted like any other.
TEST_F(PeopleTest, PeopleWithoutALastNameAreFoundLikeAnyOther)
{
    // The rows mix NULL and '' in each of the key parts, including two rows where both the first
    // name and the number are empty.
    tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_host.m_dbPath) + " " +
                     tav::test::ShellWord("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY) VALUES "
                                          "(NULL, 'ANNA', '7', 'ACME'), ('', 'BEN', '8', 'BETA'), "
                                          "('CARTER', 'CLARA', NULL, 'DELTA'), ('DOE', 'DAN', '', 'EPSILON'), "
                                          "('EVANS', NULL, NULL, 'ZETA'), ('FOX', '', '', 'ETA')"));
    m_mgr.Initialize();
    // An entry keeps both separators when a part is empty: EVANS with nothing else is listed as
    // "EVANS, , ". NULL and '' look the same in the list.
    const std::pair<const char*, const char*> people[] = {
        {", ANNA, 7", "ACME"}, {", BEN, 8", "BETA"}, {"CARTER, CLARA, ", "DELTA"},
        {"DOE, DAN, ", "EPSILON"}, {"EVANS, , ", "ZETA"}, {"FOX, , ", "ETA"},
    };
    std::vector<CString> listed;
    for (const auto& [entry, company] : people) listed.emplace_back(entry);
    EXPECT_EQ(m_mgr.GetNameList(), listed);
    // Goes the whole way from a listed entry to its key parts and back to the row. Parsing gives
    // an empty text for NULL as well as for '', so the look-up has to match both.
    for (const auto& [entry, company] : people) {
        TY_PERSON p;
        CPeopleDataManager::ParseNameListEntry(entry, &p);
        EXPECT_TRUE(m_mgr.LoadPerson(&p)) << entry;
        EXPECT_EQ(p.COMPANY, CString(company)) << entry;
    }
    // Fills in a missing last name; the old entry with its empty first part must still identify
    // the row.
    TY_PERSON renamed = Person("ADAMS", "ANNA", "7", "ACME");
    EXPECT_TRUE(m_mgr.UpdateCurrentEntry(&renamed, ", ANNA, 7"));
    TY_PERSON numbered = Person("EVANS", "EVE", "5", "ZETA");
    EXPECT_TRUE(m_mgr.UpdateCurrentEntry(&numbered, "EVANS, , "));
    // Each person is copied out of the list because Delete takes a pointer to a person that is not
    // const.
    for (TY_PERSON gone : {Person("", "BEN", "8"), Person("CARTER", "CLARA", ""), Person("FOX", "", "")})
        EXPECT_TRUE(m_mgr.Delete(&gone)) << gone.LASTNAME;
    // Six people less the three deleted leave three, with both renamed ones under their new keys.
    EXPECT_EQ(m_mgr.GetNameList(), (std::vector<CString>{"ADAMS, ANNA, 7", "DOE, DAN, ", "EVANS, EVE, 5"}));
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(PeopleTest, AddRefusesAStoredKeyAndLoadsIt)
{
    Add(Person("LASTA", "FIRSTA", "1", "ACME"));
    // The key differs from the stored one in letter case only, and the company differs, so the
    // checks below can tell the stored row from the refused one.
    TY_PERSON again = Person("lasta", "firsta", "1", "OTHER");
    EXPECT_FALSE(m_mgr.AddNewEntry(&again));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_captions[0], "Duplicate Data Error");
    // After the refusal the current person is the row already stored, with ACME and not OTHER.
    EXPECT_EQ(m_host.m_person.COMPANY, "ACME");
    EXPECT_EQ(Count("SELECT * FROM People"), 1);
}

TEST_F(PeopleTest, UpdateUnderTheOldKey)
{
    Add(Person("LASTA", "FIRSTA", "1"));
    Add(Person("LASTB", "FIRSTB", "2"));
    struct Case { TY_PERSON record; const char* oldEntry; BOOL ok; const char* list; };
    // The cases run in turn on one table, so their order matters: the fourth moves LASTA to LASTC,
    // and the fifth then starts from LASTB and LASTC. The third is refused because its new key
    // belongs to another person, the fifth because the old key is not found. The fourth also shows
    // that an old entry without blanks after its commas is understood.
    const Case cases[] = {
        {Person("LASTA", "FIRSTA", "1", "NEWCO"), "LASTA, FIRSTA, 1", TRUE, "LASTA, FIRSTA, 1|LASTB, FIRSTB, 2"},
        // The same again, typed in lower case: the row holds it already.
        {Person("lasta", "firsta", "1", "newco"), "LASTA, FIRSTA, 1", TRUE, "LASTA, FIRSTA, 1|LASTB, FIRSTB, 2"},
        {Person("LASTB", "FIRSTB", "2"), "LASTA, FIRSTA, 1", FALSE, "LASTA, FIRSTA, 1|LASTB, FIRSTB, 2"},
        {Person("LASTC", "FIRSTC", "3"), "LASTA,FIRSTA,1", TRUE, "LASTB, FIRSTB, 2|LASTC, FIRSTC, 3"},
        {Person("LASTD", "FIRSTD", "4"), "NOBODY, HERE, 9", FALSE, "LASTB, FIRSTB, 2|LASTC, FIRSTC, 3"},
    };
    for (const Case& c : cases) {
        // The cases are const, and the update takes a pointer to a person that is not const.
        TY_PERSON record = c.record;
        const CString currentBefore = m_host.m_person.LASTNAME;
        EXPECT_EQ(m_mgr.UpdateCurrentEntry(&record, c.oldEntry), c.ok) << c.oldEntry;
        // Refused, the update leaves the current person as it was, not the row its look-ups found.
        if (!c.ok) {
            EXPECT_EQ(m_host.m_person.LASTNAME, currentBefore) << c.oldEntry;
        }
        CString joined;
        for (const CString& e : m_mgr.GetNameList()) joined += (joined.IsEmpty() ? "" : "|") + e;
        if (c.ok) {
            EXPECT_EQ(joined, c.list);
        }
        // A refusal shows exactly one box and a success none. Taking the boxes also empties them
        // for the next case.
        EXPECT_EQ(TakeBoxes().size(), c.ok ? 0u : 1u);
    }
    // The company NEWCO from the first two cases is gone: the rename to LASTC stored its whole
    // record, whose company is empty.
    EXPECT_EQ(m_mgr.GetDataForColumn("COMPANY"), (std::vector<CString>{"", ""}));
}

TEST_F(PeopleTest, TheNameListFollowsTheManagersWritesAndIsRebuiltAfterAnotherProcessWrote)
{
    Add(Person("LASTA", "FIRSTA", "1"));
    Add(Person("LASTC", "FIRSTC", "3"));
    m_mgr.Initialize();
    EXPECT_EQ(m_mgr.GetNameListSize(), 2) << "shown, as the person step shows it";
    // Written through the manager: the list changes in place, in the table's case-blind name order
    // ("_" lies between the upper- and the lower-case letters).
    for (TY_PERSON p : {Person("lastb", "firstb", "2"), Person("L_A", "X", "6"), Person("LAA", "X", "7")})
        ASSERT_TRUE(m_mgr.AddNewEntry(&p));
    // The new name moves the entry from before LASTB to behind LASTC, so an update in place has to
    // reorder the list as well as change a text.
    TY_PERSON renamed = Person("LASTD", "FIRSTD", "4");
    ASSERT_TRUE(m_mgr.UpdateCurrentEntry(&renamed, "LASTA, FIRSTA, 1"));
    // L_A comes before LAA because the comparison treats letters as small ones, and "_" sorts
    // before "a". Compared as capitals, the two would stand the other way round.
    const std::vector<CString> expected = {"L_A, X, 6", "LAA, X, 7", "LASTB, FIRSTB, 2", "LASTC, FIRSTC, 3",
                                           "LASTD, FIRSTD, 4"};
    EXPECT_EQ(m_mgr.GetNameList(), expected);

    // Another process adds a person: the manager's next write builds the list again.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // An exception must not leave the child's branch, or the child would go on running the
        // parent's tests. It is turned into a text, and the exit status carries the outcome.
        const CString error = ErrorOf<CDBException>([&] { InsertRaw("LASTE", "FIRSTE", "5", ""); });
        // _exit ends the child without running destructors or exit handlers, so it cannot clean up
        // what the parent still uses.
        _exit(error == "<no exception>" ? 0 : 1);
    }
    int status = 0;
    // The parent waits for the child, so the foreign row is stored before the manager's next
    // write.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Only the company changes here and the key stays, so the manager's own write adds nothing to
    // the list. LASTE can appear only if the table was read again.
    TY_PERSON c = Person("LASTC", "FIRSTC", "3", "NEWCO");
    ASSERT_TRUE(m_mgr.UpdateCurrentEntry(&c, "LASTC, FIRSTC, 3"));
    std::vector<CString> withE = expected;
    withE.push_back("LASTE, FIRSTE, 5");
    EXPECT_EQ(m_mgr.GetNameList(), withE);

    // A second manager with no list of its own reads the table from the start and must come to the
    // same entries.
    CPeopleDataManager fresh;
    fresh.Initialize();
    EXPECT_EQ(fresh.GetNameList(), withE);
    EXPECT_TRUE(TakeBoxes().empty());
}

// Another program adds a person after the stamp that our add or change starts from and before our own
// write: the list that follows our write shows that person as well.
TEST_F(PeopleTest, TheNameListSeesAPersonAnotherProgramAddsJustBeforeOurWrite)
{
    // The counter gives each foreign person its own number, and the flag limits the observer to
    // one insertion for each arming.
    int added = 0;
    bool armed = false;
    CEngineDatabase::ObserveStatements([&](const CEngineStatementRun& run) {
        // Searching backwards from position 0 tests whether the statement starts with BEGIN. Other
        // statements, and those run while not armed, pass without effect.
        if (!armed || run.sql.rfind("BEGIN", 0) != 0) return;  // our write's transaction, before its row
        // Disarmed before the fork: the child inherits the observer, and its own insert would
        // otherwise set it off again.
        armed = false;
        ++added;
        const pid_t child = fork();
        if (child == 0) {
            const CString error = ErrorOf<CDBException>([&] { InsertRaw("OTHER", "FIRST", std::to_string(added).c_str(), ""); });
            _exit(error == "<no exception>" ? 0 : 1);
        }
        // Waiting inside the observer holds up our transaction until the other row is stored,
        // which fixes the order the test is about.
        int status = 0;
        EXPECT_TRUE(child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    });
    // Added and listed while not armed, so the list exists before the first foreign row comes in
    // between.
    Add(Person("LASTA", "FIRSTA", "1"));
    m_mgr.Initialize();
    ASSERT_EQ(m_mgr.GetNameListSize(), 1);
    armed = true;
    Add(Person("LASTB", "FIRSTB", "2"));
    EXPECT_EQ(m_mgr.GetNameList(), (std::vector<CString>{"LASTA, FIRSTA, 1", "LASTB, FIRSTB, 2", "OTHER, FIRST, 1"}));
    // The same race for a change: this time the foreign row has the number 2, and the renamed
    // entry moves as well.
    armed = true;
    TY_PERSON renamed = Person("LASTC", "FIRSTC", "3");
    ASSERT_TRUE(m_mgr.UpdateCurrentEntry(&renamed, "LASTA, FIRSTA, 1"));
    // The observer refers to local variables of this test, so it is removed before they go out of
    // scope.
    CEngineDatabase::ObserveStatements(nullptr);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(m_mgr.GetNameList(), (std::vector<CString>{"LASTB, FIRSTB, 2", "LASTC, FIRSTC, 3", "OTHER, FIRST, 1",
                                                         "OTHER, FIRST, 2"}));
    EXPECT_TRUE(TakeBoxes().empty());
}

// After each write the name list is the table's entries as the person step's sorted box orders them
// (texts compared without regard to case; equal texts in the table's name order), whether the list
// followed the write in place (the manager's own adds, renames, changes and deletes) or read the table
// again (after another connection wrote). Names that order otherwise as texts than as columns ("VAN
// DYKE, " before "VAN, "; "O'NEIL, " before "O, "), letter cases, and rows of one key (identical, or
// not, as another tool may store them) are drawn at random.
TEST_F(PeopleTest, AfterEachWriteTheNameListIsTheTableAsTheBoxOrdersIt)
{
    const char* const lasts[] = {"VAN", "VAN DYKE", "van", "O", "O'NEIL", "L_A", "LAA", "SMITH-JONES", "SMITH", "A, B"};
    const char* const firsts[] = {"A", "A B", "a", "Z", "B, C", ""};
    const char* const ids[] = {"", "1", "12", "2"};
    // The seed is fixed, so each run draws the same sequence and a failure can be repeated.
    std::mt19937 random(45);
    auto pick = [&random](const auto& texts) { return texts[random() % std::size(texts)]; };
    // Builds the expected list from the rows alone, without the manager's list. The stable sort
    // leaves entries that differ only in case in the order in which the table gave them.
    auto tableAsTheBoxOrdersIt = [this] {
        std::vector<CString> entries;
        for (const TY_PERSON& p : m_mgr.GetAllRecords())
            entries.push_back(CPeopleDataManager::MakeNameListEntry(p.LASTNAME, p.FIRSTNAME, p.IDNUMBER).MakeUpper());
        std::stable_sort(entries.begin(), entries.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
        return entries;
    };
    Add(Person("VAN", "A", "1"));
    m_mgr.Initialize();
    CString log;
    bool stale = false;  // another connection wrote since the list was last read or written
    for (int step = 0; step < 1000; ++step) {
        // The table as it was before the step; comparing it with the table afterwards tells
        // whether the manager wrote anything.
        const std::vector<CString> table = tableAsTheBoxOrdersIt();
        const std::vector<CString> listed = m_mgr.GetNameList();
        // An entry is drawn from the list, which may be out of date, and is empty when nobody is
        // listed. A name with a comma, such as "A, B", may parse into other parts than it was made
        // from. Neither harms the test, as the expected list is always read from the table.
        const CString some = listed.empty() ? CString() : listed[random() % listed.size()];
        TY_PERSON p = Person(pick(lasts), pick(firsts), pick(ids));
        // Of six equal draws two add a person, and one each renames, deletes, writes from outside
        // or initializes.
        switch (random() % 6) {
        case 0:
        case 1:
            log += "add " + CPeopleDataManager::MakeNameListEntry(p.LASTNAME, p.FIRSTNAME, p.IDNUMBER) + "\n";
            m_mgr.AddNewEntry(&p);
            break;
        case 2:
            log += "rename " + some + " to " + CPeopleDataManager::MakeNameListEntry(p.LASTNAME, p.FIRSTNAME, p.IDNUMBER) + "\n";
            m_mgr.UpdateCurrentEntry(&p, some);
            break;
        case 3:
            log += "delete " + some + "\n";
            // Replaces the random key in p with the parts of the chosen entry.
            CPeopleDataManager::ParseNameListEntry(some, &p);
            m_mgr.Delete(&p);
            break;
        case 4:
            log += "another connection adds " + CPeopleDataManager::MakeNameListEntry(p.LASTNAME, p.FIRSTNAME, p.IDNUMBER) + "\n";
            InsertRaw(p.LASTNAME, p.FIRSTNAME, p.IDNUMBER, random() % 2 ? "" : "ACME");
            stale = true;
            // Skips the comparison: the manager has done nothing since the foreign write, so its
            // list need not show that row yet.
            continue;
        default:
            log += "Initialize\n";
            m_mgr.Initialize();
            stale = false;
            break;
        }
        TakeBoxes();  // refusals (a taken key, a person not found) are the managers' own tests
        const std::vector<CString> expected = tableAsTheBoxOrdersIt();
        // A refused operation writes nothing and leaves the list out of date, so the flag is
        // cleared only when the table has changed.
        if (expected != table) stale = false;  // the manager wrote: its list is read again or follows
        if (!stale) {
            const std::vector<CString> shown = m_mgr.GetNameList();
            // Finds the first difference and also copes with lists of unequal length; both
            // iterators reach their ends only if the lists are equal. On failure the log shows the
            // steps that led there.
            const auto [a, b] = std::mismatch(shown.begin(), shown.end(), expected.begin(), expected.end());
            ASSERT_TRUE(a == shown.end() && b == expected.end())
                << "entry " << (a - shown.begin()) << ": listed \"" << (a == shown.end() ? "(none)" : a->c_str())
                << "\", the table \"" << (b == expected.end() ? "(none)" : b->c_str()) << "\"\n" << log;
        }
    }
}

TEST_F(PeopleTest, InitializeAgainShowsTheTableAsAnotherConnectionLeftIt)
{
    Add(Person("LASTB", "FIRSTB", "2"));
    m_mgr.Initialize();
    // An empty statement stands for initializing again with nothing changed in between.
    struct TY_STEP {
        const char* sql;  // run on a connection of its own before Initialize
        std::vector<CString> list;
    };
    const TY_STEP steps[] = {
        {"", {"LASTB, FIRSTB, 2"}},
        {"INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER) VALUES ('LASTA', 'FIRSTA', '1')",
         {"LASTA, FIRSTA, 1", "LASTB, FIRSTB, 2"}},
        {"UPDATE People SET FIRSTNAME = 'ANN' WHERE LASTNAME = 'LASTA'", {"LASTA, ANN, 1", "LASTB, FIRSTB, 2"}},
        {"", {"LASTA, ANN, 1", "LASTB, FIRSTB, 2"}},
        {"DELETE FROM People WHERE LASTNAME = 'LASTA'", {"LASTB, FIRSTB, 2"}},
    };
    for (const TY_STEP& step : steps) {
        if (*step.sql) Execute(step.sql);
        // Clears the current person, so the check below proves that Initialize sets it, even when
        // the list did not change.
        m_host.m_person = TY_PERSON();
        m_mgr.Initialize();
        EXPECT_EQ(m_mgr.GetNameList(), step.list) << step.sql;
        EXPECT_EQ(m_mgr.m_nRecordCount, static_cast<long>(step.list.size())) << step.sql;
        const TY_PERSON& current = m_host.m_person;
        EXPECT_EQ(CPeopleDataManager::MakeNameListEntry(current.LASTNAME, current.FIRSTNAME, current.IDNUMBER),
                  step.list.front()) << step.sql;
    }
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(PeopleTest, DeleteKeepsExactlyOneOfIdenticalRowsAndReportsTheLast)
{
    InsertRaw("TWIN", "ANNA", "5", "ACME");
    InsertRaw("TWIN", "ANNA", "5", "ACME");
    InsertRaw("TWIN", "ANNA", "5", "ACME");
    Add(Person("SOLO", "BOB", "6"));
    TY_PERSON twin = Person("TWIN", "ANNA", "5");
    // Three identical rows become one: deleting a person with copies removes the surplus and keeps
    // a single row. The next Delete finds that row alone and removes it.
    EXPECT_TRUE(m_mgr.Delete(&twin));
    EXPECT_EQ(Count("SELECT * FROM People WHERE LASTNAME = 'TWIN' AND COMPANY = 'ACME'"), 1);
    EXPECT_TRUE(m_mgr.Delete(&twin));
    TY_PERSON solo = Person("SOLO", "BOB", "6");
    // FALSE has two meanings here. After the last person is deleted it comes without a box; for a
    // person not found, as in the repeated call below, it comes with one.
    EXPECT_FALSE(m_mgr.Delete(&solo)) << "the last person deleted";
    EXPECT_EQ(Count("SELECT * FROM People"), 0);
    EXPECT_EQ(m_mgr.m_nRecordCount, 0);
    EXPECT_TRUE(m_mgr.GetNameList().empty());
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_FALSE(m_mgr.Delete(&solo));
    EXPECT_EQ(TakeBoxes(), (std::vector<CString>{"CPeopleDataManagerGetSQLData failed"}));
}

// Identical copies of a person change together and collapse to the one renamed row.
TEST_F(PeopleTest, RenamingIdenticalRowsLeavesOneRenamedRow)
{
    InsertRaw("TWIN", "ANNA", "5", "ACME");
    InsertRaw("TWIN", "ANNA", "5", "ACME");
    TY_PERSON renamed = Person("ZED", "ANNA", "5", "ACME");
    // Both copies match the old entry, so one call must leave a single row under the new name and
    // none under the old.
    EXPECT_TRUE(m_mgr.UpdateCurrentEntry(&renamed, "TWIN, ANNA, 5"));
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(Count("SELECT * FROM People WHERE LASTNAME = 'ZED' AND COMPANY = 'ACME'"), 1);
    EXPECT_EQ(Count("SELECT * FROM People"), 1);
    EXPECT_EQ(m_mgr.GetNameList(), (std::vector<CString>{"ZED, ANNA, 5"}));
}

// The name list reads only the three columns it shows: it holds the entries of a walk over every row
// and column of the table, in its order (identical rows, NULL and empty keys, letter cases alike), the
// count of rows, and the first row whole as the current person.
TEST_F(PeopleTest, TheNameListHoldsTheEntriesOfAWalkOverEveryRow)
{
    // Eight rows, written by the tool so that letter case, NULL and '' stay as given. The three
    // Smiths share one key when case is ignored, but one of them has another note and custom
    // value.
    tav::test::Shell("sqlite3 " + tav::test::ShellWord(m_host.m_dbPath) + " " +
                     tav::test::ShellWord("INSERT INTO People (LASTNAME, FIRSTNAME, IDNUMBER, COMPANY, PEOPNOTE, CUSTOM4DATA) VALUES "
                                          "('smith', 'ann', '1', 'acme', 'first', 'z'), ('SMITH', 'ANN', '1', 'ACME', 'second', ''), "
                                          "('Smith', 'ann', '1', 'acme', 'first', 'z'), (NULL, 'ANULL', '2', NULL, NULL, NULL), "
                                          "('', 'EMPTYLAST', '3', '', '', ''), ('JONES', NULL, NULL, 'B', 'N', 'D'), "
                                          "('jones', '', '', 'B', 'N', 'D'), ('O''NEIL', 'SEAN', '4', 'X', 'Y', 'W')"));
    // The entries are made from full records, a second way to the same list. Both must agree in
    // order as well as in content.
    std::vector<CString> walked;
    const std::vector<TY_PERSON> all = m_mgr.GetAllRecords();
    for (const TY_PERSON& p : all) walked.push_back(CPeopleDataManager::MakeNameListEntry(p.LASTNAME, p.FIRSTNAME, p.IDNUMBER));
    ASSERT_EQ(walked.size(), 8u);
    m_host.m_person = TY_PERSON();
    m_mgr.Initialize();
    EXPECT_EQ(m_mgr.GetNameList(), walked);
    EXPECT_EQ(m_mgr.m_nRecordCount, 8);
    TY_PERSON firstRow = all.front();
    // The column walk pairs a person with a record set, so the expected row is first copied into a
    // set and then compared with the current person column by column.
    CPeopleDbSet first;
    ForEachPersonColumn(firstRow, first, [](CString& from, CString& to) { to = from; });
    ForEachPersonColumn(m_host.m_person, first, [](CString& current, CString& expected) { EXPECT_EQ(current, expected); });
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(PeopleTest, ParseNameListEntry)
{
    struct Case { const char* entry; const char* last; const char* first; const char* id; };
    // One blank after a comma belongs to the separator and is dropped; further blanks belong to
    // the key. So "BAKER,  ANN,  7" gives " ANN" and " 7". A text without a comma is taken as the
    // number alone.
    const Case cases[] = {
        {"LASTA, FIRSTA, 1234", "LASTA", "FIRSTA", "1234"},
        {"LASTA,FIRSTA,1234", "LASTA", "FIRSTA", "1234"},
        {"O'NEIL, ANN , 7 ", "O'NEIL", "ANN ", "7 "},
        {"BAKER,  ANN,  7", "BAKER", " ANN", " 7"},  // blanks of the key itself, after the entry's own
        {"NOCOMMA", "", "", "NOCOMMA"},
    };
    for (const Case& c : cases) {
        TY_PERSON p;
        CPeopleDataManager::ParseNameListEntry(c.entry, &p);
        EXPECT_EQ(p.LASTNAME, c.last) << c.entry;
        EXPECT_EQ(p.FIRSTNAME, c.first) << c.entry;
        EXPECT_EQ(p.IDNUMBER, c.id) << c.entry;
    }
}

TEST_F(PeopleTest, ColumnValuesAllRecordsAndRenaming)
{
    Add(Person("C", "X", "1", "ALPHA"));
    Add(Person("A", "X", "2", "BETA"));
    Add(Person("B", "X", "3", "ALPHA"));
    // The values come sorted, and a value that occurs twice is given twice.
    EXPECT_EQ(m_mgr.GetDataForColumn("COMPANY"), (std::vector<CString>{"ALPHA", "ALPHA", "BETA"}));
    // A column name has to match exactly, so small letters are refused like an unknown name. The
    // count below shows that the text with a second statement in it did not reach the table.
    for (const char* bad : {"company", "COMPANY; DROP TABLE People", "NOPE"})
        EXPECT_TRUE(m_mgr.GetDataForColumn(bad).empty()) << bad;
    EXPECT_EQ(Count("SELECT * FROM People"), 3);

    std::vector<TY_PERSON> all = m_mgr.GetAllRecords();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].LASTNAME, "A");
    EXPECT_EQ(all[2].LASTNAME, "C");
    // After the walk over all records the current person is C, the last in name order.
    EXPECT_EQ(m_host.m_person.LASTNAME, "C");

    EXPECT_TRUE(m_mgr.RenameCustomFields({"L1", "L2", "L3", "L4"}));
    // The labels are stored in each row, so all three people carry the new one.
    EXPECT_EQ(Count("SELECT * FROM People WHERE CUSTOM4LABEL = 'L4'"), 3);
    EXPECT_EQ(m_mgr.GetDataForColumn("CUSTOM1LABEL"), (std::vector<CString>{"L1", "L1", "L1"}));
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(PeopleTest, ReadOnlyFileRefusesWritesWithItsMessage)
{
    Add(Person("A", "X", "1"));
    // Set only after the first person is stored, since the manager refuses writes from here on.
    m_host.m_bReadOnly = TRUE;
    TY_PERSON p = Person("B", "Y", "2");
    EXPECT_FALSE(m_mgr.AddNewEntry(&p));
    TY_PERSON a = Person("A", "X", "1", "NEW");
    EXPECT_FALSE(m_mgr.UpdateCurrentEntry(&a, "A, X, 1"));
    EXPECT_EQ(TakeBoxes(), (std::vector<CString>{"People Table is write protected.", "People Table is write protected."}));
    EXPECT_FALSE(m_mgr.Delete(&a));
    ASSERT_EQ(m_boxes.size(), 1u);
    // Only the first 38 characters are compared, which is the length of the expected text; what
    // follows it is left open.
    EXPECT_EQ(m_boxes[0].Left(38), "BOOL CPeopleDataManager::Delete() fail");
    EXPECT_EQ(Count("SELECT * FROM People"), 1);
}

TEST_F(PeopleTest, AFailedWriteNamesItsOperationAndStoresNothing)
{
    Add(Person("A", "X", "1", "ACME"));
    const CString tooLong('C', 26);  // COMPANY holds 25 characters
    TY_PERSON b = Person("B", "Y", "2", tooLong);
    EXPECT_FALSE(m_mgr.AddNewEntry(&b));
    TY_PERSON a = Person("A", "X", "1", tooLong);
    EXPECT_FALSE(m_mgr.UpdateCurrentEntry(&a, "A, X, 1"));
    ASSERT_EQ(m_boxes.size(), 2u);
    // A position of 0 means that the box starts with the name of the failed operation; details may
    // follow.
    EXPECT_EQ(m_boxes[0].Find("BOOL CPeopleDataManager::AddNewEntry(TY_PERSON *p) failed\r\n"), 0) << m_boxes[0];
    EXPECT_NE(m_captions[0], "Error in People Data Manager");
    EXPECT_EQ(m_boxes[1].Find("BOOL UpdateCurrentEntry(TY_PERSON *p) failed\r\n"), 0) << m_boxes[1];
    EXPECT_EQ(m_captions[1], "Error in People Data Manager");
    // The old company is still stored, so the failed update left its row unchanged, and the total
    // of one shows that the failed add left no row.
    EXPECT_EQ(Count("SELECT * FROM People WHERE COMPANY = 'ACME'"), 1);
    EXPECT_EQ(Count("SELECT * FROM People"), 1);
    TakeBoxes();

    // The same update is now refused for another reason, and its box must carry the manager's own
    // caption.
    m_host.m_bReadOnly = TRUE;
    a = Person("A", "X", "1", "NEW");
    EXPECT_FALSE(m_mgr.UpdateCurrentEntry(&a, "A, X, 1"));
    EXPECT_EQ(m_captions, (std::vector<CString>{"Error in People Data Manager"})) << "the update's write-protected box";
}
