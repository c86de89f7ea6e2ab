#pragma once
// Child processes for tests that kill work at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "tests/support/WaitFor.h"

// Runs work in a child process; its exit status is work's result.
inline pid_t InChild(const std::function<int()>& work)
{
    pid_t pid = fork();
    if (pid == 0) _exit(work());
    return pid;
}

// Runs work in a child process that must end by itself: its exit status, or -1 when it has not ended
// by the state limit (a wait for ever), and is killed then.
inline int ExitCodeOfWorkThatEnds(const std::function<int()>& work)
{
    const pid_t child = InChild(work);
    int status = 0;
    if (!tav::test::WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; })) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int ExitCode(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Kills a child that repeats work at a random moment of its run.
template <class Check>
void KillAtRandomMoments(int kills, int maxDelayMs, const std::function<void()>& work, Check check)
{
    std::mt19937 random(8);
    for (int round = 0; round < kills; ++round) {
        pid_t child = InChild([&] {
            for (;;) work();
            return 0;
        });
        ASSERT_GE(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (maxDelayMs * 1000)));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        check(round);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

