// display-server [--window-manager]: an X server for the display hands of whole programs, started as
// a test program's own is (DisplayHands.h), with openbox when asked. Prints "DISPLAY=:<n>" once the
// server (and the window manager) runs, or "unavailable: <why>" and ends with status 1 where it cannot
// start; keeps them running until it is told to end (SIGTERM, SIGINT, SIGHUP), and they end with it.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/testing/DisplayHands.h"

int main(int argc, char** argv)
{
    tav::testing::DisplayHandsOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window-manager") != 0) {
            std::fprintf(stderr, "usage: %s [--window-manager]\n", argv[0]);
            return 2;
        }
        options.windowManager = true;
    }
    // Told to end before they run, it ends at once and takes them with it.
    if (const std::string why = tav::testing::StartDisplay(options); !why.empty()) {
        std::printf("unavailable: %s\n", why.c_str());
        return 1;
    }
    // Blocked only now: the server and the window manager would inherit the mask.
    sigset_t endings;
    sigemptyset(&endings);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&endings, signal);
    sigprocmask(SIG_BLOCK, &endings, nullptr);
    std::printf("DISPLAY=%s\n", std::getenv("DISPLAY"));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&endings, &signal);
    tav::testing::StopDisplay();
    return 0;
}
