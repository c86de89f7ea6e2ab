/*
 * Drives a CRunTestEngine by hand: the view only records that a timer was asked for, and RunToEnd
 * calls OnTimer until the engine stops it. A test first calls StartTcpInstrument and UseProtocol,
 * then RunTest, which turns ambient and mask values into one flat list of readings, hands it to
 * the simulator and starts the engine. Readings works from the protocol kept in m_protocol, so it
 * must match the one the host holds. Script and Count use m_tcp directly and need the simulator
 * started.
 */
#pragma once
// The test runner against a newer instrument (TCP, on loopback) whose readings are scripted: each
// reading the runner asks for ("RMCONC") takes the next scripted value, so a test's fit factors are
// exact.
#include <memory>
#include <string>
#include <vector>

#include "fittest/RunTestEngine.h"
#include "fittest/FitFactorWarning.h"
#include "platform/gdi/Afxgdi.h"
#include "tests/fittest/FitTestFixture.h"

// The engine's view: counts what it is asked, answers every box with OK.
class TestRunView : public CRunTestEngine::CView {
public:
    void ShowState(BOOL) override { ++m_nShown; }
    void StartTimer(UINT ms) override
    {
        // No real timer runs. This flag is what keeps the RunToEnd loop going, and StopTimer ends
        // it.
        m_bTimer = TRUE;
        m_periods.push_back(ms);
    }
    void StopTimer() override { m_bTimer = FALSE; }
    int ShowMessage(LPCTSTR text, LPCTSTR caption, UINT) override
    {
        // Text and caption are kept as "text | caption"; a null caption leaves the text alone,
        // without the separator.
        m_messages.push_back(std::string(text) + (caption ? std::string(" | ") + caption : std::string()));
        return IDOK;
    }
    void ShowFitFactorWarning(const CString& message) override { m_fitFactorWarning.Show(message); }
    void CloseFitFactorWarning() override { m_fitFactorWarning.Close(); }

    CFitFactorWarning m_fitFactorWarning;
    int m_nShown = 0;
    BOOL m_bTimer = FALSE;
    std::vector<UINT> m_periods;
    std::vector<std::string> m_messages;
};

// A protocol's timing and exercises for one test.
struct RunProtocol {
    // Every parameter has a default, so the fixture can hold an empty protocol until UseProtocol
    // replaces it.
    RunProtocol(std::vector<const char*> names_ = {}, std::vector<int> excluded_ = {}, int ambientPurge_ = 1,
                int ambientSample_ = 2, int maskPurge_ = 1, int maskSample_ = 2)
        : names(std::move(names_)), excluded(std::move(excluded_)), ambientPurge(ambientPurge_),
          ambientSample(ambientSample_), maskPurge(maskPurge_), maskSample(maskSample_)
    {
    }
    // Only the pointers are kept, so the names must outlive the fixture's copy; string literals
    // do.
    std::vector<const char*> names;
    std::vector<int> excluded;  // exercise numbers from 1
    int ambientPurge;
    int ambientSample;
    int maskPurge;
    int maskSample;
    // Not a constructor parameter: set it on the object before passing that to UseProtocol.
    BOOL endOnFailedExercise = FALSE;
};

class RunTestFixture : public FitTestFixture {
protected:
    void SetUp() override
    {
        FitTestFixture::SetUp();
        TY_FITTEST& test = m_host.m_fitTest;
        test.TESTDATE = CTime(2026, 3, 4, 0, 0, 0);
        test.TESTTIME = "09:30";
        test.DESCRIPT = "M1 R2 HALF [100]";
        test.MASKSIZE = "M";
        test.Person.LASTNAME = "O'NEIL";
        test.Person.FIRSTNAME = "SEAN";
        test.Person.IDNUMBER = "A1";
        // Copied after the fields are filled, so that the host and its test name the same person.
        m_host.m_person = test.Person;
        m_host.m_respirator.DESCRIPT = "M1 R2 HALF";
        SetPassLevel(100);
        m_host.m_nMode = 0;
    }
    void TearDown() override
    {
        // The engine goes first, while the simulator and the host it was built on still exist.
        m_engine.reset();
        m_tcp.reset();
        FitTestFixture::TearDown();
        ::unsetenv("TAVOLEN_AMBRIX_ADDRESS");
        ::unsetenv("TAVOLEN_AMBRIX_PORT");
    }

    // The level is text in the respirator and a number in the test; setting both here keeps them
    // equal.
    void SetPassLevel(int level)
    {
        m_host.m_respirator.FFPASSLEV.Format("%d", level);
        m_host.m_fitTest.FFPASSLEV = level;
    }
    void SetN95(BOOL bN95)
    {
        m_host.m_respirator.CLASS = bN95;
        m_host.m_fitTest.CLASS = bN95;
    }

    // A newer instrument of the model over TCP, held by the host as the frame holds it; its replies get
    // the link's full time-outs.
    sim::AmbrixSimulator& StartTcpInstrument(int model = 6420)
    {
        sim::SimOptions options;
        options.model = model;
        options.noisePercent = 0;
        options.serialNumber = "64251234";
        m_tcp = std::make_unique<sim::AmbrixSimulator>(options);
        EXPECT_TRUE(m_tcp->Start()) << m_tcp->Error();
        ::setenv("TAVOLEN_AMBRIX_ADDRESS", "127.0.0.1", 1);
        ::setenv("TAVOLEN_AMBRIX_PORT", std::to_string(m_tcp->TcpPort()).c_str(), 1);
        // The simulator's port is read after Start, so the environment can be set only between
        // Start and ConnectNet.
        CString address, status;
        EXPECT_TRUE(m_host.ConnectNet(TRUE, &address, &status));
        m_host.m_pInstrument = std::make_shared<CInstrumentControl>(nullptr, &m_host.m_state, &m_host);
        m_host.m_pInstrument->SelectFamily(TRUE);
        m_host.m_pInstrument->IdentifyModel();
        m_host.m_pInstrument->ReadInstrumentInfo();
        m_host.m_bInstrumentPresent = TRUE;
        return *m_tcp;
    }

