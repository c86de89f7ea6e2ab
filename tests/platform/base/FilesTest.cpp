#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/File.h"
#include "platform/base/FileCopy.h"
#include "platform/base/Files.h"
#include "platform/base/Process.h"
#include "platform/base/RegularFile.h"
#include "platform/base/SysError.h"
#include "platform/base/Tick.h"
#include "tests/support/FaultPoints.h"
#include "tests/support/KillAtRandomMoments.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitFor.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;

namespace {
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
    }
    std::string Path(const char* name) const { return (m_dir / name).string(); }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Read(const std::string& path) { return tav::test::ReadFile(path); }
    TempFolder m_folder;
    fs::path m_dir = m_folder.Path();
};
}  // namespace

TEST_F(FilesTest, CopyMoveAndDelete)
{
    const std::string a = Path("a.mdb"), b = Path("b.bak"), c = Path("c.omd");
    Write(a, "data");
    const auto stamp = fs::last_write_time(a) - std::chrono::hours(48);
    fs::last_write_time(a, stamp);

    EXPECT_TRUE(CopyFile(a.c_str(), b.c_str(), TRUE));
    EXPECT_EQ(Read(b), "data");
    EXPECT_EQ(fs::last_write_time(b), stamp);
    Write(a, "new");
    EXPECT_FALSE(CopyFile(a.c_str(), b.c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(EEXIST));
    EXPECT_EQ(Read(b), "data");
    EXPECT_TRUE(CopyFile(a.c_str(), b.c_str(), FALSE));
    EXPECT_EQ(Read(b), "new");
    EXPECT_FALSE(CopyFile(Path("none").c_str(), c.c_str(), FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENOENT));

    EXPECT_FALSE(MoveFile(a.c_str(), b.c_str()));
    EXPECT_TRUE(MoveFile(a.c_str(), c.c_str()));
    EXPECT_FALSE(PathFileExists(a.c_str()));
    EXPECT_TRUE(PathFileExists(c.c_str()));
    EXPECT_TRUE(DeleteFile(c.c_str()));
    EXPECT_FALSE(DeleteFile(c.c_str()));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);  // only b.bak

    // The work file a killed copy left is reused by the next copy to that name; a copy running
    // into it (it holds the work file's lock) makes a second one fail instead of mixing the two.
    Write(b + ".copy-work", std::string(100000, 'k'));
    Write(c, "source");
    EXPECT_TRUE(CopyFile(c.c_str(), b.c_str(), FALSE));
    EXPECT_EQ(Read(b), "source");
    EXPECT_FALSE(PathFileExists((b + ".copy-work").c_str()));
    const int running = ::open((b + ".copy-work").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(::flock(running, LOCK_EX), 0);
    const pid_t second = ::fork();
    if (second == 0)
        ::_exit(CopyFile(c.c_str(), b.c_str(), FALSE) ? 1 : 0);
    int status = 0;
    ::waitpid(second, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(running);
}

// Copies and moves over an existing file, cut at each write, flush and rename: the destination holds
// the old or the new content whole (the new one when the call succeeded, the old one when it failed),
// and the source is kept.
TEST_F(FilesTest, CopiesAndMovesCutAtAnyPointLeaveTheOldOrTheNewFile)
{
    const std::string source = Path("source"), destination = Path("destination");
    std::string fresh((2 << 20) + 4321, 'n');  // more than two steps of the copy
    for (size_t i = 0; i < fresh.size(); i += 997) fresh[i] = static_cast<char>(i);
    const std::string old = "old";
    struct Case {
        const char* name;
        std::function<bool()> work;
        bool keepsSource;
    };
    const Case cases[] = {
        {"CopyFile", [&] { return CopyFile(source.c_str(), destination.c_str(), FALSE) != FALSE; }, true},
        {"MoveFileEx", [&] { return MoveFileEx(source.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE; }, false},
        {"LinkOrCopyFile", [&] { return LinkOrCopyFile(source.c_str(), destination.c_str()) != FALSE; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AtEveryFaultPoint(
            [&] {
                for (const std::string& path : {source, destination, destination + ".copy-work", destination + ".link-work"})
                    fs::remove(path);
                Write(source, fresh);
                Write(destination, old);
            },
            c.work,
            [&](long, FaultOutcome outcome) {
                const std::string content = Read(destination);
                if (outcome == FaultOutcome::Ended) {
                    EXPECT_TRUE(content == old || content == fresh) << content.size();
                } else {
                    EXPECT_EQ(content, outcome == FaultOutcome::Succeeded ? fresh : old);
                }
                if (c.keepsSource || outcome != FaultOutcome::Succeeded) {
                    EXPECT_TRUE(Read(source) == fresh || (!c.keepsSource && content == fresh));
                }
            });
    }
}

// LinkOrCopyFile gives a regular file the new name as well; a link is copied as the file it leads to
// (the new name never becomes a link); a name that is the file already stays so.
TEST_F(FilesTest, LinkOrCopyFileNamesTheFileItselfWhereItCan)
{
    const std::string file = Path("a.bak"), link = Path("link.bak"), kept = Path("a.obk");
    Write(file, "backup");
    Write(kept, "older");
    fs::create_symlink(file, link);
    ASSERT_TRUE(LinkOrCopyFile(file.c_str(), kept.c_str()));
    EXPECT_TRUE(fs::equivalent(file, kept));
    ASSERT_TRUE(LinkOrCopyFile(file.c_str(), kept.c_str()));
    EXPECT_EQ(fs::hard_link_count(file), 2u);
    const std::string copied = Path("link.obk");
    ASSERT_TRUE(LinkOrCopyFile(link.c_str(), copied.c_str()));
    EXPECT_FALSE(fs::is_symlink(copied));
    EXPECT_FALSE(fs::equivalent(file, copied));
    EXPECT_EQ(Read(copied), "backup");
    EXPECT_FALSE(LinkOrCopyFile(Path("none").c_str(), copied.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENOENT));
    EXPECT_EQ(Read(copied), "backup");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 4);  // no work file left
}

// The whole content is copied from a file the kernel copies and from one it will not copy into a
// file of another file system (a memory file): the rest read and written.
TEST_F(FilesTest, CopyFileContentCopiesEveryByte)
{
    std::string content((3 << 20) + 777, '\0');
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 131 / 7);
    Write(Path("source"), content);
    const int memory = ::memfd_create("source", MFD_CLOEXEC);
    ASSERT_GE(memory, 0);
    ASSERT_EQ(::write(memory, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    for (const int from : {::open(Path("source").c_str(), O_RDONLY | O_CLOEXEC), memory}) {
        const std::string destination = Path("destination");
        const int to = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_TRUE(CopyFileContent(from, to));
        ::close(to);
        ::close(from);
        EXPECT_TRUE(Read(destination) == content);
    }
}

// A file marked as written keeps its stamp while nobody writes it, also under another name; a write
// right after the mark (within the same tick of the file system's clock, the size kept), a touch or
// the file written anew changes it.
TEST_F(FilesTest, AMarkedFileShowsAnyWriteAfterTheMark)
{
    const std::string work = Path("a.work"), file = Path("a.mdb");
    struct Change {
        const char* name;
        std::function<void()> change;
    };
    const Change changes[] = {
        {"a byte written again",
         [&] {
             const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
             EXPECT_EQ(::pwrite(fd, "x", 1, 0), 1);
             ::close(fd);
         }},
        {"touched", [&] { EXPECT_EQ(::utimensat(AT_FDCWD, file.c_str(), nullptr, 0), 0); }},
        {"written anew", [&] { Write(file, "xyz"); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 20; ++round) {
            Write(work, "xyz");
            const CString mark = MarkWrittenFile(work.c_str());
            ASSERT_FALSE(mark.IsEmpty());
            ASSERT_EQ(::rename(work.c_str(), file.c_str()), 0);
            const CString stamp = MarkedFileStamp(file.c_str(), mark);
            ASSERT_FALSE(stamp.IsEmpty());
            ASSERT_EQ(stamp, FileStamp(file.c_str()));
            c.change();
            EXPECT_TRUE(MarkedFileStamp(file.c_str(), mark).IsEmpty()) << round;
            EXPECT_NE(FileStamp(file.c_str()), stamp) << round;
        }
    }
}

// A file that is to hold data opens only when it is a regular file or a link to one; anything else
// is refused at once, with what it is, where a plain open or read would wait for ever (a pipe) or
// never end (a device). The copy of such a file says why it cannot be made and makes nothing. Each
// call runs in a child process (0 for success, else the reason), which is ended when it waits.
TEST_F(FilesTest, OnlyARegularFileOrALinkToOneIsOpenedOrCopied)
{
    Write(Path("file"), "data");
    fs::create_symlink(Path("file"), Path("link"));
    fs::create_directory(Path("folder"));
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", Path("device"));
    struct Case {
        const char* name;
        int flags;
        int error;  // 0: it opens
    };
    for (const Case& c : {Case{"file", O_RDONLY, 0}, Case{"link", O_RDWR, 0}, Case{"folder", O_RDONLY, EISDIR},
                          Case{"pipe", O_RDONLY, ERROR_NOT_REGULAR_FILE}, Case{"pipe", O_WRONLY, ERROR_NOT_REGULAR_FILE},
                          Case{"device", O_RDONLY, ERROR_NOT_REGULAR_FILE}}) {
        EXPECT_EQ(ExitCodeOfWorkThatEnds([&] {
                      const int fd = OpenRegularFile(Path(c.name).c_str(), c.flags);
                      if (fd < 0) return errno;
                      return (::fcntl(fd, F_GETFL) & O_NONBLOCK) ? 99 : 0;  // reads and writes wait as usual
                  }),
                  c.error)
            << c.name << " " << c.flags;
    }
    for (const auto& [name, error] : {std::pair{"folder", EISDIR}, std::pair{"pipe", ERROR_NOT_REGULAR_FILE}}) {
        EXPECT_EQ(ExitCodeOfWorkThatEnds([&] {
                      SetLastError(0);
                      return CopyFile(Path(name).c_str(), Path("copy").c_str(), FALSE) ? 0 : static_cast<int>(GetLastError());
                  }),
                  error)
            << name;
        EXPECT_FALSE(fs::exists(Path("copy"))) << name;
    }
    EXPECT_EQ(GetSystemErrorText(ERROR_NOT_REGULAR_FILE), "The file is not a regular file (a pipe, a device or a socket).\r\n");
}

TEST_F(FilesTest, CurrentDirectoryAndModulePath)
{
    const fs::path before = fs::current_path();
    ASSERT_TRUE(SetCurrentDirectory(m_dir.c_str()));
    char buf[MAX_PATH];
    const DWORD n = GetCurrentDirectory(MAX_PATH, buf);
    EXPECT_EQ(std::string(buf, n), fs::canonical(m_dir).string());
    char tiny[4];
    EXPECT_EQ(GetCurrentDirectory(sizeof tiny, tiny), n + 1);
    fs::current_path(before);
    EXPECT_FALSE(SetCurrentDirectory(Path("missing").c_str()));

    const DWORD m = GetModuleFileName(nullptr, buf, MAX_PATH);
    EXPECT_EQ(fs::path(std::string(buf, m)).filename(), "test_platform_base");
    EXPECT_EQ(GetModuleFileName(nullptr, tiny, sizeof tiny), 4u);
    EXPECT_EQ(tiny[3], '\0');
}

TEST_F(FilesTest, CFileReadsWritesAndReportsCauses)
{
    const std::string p = Path("f.txt");
    {
        CFile f(p.c_str(), CFile::modeCreate | CFile::modeWrite);
        f.Write("hello", 5);
    }
    CFile f;
    ASSERT_TRUE(f.Open(p.c_str(), CFile::modeRead | CFile::shareExclusive));
    EXPECT_EQ(f.GetLength(), 5);
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
    EXPECT_STREQ(buf, "hello");

    CFile second;
    CFileException busy;
    EXPECT_FALSE(second.Open(p.c_str(), CFile::modeRead | CFile::shareDenyWrite, &busy));
    EXPECT_EQ(busy.m_cause, CFileException::sharingViolation);
    // An exclusive open that would empty the file is refused without cutting the holder's file.
    EXPECT_FALSE(second.Open(p.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &busy));
    EXPECT_EQ(busy.m_cause, CFileException::sharingViolation);

    CFileStatus status;
    EXPECT_TRUE(CFile::GetStatus(p.c_str(), status));
    EXPECT_EQ(status.m_size, 5);

    try {
        CFile missing(Path("none/x").c_str(), CFile::modeRead);
        FAIL() << "opened a missing file";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        char text[256];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
        EXPECT_NE(std::string(text).find("none/x"), std::string::npos);
        e->Delete();
    }
}

// The folder of a path's last part has no trailing "/" except the root's; a bare name is in ".".
TEST(FolderOf, NamesTheFolderOfTheLastPart)
{
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {{"/data/Fit.mdb", "/data"}, {"/Fit.mdb", "/"}, {"Fit.mdb", "."}, {"run/out/", "run/out"}, {"", "."}};
    for (const auto& c : cases)
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
}

namespace {
// The state letter of a process ('Z' for one ended but not waited for); 0 once it is gone.
char ProcessState(DWORD pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line) || line.rfind(')') == std::string::npos)
        return 0;
    return line[line.rfind(')') + 2];
}
}  // namespace

// A started program nobody waits for leaves no defunct process behind, and one waited for is still
// seen running until it ends.
TEST_F(FilesTest, StartedProgramsAreReapedWhenTheyEnd)
{
    const std::string script = Path("quick");
    Write(script, "#!/bin/sh\necho ran > ran.txt\n");
    fs::permissions(script, fs::perms::owner_all);
    ASSERT_GT(reinterpret_cast<std::intptr_t>(ShellExecute(nullptr, "open", script.c_str(), nullptr, m_dir.c_str(), 1)), 32);
    const DWORD quick = GetLastShellProcessId();
    std::string line;
    ASSERT_TRUE(tav::test::WaitFor([&] { return tav::test::FirstLine(Path("ran.txt"), &line); }));
    EXPECT_TRUE(tav::test::WaitFor([&] { return ProcessState(quick) == 0; }))
        << "the ended program stays a zombie";
    // Its waiter marks it ended just after the system let it go.
    EXPECT_TRUE(tav::test::WaitFor([&] { return !IsShellProcessRunning(quick); })) << "the ended program is seen running";

    ASSERT_GT(reinterpret_cast<std::intptr_t>(ShellExecute(nullptr, "open", "/bin/sleep", "60", nullptr, 1)), 32);
    const DWORD slow = GetLastShellProcessId();
    EXPECT_TRUE(IsShellProcessRunning(slow));
    ::kill(static_cast<pid_t>(slow), SIGKILL);
    EXPECT_TRUE(tav::test::WaitFor([&] { return !IsShellProcessRunning(slow); }));
    EXPECT_TRUE(tav::test::WaitFor([&] { return ProcessState(slow) == 0; })) << "the killed program stays a zombie";
}

TEST(SysError, TextsEndWithALineBreakOrAreEmpty)
{
    EXPECT_EQ(GetSystemErrorText(ENOENT), "No such file or directory.\r\n");
    EXPECT_EQ(GetSystemErrorText(0), "The operation completed successfully.\r\n");
    EXPECT_EQ(GetSystemErrorText(99999), "");
    SetLastError(EACCES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(EACCES));
}

TEST_F(FilesTest, ShellExecuteStartsProgramsInTheirFolderAndGivesWindowsCodes)
{
    const std::string script = Path("prog");
    Write(script, "#!/bin/sh\necho \"$1|$2\" > out.txt\n");
    fs::permissions(script, fs::perms::owner_all);
    fs::create_directories(m_dir / "work");

    const auto code = [](HINSTANCE h) { return static_cast<int>(reinterpret_cast<std::intptr_t>(h)); };
    EXPECT_GT(code(ShellExecute(nullptr, "open", script.c_str(), "-p \"two words\"", Path("work").c_str(), 1)), 32);
    const DWORD pid = GetLastShellProcessId();
    while (IsShellProcessRunning(pid))
        Sleep(10);
    EXPECT_EQ(Read(Path("work/out.txt")), "-p|two words\n");

    EXPECT_EQ(code(ShellExecute(nullptr, "open", Path("missing").c_str(), nullptr, nullptr, 1)), SE_ERR_FNF);
    EXPECT_EQ(code(ShellExecute(nullptr, "open", script.c_str(), nullptr, Path("nodir").c_str(), 1)), SE_ERR_PNF);
    // A relative name is looked for in the folder given, whatever the current directory is.
    EXPECT_GT(code(ShellExecute(nullptr, "open", "prog", "x y", m_dir.c_str(), 1)), 32);
    const DWORD relative = GetLastShellProcessId();
    while (IsShellProcessRunning(relative))
        Sleep(10);
    EXPECT_EQ(Read(Path("out.txt")), "x|y\n");
    EXPECT_EQ(code(ShellExecute(nullptr, "open", "Guide.pdf", nullptr, m_dir.c_str(), 1)), SE_ERR_FNF);
    // A program that may not run is refused, whatever opener the desktop has for documents.
    Write(Path("noexec"), "not a program");
    fs::permissions(Path("noexec"), fs::perms::owner_read);
    EXPECT_EQ(code(ShellExecute(nullptr, "open", Path("noexec").c_str(), "-p", nullptr, 1)), SE_ERR_ACCESSDENIED);

    SetShellFunction([](LPCTSTR, LPCTSTR file, LPCTSTR, LPCTSTR) { return std::string(file) == "guide.pdf" ? 42 : 31; });
    EXPECT_EQ(code(ShellExecute(nullptr, "open", "guide.pdf", nullptr, nullptr, 1)), 42);
    EXPECT_EQ(code(ShellExecute(nullptr, "open", "other", nullptr, nullptr, 1)), 31);
    SetShellFunction(nullptr);
}
