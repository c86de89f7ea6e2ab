// Linked into every test program: before anything else runs, the program stops seeing the machine it
// runs on. CUPS is pointed at a socket that does not exist (a test that prints through CUPS starts a
// cupsd of its own and points its process there), fonts come from the project's font packages only,
// the locale is C, the time zone UTC, there is no display, and none of the programs' own settings
// reach it from the shell. Programs the tests start inherit all of this.
#include <cstdlib>
#include <initializer_list>

namespace {
const bool g_machineHidden = [] {
    ::setenv("CUPS_SERVER", TAVOLEN_BINARY_DIR "/no-cups/cups.sock", 1);
    ::setenv("FONTCONFIG_FILE", TAVOLEN_BINARY_DIR "/test-fonts.conf", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("TZ", "UTC", 1);
    for (const char* name : {"LANGUAGE", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "TAVOLEN_PRINTERS", "TAVOLEN_COM_DIR",
                             "TAVOLEN_AMBRIX_ADDRESS", "TAVOLEN_AMBRIX_PORT", "TAVOLEN_UI_SCRIPT", "TAVOLEN_IO_TIME_SCALE",
                             "TAVOLEN_TIME_SCALE", "TAVOLEN_SIM", "TAVOLEN_SIM_STEER_SERIAL", "TAVOLEN_SIM_STEER_TCP"})
        ::unsetenv(name);
    return true;
}();
}  // namespace