    void UseProtocol(const RunProtocol& p)
    {
        TY_PROTOCOL protocol;
        // The counter gives each protocol of a test its own name, RUN1, then RUN2.
        protocol.PROTOCOL = "RUN" + std::to_string(++m_nProtocols);
        for (size_t i = 0; i < p.names.size(); ++i) {
            protocol.EXERCISE[i] = p.names[i];
            protocol.MASKSAMP[i] = p.maskSample;
            protocol.MASKSMPN[i] = p.maskSample;
        }
        // Numbers count from 1 and the array from 0: 2 sets EXCLUDE[1]. A 0 would write before the
        // array.
        for (int n : p.excluded)
            protocol.EXCLUDE[n - 1] = TRUE;
        protocol.PERIOD = 12;
        protocol.AMBPURGE = protocol.AMBPURGEN = p.ambientPurge;
        protocol.AMBSAMPLE = protocol.AMBSAMPLEN = p.ambientSample;
        protocol.MASKPURGE = protocol.MASKPURGEN = p.maskPurge;
        protocol.ENDONEXFFFAIL = p.endOnFailedExercise;
        // A failed assertion leaves only this method: the host keeps its former protocol and the
        // caller runs on.
        ASSERT_TRUE(m_host.m_pProtocolMgr->AddNewEntry(&protocol));
        m_host.m_protocol = protocol;
        m_host.m_fitTest.PROTOCOL = protocol.PROTOCOL;
        m_protocol = p;
    }

    // The readings of a whole test: each ambient phase's value for its purge and sample, each counted
    // exercise's mask value for its purge and sample; an excluded exercise's phase lasts its time.
    std::vector<double> Readings(const std::vector<double>& ambient, const std::vector<double>& mask) const
    {
        std::vector<double> values;
        const RunProtocol& p = m_protocol;
        // A phase set to 0 ticks still takes one reading.
        auto add = [&values](int count, double value) { values.insert(values.end(), std::max(count, 1), value); };
        size_t m = 0;
        // One ambient phase more than there are exercises, since the last exercise is followed by
        // ambient air too. With two exercises, the second excluded, default times, three ambient
        // values and one mask value, the list has 3 + 3 + 2 + 3 = 11 readings.
        for (size_t i = 0; i <= p.names.size() && i < ambient.size(); ++i) {
            const bool excluded = i < p.names.size() && IsExcluded(static_cast<int>(i) + 1);
            add(p.ambientPurge, ambient[i]);
            // The purge already took part of the excluded exercise's time: a mask sample of 3 with
            // a purge of 1 leaves 2 here.
            add(excluded ? std::max(p.maskSample - p.ambientPurge, 1) : p.ambientSample, ambient[i]);
            // The mask index moves only for counted exercises, so the mask list has no entry for
            // an excluded one.
            if (i < p.names.size() && !excluded && m < mask.size()) {
                add(p.maskPurge, mask[m]);
                add(p.maskSample, mask[m]);
                ++m;
            }
        }
        return values;
    }
    bool IsExcluded(int n) const
    {
        for (int e : m_protocol.excluded)
            if (e == n) return true;
        return false;
    }
    void Script(const std::vector<double>& values)
    {
        std::string line = "script";
        for (double v : values)
            line += " " + std::to_string(v);
        m_tcp->Steer(line);
    }

    CRunTestEngine& Engine()
    {
        // Built on first use, so a test can arrange the host beforehand; later calls return the
        // same engine without initializing it again.
        if (!m_engine) {
            m_engine = std::make_unique<CRunTestEngine>(m_host, m_view);
            m_engine->Initialize();
        }
        return *m_engine;
    }
    // Ticks the started test until its timer stays stopped; the number of ticks.
    int RunToEnd(int limit = 5000)
    {
        int ticks = 0;
        // The limit ends a test whose timer never stops; the result then equals the limit. It is 0
        // if the timer was not running.
        while (m_view.m_bTimer && ticks < limit) {
            Engine().OnTimer();
            ++ticks;
        }
        return ticks;
    }
    // Starts and runs a whole test on the readings.
    void RunTest(const std::vector<double>& ambient, const std::vector<double>& mask)
    {
        // The script must be in place before the engine can ask for its first reading.
        Script(Readings(ambient, mask));
        ASSERT_TRUE(Engine().Start());
        RunToEnd();
    }
    long Count(const std::string& command) const
    {
        long n = 0;
        // Counts log lines equal to the whole command; one with arguments added does not match.
        for (const std::string& line : m_tcp->Log())
            n += line == command;
        return n;
    }
    std::vector<std::string> Stored(const std::string& column) { return Column("SELECT " + column + " FROM Fittest"); }

    TestRunView m_view;
    RunProtocol m_protocol;
    int m_nProtocols = 0;
    std::unique_ptr<sim::AmbrixSimulator> m_tcp;
    // Declared last, so it is destroyed before the view and simulator even if TearDown did not
    // reset it.
    std::unique_ptr<CRunTestEngine> m_engine;
};
