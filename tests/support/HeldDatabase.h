#pragma once
// A second program holding a database file open, as another of our programs holds it while a test
// works on the same file: a child process with its own connection through the engine (which marks
// the file for as long as it is open), until the test lets it go.
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/data/Afxdb.h"

namespace tav::test {

class DatabaseHeldByAnotherProgram {
public:
    explicit DatabaseHeldByAnotherProgram(const std::string& path)
    {
        int ready[2] = {-1, -1};
        if (::pipe(ready) != 0 || ::pipe(m_release) != 0) return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(m_release[1]);
            CDatabase db;
            try {
                db.OpenEx(("DBQ=" + path).c_str());
            } catch (CDBException* e) {
                e->Delete();
                ::_exit(2);
            }
            char signal = 'r';
            if (::write(ready[1], &signal, 1) != 1) ::_exit(3);
            // Held until the test lets go, or ends.
            ::_exit(::read(m_release[0], &signal, 1) < 0 ? 4 : 0);
        }
        ::close(ready[1]);
        ::close(m_release[0]);
        char signal = 0;
        m_holds = m_child > 0 && ::read(ready[0], &signal, 1) == 1;
        ::close(ready[0]);
    }
    ~DatabaseHeldByAnotherProgram()
    {
        ::close(m_release[1]);
        if (m_child > 0) ::waitpid(m_child, nullptr, 0);
    }
    DatabaseHeldByAnotherProgram(const DatabaseHeldByAnotherProgram&) = delete;
    DatabaseHeldByAnotherProgram& operator=(const DatabaseHeldByAnotherProgram&) = delete;

    // Whether the other program opened the file and holds it.
    bool Holds() const { return m_holds; }

private:
    int m_release[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_holds = false;
};

}  // namespace tav::test
