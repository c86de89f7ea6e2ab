// Serial ports over a real pseudo-terminal published as $TAVOLEN_COM_DIR/COMn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "platform/io/Comm.h"
#include "platform/io/IoTiming.h"
#include "tests/support/WaitFor.h"

namespace {
// Plays a serial instrument over a pseudo-terminal: the tests write and read the master end, while
// the port code under test opens the slave end as COM2. SetUp sets the environment variable to a
// directory of its own and links the slave's device name there, and both must be done before a
// test opens the port. Open records each handle that opens, and TearDown closes those before the
// terminal goes. The time scale and the environment variable are shared by the whole process, so
// TearDown resets both.
class CommTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        m_dir = std::filesystem::temp_directory_path() / ("tav_comm_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        ::setenv("TAVOLEN_COM_DIR", m_dir.c_str(), 1);
        char name[256];
        ASSERT_EQ(::openpty(&m_master, &m_slave, name, nullptr, nullptr), 0);
        // Raw mode passes bytes on as they come. In the default mode the terminal would hold input
        // until a line end, echo it and translate CR.
        termios tio{};
        ::tcgetattr(m_slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_slave, TCSANOW, &tio);
        std::filesystem::create_symlink(name, m_dir / "COM2");
        tav::io::SetTimeScale(0.05);
    }
    void TearDown() override
    {
        for (HANDLE h : m_handles)
            CloseHandle(h);
        ::close(m_master);
        ::close(m_slave);
        std::filesystem::remove_all(m_dir);
        ::unsetenv("TAVOLEN_COM_DIR");
        tav::io::SetTimeScale(1.0);
    }
    HANDLE Open(const char* name)
    {
        HANDLE h = CreateFile(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // A failed open is not recorded, so m_handles.back() is the last port that did open. A
        // test that closes a handle itself must take it out of the list, or TearDown closes it
        // again.
        if (h != INVALID_HANDLE_VALUE)
            m_handles.push_back(h);
        return h;
    }
    HANDLE OpenConfigured()
    {
        HANDLE h = Open("COM2");
        // In order: read interval, read multiplier, read constant, write multiplier, write
        // constant. Before any scaling, a read of 1 byte may last 1 * 1000 + 1000 = 2000 ms in
        // total.
        COMMTIMEOUTS t{1000, 1000, 1000, 1000, 1000};
        SetCommTimeouts(h, &t);
        // Filled from the port first, so that only the baud rate differs when it is set back.
        DCB dcb;
        GetCommState(h, &dcb);
        dcb.BaudRate = 1200;
        EXPECT_TRUE(SetCommState(h, &dcb));
        return h;
    }
    void FromInstrument(const std::string& bytes) { ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), (ssize_t)bytes.size()); }

    std::filesystem::path m_dir;
    int m_master = -1, m_slave = -1;
    std::vector<HANDLE> m_handles;
};

TEST(CommDevicePathTest, MapsCom1To8AndNothingElse)
{
    ::unsetenv("TAVOLEN_COM_DIR");
    // The device number is one less than the port number: COM1 is ttyS0 and COM8 is ttyS7.
    EXPECT_EQ(tav::io::CommDevicePath("COM1"), "/dev/ttyS0");
    EXPECT_EQ(tav::io::CommDevicePath("COM8"), "/dev/ttyS7");
    EXPECT_EQ(tav::io::CommDevicePath("\\\\.\\com3"), "/dev/ttyS2");
    // COM10 must not pass for COM1 with something after it, and a name with a path in it must not
    // lead out of the port directory.
    for (const char* bad : {"COM0", "COM9", "COM10", "LPT1", "", "../COM1"})
        EXPECT_TRUE(tav::io::CommDevicePath(bad).IsEmpty()) << bad;
    ::setenv("TAVOLEN_COM_DIR", "/tmp/ports", 1);
    // Under the directory the port keeps its own name and number, with no shift by one.
    EXPECT_EQ(tav::io::CommDevicePath("COM4"), "/tmp/ports/COM4");
    ::unsetenv("TAVOLEN_COM_DIR");
}

