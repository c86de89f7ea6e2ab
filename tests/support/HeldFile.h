#pragma once
// A second program that holds a database file open through the engine, as every program of the
// system marks the files it uses, until the object ends (the process is then killed). It is named
// like the main program, so that a refusal that names the holder can be checked by its text.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/data/EngineDatabase.h"
#include "tests/support/KillAtRandomMoments.h"

// The refusal of work on a file that a child of the test holds (the child keeps the test's name).
inline std::string InUseByChildText(const std::string& path, pid_t child)
{
    std::string name;
    std::getline(std::ifstream("/proc/self/comm"), name);
    return "Could not use '" + path + "'; file already in use by " + name + " (process " + std::to_string(child) + ").";
}

class HeldByAnotherProgram {
public:
    explicit HeldByAnotherProgram(const std::string& path, const char* name = "Tavolen3") : m_path(path)
    {
        int ready[2];
        if (pipe(ready) != 0) return;
        m_pid = InChild([&] {
            prctl(PR_SET_NAME, name);
            try {
                CEngineDatabase held(path.c_str(), CEngineDatabase::Mode::OpenReadOnly);
                if (write(ready[1], "r", 1) != 1) return 1;
                for (;;) pause();
            } catch (const std::exception&) {
                return 2;
            }
        });
        close(ready[1]);
        char signal = 0;
        m_holding = read(ready[0], &signal, 1) == 1;
        close(ready[0]);
        EXPECT_TRUE(m_holding) << path;
        m_name = name;
    }
    ~HeldByAnotherProgram()
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    HeldByAnotherProgram(const HeldByAnotherProgram&) = delete;
    HeldByAnotherProgram& operator=(const HeldByAnotherProgram&) = delete;

    // The refusal of work that would delete or replace the file.
    std::string InUseText() const
    {
        return "Could not use '" + m_path + "'; file already in use by " + m_name + " (process " + std::to_string(m_pid) + ").";
    }

private:
    std::string m_path;
    std::string m_name;
    pid_t m_pid = -1;
    bool m_holding = false;
};
