#pragma once
// Work run with a fault at its 1st, 2nd, 3rd... write, flush or rename, each in a child process,
// until a run passes every point: the way SQLite's own tests cut power and fill disks.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "platform/base/FaultPoint.h"

enum class FaultOutcome { Succeeded, Failed, Ended };

constexpr int kThrew = 4;

// Whether a write that failed may still end in success: only for work that gets past the failure
// by other means (rows read again instead of from a file that could not be written), or whose
// failure it is not (a setting that could not be remembered). The check then holds the work to its
// whole effect.
enum class FailedWrite { IsFailure, MayBeGotPast };

// Runs work (true when it reports success) in a child with the nth point armed. A run that hits the
// point and reports success fails the test, unless the work may get past a failed write: a failed
// write is never reported as success. A run that lets an exception out fails the test too: the
// caller reports its failures itself.
inline FaultOutcome RunAtFaultPoint(long n, FaultAction action, int error, bool& hit, const std::function<bool()>& work,
                                    FailedWrite failedWrite = FailedWrite::IsFailure)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ArmFaultPoint(n, action, error);
        try {
            const bool ok = work();
            ::_exit((FaultPointHit() ? 2 : 0) + (ok ? 0 : 1));
        } catch (...) {
            ::_exit(kThrew);
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    hit = code == 2 || code == 3 || code == kFaultPointExitCode;
    if (failedWrite == FailedWrite::IsFailure) {
        EXPECT_NE(code, 2) << "a write failed at point " << n << " and was reported as success";
    }
    EXPECT_NE(code, kThrew) << "an exception escaped at point " << n;
    EXPECT_TRUE((code >= 0 && code <= 3) || code == kFaultPointExitCode) << "status " << status << " at point " << n;
    return code == kFaultPointExitCode ? FaultOutcome::Ended : code % 2 ? FaultOutcome::Failed : FaultOutcome::Succeeded;
}

// For each action (fail with ENOSPC, fail with EIO, end the process) and n = 1, 2, ...: prepare(), then
// work at the nth point, then check(n, outcome). Returns the number of points the work passes; the
// run that hits none must succeed.
inline long AtEveryFaultPoint(const std::function<void()>& prepare, const std::function<bool()>& work,
                              const std::function<void(long, FaultOutcome)>& check,
                              FailedWrite failedWrite = FailedWrite::IsFailure)
{
    struct Kind {
        FaultAction action;
        int error;
    };
    long points = 0;
    for (const Kind kind : {Kind{FaultAction::Fail, ENOSPC}, Kind{FaultAction::Fail, EIO}, Kind{FaultAction::Exit, 0}}) {
        for (long n = 1;; ++n) {
            SCOPED_TRACE(::testing::Message() << "point " << n << (kind.action == FaultAction::Exit ? ", ended" : ", failed"));
            prepare();
            bool hit = false;
            const FaultOutcome outcome = RunAtFaultPoint(n, kind.action, kind.error, hit, work, failedWrite);
            check(n, outcome);
            if (::testing::Test::HasFailure())
                return points;
            if (!hit) {
                EXPECT_EQ(outcome, FaultOutcome::Succeeded);
                points = n - 1;
                break;
            }
            if (n > 100000) {
                ADD_FAILURE() << "no end of fault points";
                return points;
            }
        }
    }
    return points;
}
