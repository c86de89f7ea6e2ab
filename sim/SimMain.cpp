// ambrix-sim: runs the instrument simulator as its own program, steered by lines on standard input
// or on a control FIFO (see the README, section "Instrument simulator").
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/Tick.h"
#include "sim/AmbrixSimulator.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

void Usage()
{
    std::cerr << "usage: ambrix-sim [--model 6410|6415|6420|6425] [--com N] [--com-dir DIR] [--port P]\n"
                 "                  [--ambient LEVEL] [--fit-factor FF | --filter] [--seed N] [--noise PERCENT]\n"
                 "                  [--stream-ms MS] [--serial NUMBER] [--log FILE] [--control FIFO] [--steer FILE]\n";
}

// Reads whole lines from fd into pending; runs each through the simulator and prints the answer.
// Returns false at end of file.
bool Drain(int fd, std::string& pending, sim::AmbrixSimulator& simulator)
{
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0)
        return n < 0 && errno == EAGAIN;
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (line == "quit") {
            g_stop = 1;
            return true;
        }
        if (!line.empty())
            std::cout << simulator.Steer(line) << std::endl;
    }
    return true;
}
// Runs the steering lines of a file (blank lines and those starting with # skipped); false with a
// message at the first line the simulator does not take.
bool SteerFromFile(const std::string& path, sim::AmbrixSimulator& simulator)
{
    std::ifstream file(path);
    if (!file) {
        std::cerr << "ambrix-sim: cannot read steering file " << path << "\n";
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(file, line);) {
        ++number;
        line.erase(0, line.find_first_not_of(" \t"));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::string answer = simulator.Steer(line);
        if (answer.rfind("usage", 0) == 0 || answer.rfind("unknown", 0) == 0) {
            std::cerr << "ambrix-sim: " << path << ":" << number << ": " << answer << "\n";
            return false;
        }
    }
    return true;
}

// What the command line asks for.
struct Arguments {
    sim::SimOptions options;
    std::string control, steering;
    double fitFactor = 0;
    bool filter = false;
};

// The arguments, or nothing (after the usage or a message) when they are wrong.
std::optional<Arguments> ParseArguments(int argc, char** argv)
{
    Arguments a;
    sim::SimOptions& options = a.options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto next = [&]() { ++i; return value; };
        if (arg == "--filter") {
            a.filter = true;
            continue;
        }
        if (value == nullptr) {
            Usage();
            return std::nullopt;
        }
        if (arg == "--model") options.model = std::atoi(next());
        else if (arg == "--com") options.comPort = std::atoi(next());
        else if (arg == "--com-dir") options.comDir = next();
        else if (arg == "--port") options.tcpPort = static_cast<std::uint16_t>(std::atoi(next()));
        else if (arg == "--ambient") options.ambient = std::atof(next());
        else if (arg == "--fit-factor") a.fitFactor = std::atof(next());
        else if (arg == "--seed") options.seed = static_cast<unsigned>(std::atoi(next()));
        else if (arg == "--noise") options.noisePercent = std::atof(next());
        else if (arg == "--stream-ms") options.streamIntervalMs = std::atoi(next());
        else if (arg == "--serial") options.serialNumber = next();
        else if (arg == "--log") options.logPath = next();
        else if (arg == "--control") a.control = next();
        else if (arg == "--steer") a.steering = next();
        else {
            Usage();
            return std::nullopt;
        }
    }
    if (options.model != 6410 && options.model != 6415 && options.model != 6420 && options.model != 6425) {
        std::cerr << "ambrix-sim: the model must be 6410, 6415, 6420 or 6425\n";
        return std::nullopt;
    }
    if ((options.model == 6420 || options.model == 6425) && options.serialNumber == sim::SimOptions{}.serialNumber)
        options.serialNumber = "64201234";
    options.timeScale = tav::ClockScale();
    return a;
}

// Takes steering lines from standard input and the control FIFO (when there is one) until "quit" or
// a signal. Returns the program's exit status.
int Serve(const std::string& control, sim::AmbrixSimulator& simulator)
{
    int controlFd = -1;
    if (!control.empty()) {
        ::mkfifo(control.c_str(), 0600);
        // Opened for writing too, so that the FIFO never reports end of file between writers.
        controlFd = ::open(control.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (controlFd < 0) {
            std::cerr << "ambrix-sim: cannot open control FIFO " << control << ": " << std::strerror(errno) << "\n";
            return 1;
        }
    }
    bool stdinOpen = true;
    std::string fromStdin, fromFifo;
    while (!g_stop) {
        pollfd fds[2] = {{stdinOpen ? 0 : -1, POLLIN, 0}, {controlFd, POLLIN, 0}};
        if (::poll(fds, 2, 200) <= 0)
            continue;
        if (fds[0].revents & (POLLIN | POLLHUP))
            stdinOpen = Drain(0, fromStdin, simulator);
        if (fds[1].revents & POLLIN)
            Drain(controlFd, fromFifo, simulator);
    }
    simulator.Stop();
    if (controlFd >= 0) {
        ::close(controlFd);
        ::unlink(control.c_str());
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    const std::optional<Arguments> a = ParseArguments(argc, argv);
    if (!a)
        return 2;
    sim::AmbrixSimulator simulator(a->options);
    if (a->fitFactor > 0)
        simulator.AttachRespirator(a->fitFactor);
    if (a->filter)
        simulator.AttachFilter();
    if (!a->steering.empty() && !SteerFromFile(a->steering, simulator))
        return 2;
    if (!simulator.Start()) {
        std::cerr << "ambrix-sim: " << simulator.Error() << "\n";
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (simulator.IsSerial())
        std::cout << "ready: model " << a->options.model << " on " << simulator.PublishedPath() << std::endl;
    else
        std::cout << "ready: model " << a->options.model << " on 127.0.0.1:" << simulator.TcpPort() << std::endl;
    return Serve(a->control, simulator);
}
