#include "platform/base/Process.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
ShellFunction& Shell()
{
    static ShellFunction shell;
    return shell;
}

pid_t g_lastProcess = 0;

// Every started program is waited for by a thread of its own, so that none stays defunct; the
// ones still running are listed here. Never destroyed: a waiting thread may outlive the statics.
struct Children {
    std::mutex lock;
    std::set<pid_t> running;
};
Children& TheChildren()
{
    static Children* children = new Children;
    return *children;
}

void Reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    Children& children = TheChildren();
    const std::lock_guard<std::mutex> hold(children.lock);
    children.running.erase(pid);
}

std::vector<std::string> SplitParameters(const char* text)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((*p == ' ' || *p == '\t') && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += *p;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

int SpawnErrorCode(int error)
{
    switch (error) {
    case ENOENT:
        return SE_ERR_FNF;
    case ENOTDIR:
        return SE_ERR_PNF;
    case EACCES:
    case EPERM:
        return SE_ERR_ACCESSDENIED;
    case ENOMEM:
        return SE_ERR_NOMEM;
    case ENOEXEC:
        return SE_ERR_BADFORMAT;
    default:
        return SE_ERR_OOM;
    }
}

int Spawn(const std::vector<std::string>& args, const char* directory)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (directory && *directory)
        posix_spawn_file_actions_addchdir_np(&actions, directory);
    pid_t pid = 0;
    const bool searchPath = args[0].find('/') == std::string::npos;
    // Held until the child is listed, so that its waiting thread cannot end it before.
    Children& children = TheChildren();
    const std::lock_guard<std::mutex> hold(children.lock);
    const int rc = searchPath ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                              : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return SpawnErrorCode(rc);
    children.running.insert(pid);
    std::thread(Reap, pid).detach();
    g_lastProcess = pid;
    return 42;
}

bool IsProgramName(const std::string& path)
{
    const std::string name = path.substr(path.rfind('/') + 1);
    return name.find('.') == std::string::npos;
}

bool IsWebAddress(const std::string& file)
{
    return file.rfind("http://", 0) == 0 || file.rfind("https://", 0) == 0 || file.rfind("mailto:", 0) == 0;
}

// A document or web address goes to the desktop's opener; without one nothing is associated.
int OpenWithDesktop(const std::string& name, LPCTSTR directory)
{
    const int rc = Spawn({"xdg-open", name}, directory);
    return rc == SE_ERR_FNF ? SE_ERR_NOASSOC : rc;
}

int Open(LPCTSTR operation, LPCTSTR file, LPCTSTR parameters, LPCTSTR directory)
{
    if (operation && *operation && std::strcmp(operation, "open") != 0)
        return SE_ERR_NOASSOC;
    if (!file || !*file)
        return SE_ERR_FNF;
    std::string name = file;
    if (IsWebAddress(name))
        return OpenWithDesktop(name, directory);
    if (directory && *directory) {
        struct stat dir {};
        if (::stat(directory, &dir) != 0 || !S_ISDIR(dir.st_mode))
            return SE_ERR_PNF;
        // A relative file name is found in the folder given, where the program or document will run.
        if (name[0] != '/')
            name = std::string(directory) + "/" + name;
    }
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0)
        return SpawnErrorCode(errno);
    if (S_ISREG(st.st_mode) && ::access(name.c_str(), X_OK) == 0) {
        std::vector<std::string> args{name};
        for (std::string& word : SplitParameters(parameters))
            args.push_back(std::move(word));
        return Spawn(args, directory);
    }
    // A file named as programs are, without an extension, that may not run is a program refused,
    // not a document for the desktop's opener.
    if (S_ISREG(st.st_mode) && IsProgramName(name))
        return SE_ERR_ACCESSDENIED;
    return OpenWithDesktop(name, directory);
}
}  // namespace

HINSTANCE ShellExecute(void*, LPCTSTR operation, LPCTSTR file, LPCTSTR parameters, LPCTSTR directory, int)
{
    const int code = Shell() ? Shell()(operation, file, parameters, directory) : Open(operation, file, parameters, directory);
    return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(code));
}

DWORD GetLastShellProcessId()
{
    return static_cast<DWORD>(g_lastProcess);
}

BOOL IsShellProcessRunning(DWORD processId)
{
    Children& children = TheChildren();
    const std::lock_guard<std::mutex> hold(children.lock);
    return children.running.count(static_cast<pid_t>(processId)) ? TRUE : FALSE;
}

void SetShellFunction(ShellFunction shell)
{
    Shell() = std::move(shell);
}