TEST_F(CommTest, MissingAndBusyPortsAreToldApart)
{
    EXPECT_EQ(Open("COM5"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    ASSERT_NE(Open("COM2"), INVALID_HANDLE_VALUE);
    // The first handle is still open and was opened with share mode 0, so the second open is
    // refused.
    EXPECT_EQ(Open("COM2"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(m_handles.back());
    m_handles.clear();
    EXPECT_NE(Open("COM2"), INVALID_HANDLE_VALUE);
}

TEST_F(CommTest, ReadStopsAtCountOrTimeOutsAndKeepsTheRestQueued)
{
    HANDLE h = OpenConfigured();
    char buffer[32] = {};
    // Starts at a value no read here gives, so the 0 below must have been stored by ReadFile.
    DWORD got = 99;
    // Silence: nothing after the total time-out.
    EXPECT_TRUE(ReadFile(h, buffer, 1, &got, nullptr));
    EXPECT_EQ(got, 0u);
    // Fewer bytes than asked: the interval time-out ends the read with what came.
    FromInstrument("0123456789");
    EXPECT_TRUE(ReadFile(h, buffer, 11, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "0123456789");
    // A byte-wise read leaves what follows in the queue.
    FromInstrument("OK\r\nNEXT");
    EXPECT_TRUE(ReadFile(h, buffer, 3, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "OK\r");
    // Of the 8 bytes sent the read before took 3, so exactly 5 are left.
    EXPECT_TRUE(ReadFile(h, buffer, 5, &got, nullptr));
    EXPECT_EQ(std::string(buffer, got), "\nNEXT");
}

TEST_F(CommTest, WriteReachesTheLineAndPurgeDropsWaitingInput)
{
    HANDLE h = OpenConfigured();
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(h, "J\r", 2, &written, nullptr));
    EXPECT_TRUE(FlushFileBuffers(h));
    EXPECT_EQ(written, 2u);
    char buffer[8] = {};
    EXPECT_EQ(::read(m_master, buffer, sizeof buffer), 2);
    EXPECT_EQ(std::string(buffer, 2), "J\r");

    FromInstrument("stale\r\n");
    COMSTAT stat;
    DWORD errors = 0;
    // Waits until all 7 bytes are queued, since one that arrived after the purge would survive it
    // and spoil the read below.
    EXPECT_TRUE(tav::test::WaitFor([&] { return ClearCommError(h, &errors, &stat) && stat.cbInQue == 7; })) << stat.cbInQue;
    EXPECT_TRUE(PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT));
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(h, buffer, 1, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(EscapeCommFunction(h, CLRDTR));
}

// What was written before a purge has gone out: an instrument slow to read it (a loaded machine, its
// input not yet taken in) still gets all of it, and in order with what follows.
TEST_F(CommTest, APurgeKeepsWhatWasSentButNotYetRead)
{
    HANDLE h = OpenConfigured();
    // 6000 + 4 = 6004 bytes, more than the 4096 one read below can take, so the text is collected
    // over several reads.
    const std::string sent = std::string(6000, 'x') + "\rVN\r";
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(h, sent.data(), static_cast<DWORD>(sent.size()), &written, nullptr));
    EXPECT_TRUE(FlushFileBuffers(h));
    EXPECT_TRUE(PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT));
    EXPECT_TRUE(WriteFile(h, "ZE\r", 3, &written, nullptr));
    EXPECT_TRUE(FlushFileBuffers(h));
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    std::string received;
    // The master no longer blocks, so with nothing to read the condition returns false and is
    // tried again. Ending on "ZE\r" too lets a run that lost bytes stop early and fail on the
    // size.
    tav::test::WaitFor([&] {
        char buffer[4096];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0)
            received.append(buffer, static_cast<size_t>(n));
        return received.size() >= sent.size() + 3 || received.ends_with("ZE\r");
    });
    EXPECT_EQ(received.size(), sent.size() + 3);
    EXPECT_TRUE(received.ends_with("\rVN\rZE\r")) << received.substr(received.size() > 20 ? received.size() - 20 : 0);
}

TEST_F(CommTest, HangUpIsAReadError)
{
    HANDLE h = OpenConfigured();
    ::close(m_master);
    // TearDown closes m_master, so it gets a valid descriptor again instead of the number already
    // closed.
    m_master = ::open("/dev/null", O_RDONLY);
    char buffer[4];
    DWORD got = 0;
    // Silence gives TRUE with 0 bytes; a line that is gone must give FALSE, or a caller could not
    // tell the two apart.
    EXPECT_FALSE(ReadFile(h, buffer, 1, &got, nullptr));
}
}  // namespace
