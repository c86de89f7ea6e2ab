/*
 * Plays a particle-counting instrument that a controlling program talks to, either over a pseudo
 * terminal published as a COM link or over a loopback TCP port. A worker thread gathers input into
 * lines, runs steering lines and faults bound to them, works out a reply and queues it with a due
 * time. Tests change the state through setters or text commands while this goes on. Everything
 * shared is guarded by m_mutex, which must be recursive, because locked methods call one another.
 */
#include "sim/AmbrixSimulator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace sim {
namespace {
// Due times, stream times and stalls are compared on this steady clock, so a change of the system
// time does not disturb them.
long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The value -1 means not open throughout the class, so closing twice does nothing.
void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Refuses an empty text, signs and blanks, which atoi would let through.
bool AllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Both numbers are passed each time; printf ignores a surplus argument, so formats with a single
// field work too.
std::string Format(const char* format, int a, int b = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}
}  // namespace

AmbrixSimulator::AmbrixSimulator(SimOptions options)
    : m_options(std::move(options)), m_ambient(m_options.ambient), m_filterLevel(m_options.filterLevel),
      m_random(m_options.seed)
{
    // This is just the starting state; SetAccessory can change it for either model.
    m_accessory = m_options.model == 6415 || m_options.model == 6425;
}

// Destroying a thread that is still joinable would end the program, so the worker is joined first.
AmbrixSimulator::~AmbrixSimulator() { Stop(); }

bool AmbrixSimulator::Start()
{
    std::lock_guard lock(m_mutex);
    if (m_running)
        return true;
    if (::pipe2(m_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_error = "pipe failed";
        return false;
    }
    if (!(IsSerial() ? OpenPty() : OpenListener()))
        return false;
    // Set before the thread starts, because Run returns as soon as it finds the flag false. The
    // new thread then waits for the lock until Start has finished.
    m_running = true;
    m_thread = std::thread([this] { Run(); });
    return true;
}

// The lock is released before the join, since the worker needs it to see the flag and finish. The
// descriptors are closed only after the worker has gone. A second call returns at once.
void AmbrixSimulator::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_running)
            return;
        m_running = false;
        // The byte makes the wake pipe readable, which ends a poll that is waiting.
        const char wake = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wakePipe[1], &wake, 1);
    }
    m_thread.join();
    std::lock_guard lock(m_mutex);
    if (!m_published.empty())
        ::unlink(m_published.c_str());
    CloseFd(m_client);
    CloseFd(m_listener);
    CloseFd(m_master);
    CloseFd(m_slave);
    CloseFd(m_wakePipe[0]);
    CloseFd(m_wakePipe[1]);
}

std::string AmbrixSimulator::Error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

std::string AmbrixSimulator::PublishedPath() const
{
    std::lock_guard lock(m_mutex);
    return m_published;
}

std::uint16_t AmbrixSimulator::TcpPort() const
{
    std::lock_guard lock(m_mutex);
    return m_port;
}

// Takes the folder from the options first, then from the environment. Folder /tmp/x with port 3
// publishes /tmp/x/COM3 as a link to the slave side.
bool AmbrixSimulator::OpenPty()
{
    std::string dir = m_options.comDir;
    if (dir.empty() && std::getenv("TAVOLEN_COM_DIR") != nullptr)
        dir = std::getenv("TAVOLEN_COM_DIR");
    if (dir.empty()) {
        m_error = "no folder to publish the port in (set TAVOLEN_COM_DIR or --com-dir)";
        return false;
    }
    char name[256] = {};
    // The slave stays open here as well. On Linux the master reports a hang-up once the last slave
    // descriptor closes, so this lets the program close and reopen its port.
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_error = std::string("openpty failed: ") + std::strerror(errno);
        return false;
    }
    // The line is raw from the start: no echo, no translation of CR.
    termios tio{};
    ::tcgetattr(m_slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_slave, TCSANOW, &tio);
    ::fcntl(m_master, F_SETFL, O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    // A link left by an earlier run is removed first, as symlink fails on an existing name.
    m_published = dir + "/COM" + std::to_string(m_options.comPort);
    ::unlink(m_published.c_str());
    if (::symlink(name, m_published.c_str()) != 0) {
        m_error = "cannot publish " + m_published + ": " + std::strerror(errno);
        // Cleared so that PublishedPath does not report a link that was not made.
        m_published.clear();
        return false;
    }
    return true;
}

bool AmbrixSimulator::OpenListener()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A port used before is taken again, so that reopening after a refusal keeps the address the
    // program knows. On the first call a tcpPort of 0 lets the system choose.
    address.sin_port = htons(m_port != 0 ? m_port : m_options.tcpPort);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listener, 4) != 0) {
        m_error = std::string("cannot listen: ") + std::strerror(errno);
        CloseFd(m_listener);
        return false;
    }
    socklen_t size = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    // Reads back the port really bound, which differs from the request when that was 0.
    m_port = ntohs(address.sin_port);
    return true;
}

void AmbrixSimulator::Run()
{
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_running)
                return;
        }
        ServeOnce();
    }
}

// Performs one round: collect descriptors, wait, read input, add a streamed reading, send what is
// due. The lock is not held during poll, so setters need not wait for it. The 5 ms limit keeps
// timed output moving when no input arrives.
void AmbrixSimulator::ServeOnce()
{
    pollfd fds[3];
    int count = 0;
    {
        std::lock_guard lock(m_mutex);
        // The wake pipe takes slot 0 and the loop below starts at 1, so its byte is not treated as
        // input.
        fds[count++] = {m_wakePipe[0], POLLIN, 0};
        const bool stalled = NowMs() < m_stalledUntil;  // the input waits unread
        // A stall leaves out just the serial line; TCP input is still read.
        if (m_master >= 0 && !stalled)
            fds[count++] = {m_master, POLLIN, 0};
        if (m_listener >= 0)
            fds[count++] = {m_listener, POLLIN, 0};
        if (m_client >= 0)
            fds[count++] = {m_client, POLLIN, 0};
    }
    ::poll(fds, static_cast<nfds_t>(count), 5);
    std::lock_guard lock(m_mutex);
    for (int i = 1; i < count; ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        // Descriptors are compared with the members again, because another thread may have closed
        // one during the wait, or an accept earlier in this loop may have replaced the client.
        if (fds[i].fd == m_listener)
            AcceptClient();
        else if (fds[i].fd == m_client || fds[i].fd == m_master)
            ReadInput(fds[i].fd);
    }
    if (m_streaming && IsSerial() && NowMs() >= m_nextStream) {
        // The next time counts from now, so a delayed round does not cause a burst of readings to
        // catch up.
        m_nextStream = NowMs() + StreamIntervalMs();
        char line[32];
        std::snprintf(line, sizeof line, "%.2f", NextReading());
        m_pending.push_back({NowMs(), line + LineEnd()});
    }
    // Runs last, so replies and readings queued in this round go out without waiting for another
    // one.
    FlushDue();
}

void AmbrixSimulator::AcceptClient()
{
    const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0)
        return;
    // One controller at a time: a new connection replaces the old one.
    CloseFd(m_client);
    m_client = client;
    // Half a command or a waiting reply of the old connection must not reach the new one.
    m_input.clear();
    m_pending.clear();
}

void AmbrixSimulator::ReadInput(int fd)
{
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) {
        // End of stream or a real error drops the client; EAGAIN only means that nothing is there
        // yet. The serial master stays open in either case.
        if (fd == m_client && (n == 0 || errno != EAGAIN)) {
            CloseFd(m_client);
            m_input.clear();
        }
        return;
    }
    // A carriage return ends a command and line feeds are dropped. From "RDMN\r\nRD" the command
    // RDMN is handled, and RD waits in m_input for the next read.
    for (ssize_t i = 0; i < n; ++i) {
        if (buffer[i] == '\r') {
            const std::string line = m_input;
            m_input.clear();
            HandleLine(line);
        } else if (buffer[i] != '\n') {
            m_input += buffer[i];
        }
    }
}

// The order matters: the command is logged even if a fault swallows it, and its steering lines run
// before the fault checks, so they can inject a fault that hits this very command.
void AmbrixSimulator::HandleLine(const std::string& line)
{
    m_log.push_back(line);
    if (!m_options.logPath.empty())
        std::ofstream(m_options.logPath, std::ios::app) << line << '\n';
    // Faults tied to a command compare with this text, so it must be set before they are tested.
    m_answering = line;
    RunCommandLines(line);
    // A hang-up comes before the reply is worked out, so the command itself changes no instrument
    // state. When a reset is taken, a waiting close is not used up.
    if (const bool reset = TakeFault(Fault::Reset); reset || TakeFault(Fault::Close)) {
        HangUp(reset);
        return;
    }
    // The reply is built before the silence check, so a command whose answer is lost still takes
    // effect, such as moving the valve.
    const std::string reply = IsSerial() ? OlderReply(line) : NewerReply(line);
    // Silence is only looked at and not counted down, so it lasts until it is cleared or replaced.
    // Missing uses up one count for each lost reply.
    if (FaultActive(Fault::Silence) || TakeFault(Fault::Missing))
        return;
    QueueReply(reply);
}

// A reset closes at once, without the orderly end: the program's next receive fails with a reset.
void AmbrixSimulator::HangUp(bool reset)
{
    if (IsSerial()) {
        // Only OpenPty opens the master again, and that happens in Start.
        CloseFd(m_master);
        m_streaming = false;
    } else {
        if (reset && m_client >= 0) {
            // Lingering switched on with zero seconds makes close send a reset in place of the
            // normal ending.
            const linger abortive{1, 0};
            ::setsockopt(m_client, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        }
        // The listener stays open, so the program can connect again.
        CloseFd(m_client);
    }
    m_pending.clear();
}

// Applies the timing faults to a finished reply. With a late fault of 1000 ms and a split fault of
// 200 ms, the first half is due after 1000 ms and the second after 1200 ms.
void AmbrixSimulator::QueueReply(const std::string& text)
{
    const long long now = NowMs();
    int delay = 0;
    const long long due = TakeFault(Fault::Late, &delay) ? now + delay : now;
    // A junk line comes in the same burst as the reply behind it.
    const std::string bytes = (TakeFault(Fault::Junk) ? "#%JUNK&*" + LineEnd() : std::string()) + text + LineEnd();
    if (TakeFault(Fault::Split, &delay)) {
        // An odd length puts the extra byte in the second piece: 5 bytes become 2 and 3.
        const size_t half = bytes.size() / 2;
        m_pending.push_back({due, bytes.substr(0, half)});
        m_pending.push_back({due + delay, bytes.substr(half)});
    } else {
        m_pending.push_back({due, bytes});
    }
}

void AmbrixSimulator::FlushDue()
{
    const int fd = OutputFd();
    const long long now = NowMs();
    // Pieces go out in order; a piece that is not due holds back the ones behind it.
    size_t sent = 0;
    while (sent < m_pending.size() && m_pending[sent].due <= now) {
        const std::string& bytes = m_pending[sent++].bytes;
        // Without an open line the piece is dropped, so it does not turn up on a later connection.
        if (fd < 0)
            continue;
        // MSG_NOSIGNAL turns sending to a closed connection into an error; otherwise SIGPIPE could
        // end the whole process.
        if (IsSerial())
            [[maybe_unused]] ssize_t n = ::write(fd, bytes.data(), bytes.size());
        else
            [[maybe_unused]] ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(sent));
}

int AmbrixSimulator::OutputFd() const { return IsSerial() ? m_master : m_client; }

// A count of 0 means no limit, a positive one is the number of uses left, and -1 is used up. An
// empty command matches any line; otherwise the whole line must be equal.
bool AmbrixSimulator::FaultActive(Fault fault) const
{
    const auto found = m_faults.find(fault);
    return found != m_faults.end() && found->second.count >= 0 &&
           (found->second.command.empty() || found->second.command == m_answering);
}

bool AmbrixSimulator::TakeFault(Fault fault, int* delayMs)
{
    if (!FaultActive(fault))
        return false;
    const auto found = m_faults.find(fault);
    if (delayMs != nullptr)
        *delayMs = found->second.delayMs;
    // The last use jumps from 1 to -1, because 0 would turn the fault into an unlimited one. A
    // count of 2 goes 2, 1, -1.
    if (found->second.count > 0 && --found->second.count == 0)
        found->second.count = -1;
    return true;
}

// The steering lines timed for this reading run first; then a scripted value, or the model's.
double AmbrixSimulator::NextReading()
{
    // Counted before the timed lines are checked, so a line set for reading 1 acts before the
    // first value is produced.
    ++m_readings;
    // The first entry is fetched anew each time, since the steering line may add entries, even
    // ones that are due at once. The text is copied because erasing destroys it.
    for (auto due = m_timed.begin(); due != m_timed.end() && due->first <= m_readings; due = m_timed.begin()) {
        const std::string line = due->second;
        m_timed.erase(due);
        Steer(line);
    }
    // Scripted values are used up from the front; when the list is empty the model takes over
    // again.
    if (!m_script.empty()) {
        const double value = m_script.front();
        m_script.erase(m_script.begin());
        return value;
    }
    return ModelReading();
}

// What the sample line sees: the room, the room through the respirator, or the few particles that
// pass a zero filter; N95 mode counts only a small share of the particles.
double AmbrixSimulator::ModelReading()
{
    // Spread evenly between 0 and twice the level, so the average is the filter level. Ambient
    // level, noise and N95 share play no part here.
    if (m_valve == 'M' && m_attached == Attached::Filter)
        return std::uniform_real_distribution<double>(0.0, 2.0 * m_filterLevel)(m_random);
    // A noise of 5 percent gives a factor between 0.95 and 1.05. An ambient level of 5000 behind a
    // fit factor of 100 reads about 50, before any N95 share.
    std::uniform_real_distribution<double> noise(-m_options.noisePercent / 100.0, m_options.noisePercent / 100.0);
    double level = m_ambient * (N95Mode() ? kN95Share : 1.0);
    if (m_valve == 'M' && m_attached == Attached::Respirator)
        level /= m_fitFactor;
    // The floor matters for noise above 100 percent, which could make the reading negative.
    return std::max(0.0, level * (1.0 + noise(m_random)));
}

// On the serial line the accessory alone is enough; over TCP the program must also have switched
// on both m_dp and m_hv.
bool AmbrixSimulator::N95Mode() const
{
    std::lock_guard lock(m_mutex);
    return m_accessory && (IsSerial() || (m_dp && m_hv));
}

int AmbrixSimulator::StreamIntervalMs() const
{
    // At least 1 ms, however small the time scale: 1000 ms at a scale of 0.01 gives 10 ms.
    return std::max(1, static_cast<int>(m_options.streamIntervalMs * m_options.timeScale));
}

// Builds 31 records of ten characters, in a fixed order: three times, 13 mask samples, 12 pass
// levels, then serial number, run time and service date. An ambient purge of 4 becomes "STPA
// 00004".
std::string AmbrixSimulator::SettingsBlock() const
{
    std::vector<std::string> records;
    records.push_back(Format("STPA 000%02d", m_settings.ambientPurge));
    records.push_back(Format("STA  000%02d", m_settings.ambientSample));
    records.push_back(Format("STPM 000%02d", m_settings.maskPurge));
    for (int i = 0; i < 13; ++i)
        records.push_back(Format("STM%02d000%02d", i + 1, m_settings.maskSample[i]));
    for (int i = 0; i < 12; ++i)
        records.push_back(Format("SP %02d%05d", i + 1, m_settings.passLevel[i]));
    records.push_back("SS" + m_options.serialNumber.substr(0, 8));
    records.push_back(Format("SR   %05d", m_settings.runTime));
    records.push_back(Format("SD   0%02d%02d", m_settings.serviceMonth, m_settings.serviceYear));
    std::string block;
    for (size_t i = 0; i < records.size(); ++i) {
        std::string record = records[i];
        // Records count from 0, so 3 damages the first mask sample. The tag is replaced but the
        // length is kept.
        if (static_cast<int>(i) == m_corruptRecord)
            record = "XX" + record.substr(2);
        // Fills up a short serial number and cuts a value too wide for its field, so that each
        // record keeps ten characters.
        record.resize(10, ' ');
        block += record + LineEnd();
    }
    // The last line end is removed because QueueReply adds one.
    return block.substr(0, block.size() - LineEnd().size());
}

// Accepts a setting command only with its exact length, digits and range, and answers with the
// command itself; anything else gives ERR. "PTM0560" stores 60 as mask sample 5, and "PP0300100"
// stores 100 as pass level 3.
std::string AmbrixSimulator::OlderSetter(const std::string& command)
{
    // The target is written only after both checks have passed, so a refused command leaves the
    // setting alone. Callers check the length first, because substr throws when it starts beyond
    // the end.
    auto number = [&](size_t from, size_t count, int low, int high, int* target) {
        const std::string digits = command.substr(from, count);
        if (!AllDigits(digits))
            return false;
        const int value = std::atoi(digits.c_str());
        if (value < low || value > high)
            return false;
        *target = value;
        return true;
    };
    int index = 0;
    int value = 0;
    bool ok = false;
    if (StartsWith(command, "PTPA0") && command.size() == 7)
        ok = number(5, 2, 0, 99, &m_settings.ambientPurge);
    else if (StartsWith(command, "PTPM0") && command.size() == 7)
        ok = number(5, 2, 0, 99, &m_settings.maskPurge);
    else if (StartsWith(command, "PTA00") && command.size() == 7)
        ok = number(5, 2, 0, 99, &m_settings.ambientSample);
    else if (StartsWith(command, "PTM") && command.size() == 7 && number(3, 2, 1, 13, &index))
        ok = number(5, 2, 0, 99, &value) && ((m_settings.maskSample[index - 1] = value), true);
    else if (StartsWith(command, "PP") && command.size() == 9 && number(2, 2, 1, 12, &index))
        ok = number(4, 5, 0, 99999, &value) && ((m_settings.passLevel[index - 1] = value), true);
    return ok ? command : "ERR";
}

// Answers the serial command set and changes the state that goes with each command. Most commands
// must match exactly; an unknown one gets E and its first letter, so "X9" yields "EX" and an empty
// line "E".
std::string AmbrixSimulator::OlderReply(const std::string& command)
{
    if (command == "J") {
        if (m_local)
            return "NO";
        m_remote = true;
        return "OK";
    }
    if (command == "G") {
        m_remote = false;
        return "G";
    }
    if (command == "ZD") {
        m_streaming = false;
        return "ZD";
    }
    if (command == "ZE") {
        m_streaming = true;
        // The first streamed reading comes one interval after the command and not together with
        // its answer.
        m_nextStream = NowMs() + StreamIntervalMs();
        return "ZE";
    }
    if (command == "VN" || command == "VF") {
        // The fault turns the request round, and the answer names the position really taken: VN
        // with the fault sets the valve to M and replies VF.
        const bool ambient = (command == "VN") != TakeFault(Fault::OtherValve);
        m_valve = ambient ? 'A' : 'M';
        return ambient ? "VN" : "VF";
    }
    if (command == "Q")
        return m_accessory ? "QY" : "QN";
    if (command == "S")
        return SettingsBlock();
    if (command == "OS")
        return m_serialReply.empty() ? "SS" + m_options.serialNumber.substr(0, 8) : m_serialReply;
    if (command.size() == 3 && command[0] == 'B' && AllDigits(command.substr(1))) {
        ++m_beeps;
        return command;
    }
    if (StartsWith(command, "PT") || StartsWith(command, "PP"))
        return OlderSetter(command);
    return "E" + command.substr(0, 1);
}

// Answers the TCP command set by exact text, apart from the beep command. Local mode blocks the
// lock commands; the other commands are answered regardless of it.
std::string AmbrixSimulator::NewerReply(const std::string& command)
{
    if (command == "RSLOCK")
        return m_local ? "LOCAL" : m_lock;
    if (command == "WSLOCK REMOTE" || command == "WSLOCK UNLOCK") {
        if (m_local)
            return "LOCAL";
        // The text after the seven characters of "WSLOCK " is kept, which is also what RSLOCK
        // later returns.
        m_lock = command.substr(7);
        m_remote = m_lock == "REMOTE";
        return "OK";
    }
    if (command == "RDMN")
        return m_accessory ? "6425" : "6420";
    if (command == "RDSN")
        return m_options.serialNumber;
    if (command == "RDBS")
        return "2.13.0";
    if (command == "RSLSDATE")
        return Format("%02d/%02d", m_settings.serviceMonth, m_settings.serviceYear);
    if (command == "RSRTLSVC")
        return std::to_string(m_settings.runTime);
    // Each request draws a new reading, so it moves the script and the reading count forward.
    if (command == "RMCONC") {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", NextReading());
        return text;
    }
    if (command == "WSVALVE A" || command == "WSVALVE M") {
        const bool ambient = (command.back() == 'A') != TakeFault(Fault::OtherValve);
        m_valve = ambient ? 'A' : 'M';
        return std::string(1, m_valve);
    }
    if (command == "WSDPEN 1" || command == "WSDPEN 0") {
        m_dp = command.back() == '1';
        return "OK";
    }
    if (command == "WSHVEN 1" || command == "WSHVEN 0") {
        m_hv = command.back() == '1';
        return "OK";
    }
    // One blank before the digits is optional, so "WSBEEP 10" and "WSBEEP10" both count; without
    // digits the command falls through to ERROR.
    if (StartsWith(command, "WSBEEP")) {
        std::string digits = command.substr(6);
        if (!digits.empty() && digits[0] == ' ')
            digits.erase(0, 1);
        if (AllDigits(digits)) {
            ++m_beeps;
            return "OK";
        }
    }
    return "ERROR";
}

void AmbrixSimulator::SetAmbient(double level)
{
    std::lock_guard lock(m_mutex);
    m_ambient = level;
}

void AmbrixSimulator::AttachRespirator(double fitFactor)
{
    std::lock_guard lock(m_mutex);
    m_attached = Attached::Respirator;
    // The factor is used as a divisor, so zero and negative values become 1, which leaves the
    // ambient level unreduced.
    m_fitFactor = fitFactor > 0.0 ? fitFactor : 1.0;
}

void AmbrixSimulator::AttachFilter(double level)
{
    std::lock_guard lock(m_mutex);
    m_attached = Attached::Filter;
    // A negative level asks for the one from the options; SteerAttach passes -1 when no number is
    // given.
    m_filterLevel = level < 0 ? m_options.filterLevel : level;
}

void AmbrixSimulator::Detach()
{
    std::lock_guard lock(m_mutex);
    m_attached = Attached::Nothing;
}

// Replaces what is left of the old script; an empty list goes straight back to the model.
void AmbrixSimulator::SetScript(const std::vector<double>& readings)
{
    std::lock_guard lock(m_mutex);
    m_script = readings;
}

void AmbrixSimulator::SetAccessory(bool attached)
{
    std::lock_guard lock(m_mutex);
    m_accessory = attached;
}

void AmbrixSimulator::SetLocal(bool local)
{
    std::lock_guard lock(m_mutex);
    m_local = local;
}

// An empty text restores the normal answer, built from the serial number in the options.
void AmbrixSimulator::SetSerialReply(const std::string& reply)
{
    std::lock_guard lock(m_mutex);
    m_serialReply = reply;
}

// Stays in force for each settings block until changed; a number outside 0 to 30 damages nothing.
void AmbrixSimulator::CorruptSettingsRecord(int record)
{
    std::lock_guard lock(m_mutex);
    m_corruptRecord = record;
}

// Replaces an earlier fault of the same kind. Negative counts become 0, which means no limit, and
// the delay is shortened or stretched by the time scale.
void AmbrixSimulator::InjectFault(Fault fault, int count, int delayMs, const std::string& command)
{
    std::lock_guard lock(m_mutex);
    m_faults[fault] = FaultState{std::max(0, count), static_cast<int>(delayMs * m_options.timeScale), command};
}

// The index counts from 1 and matters only for STM and SP. The value is stored without a range
// check; an unknown name or index returns false and changes nothing.
bool AmbrixSimulator::SetSetting(const std::string& name, int index, int value)
{
    std::lock_guard lock(m_mutex);
    if (name == "STPA")
        m_settings.ambientPurge = value;
    else if (name == "STA")
        m_settings.ambientSample = value;
    else if (name == "STPM")
        m_settings.maskPurge = value;
    else if (name == "STM" && index >= 1 && index <= 13)
        m_settings.maskSample[index - 1] = value;
    else if (name == "SP" && index >= 1 && index <= 12)
        m_settings.passLevel[index - 1] = value;
    else
        return false;
    return true;
}

void AmbrixSimulator::SetServiceDate(int month, int year)
{
    std::lock_guard lock(m_mutex);
    m_settings.serviceMonth = month;
    m_settings.serviceYear = year;
}

void AmbrixSimulator::SetRunTime(int runTime)
{
    std::lock_guard lock(m_mutex);
    m_settings.runTime = runTime;
}

void AmbrixSimulator::ResetSettings()
{
    std::lock_guard lock(m_mutex);
    m_settings = Settings{};
}

void AmbrixSimulator::ResetBeeps()
{
    std::lock_guard lock(m_mutex);
    m_beeps = 0;
}

// The number counts readings since the simulator was created. One already passed is still carried
// out, at the next reading.
void AmbrixSimulator::AtReading(long reading, const std::string& line)
{
    std::lock_guard lock(m_mutex);
    m_timed.emplace(reading, line);
}

long AmbrixSimulator::Readings() const
{
    std::lock_guard lock(m_mutex);
    return m_readings;
}

// Streamed readings wait in the same queue, so they count as pending too.
bool AmbrixSimulator::RepliesPending() const
{
    std::lock_guard lock(m_mutex);
    return !m_pending.empty();
}

void AmbrixSimulator::ClearFaults()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

// The time is taken as given, without the time scale that fault delays get. Replies already queued
// still go out.
void AmbrixSimulator::Stall(int ms)
{
    std::lock_guard lock(m_mutex);
    m_stalledUntil = NowMs() + ms;
}

void AmbrixSimulator::SetRefuseConnections(bool refuse)
{
    std::lock_guard lock(m_mutex);
    // Does nothing for a serial line, or when the state is already as asked, so an open listener
    // is not opened a second time.
    if (IsSerial() || refuse == m_refuse)
        return;
    m_refuse = refuse;
    if (refuse) {
        // With no listener the system itself turns new connections away, and the present client is
        // cut off as well.
        CloseFd(m_listener);
        CloseFd(m_client);
    } else {
        OpenListener();
    }
}

std::vector<std::string> AmbrixSimulator::Log() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

void AmbrixSimulator::ClearLog()
{
    std::lock_guard lock(m_mutex);
    m_log.clear();
}

int AmbrixSimulator::Beeps() const
{
    std::lock_guard lock(m_mutex);
    return m_beeps;
}

bool AmbrixSimulator::Remote() const
{
    std::lock_guard lock(m_mutex);
    return m_remote;
}

bool AmbrixSimulator::Streaming() const
{
    std::lock_guard lock(m_mutex);
    return m_streaming;
}

char AmbrixSimulator::Valve() const
{
    std::lock_guard lock(m_mutex);
    return m_valve;
}

bool AmbrixSimulator::DpEnabled() const
{
    std::lock_guard lock(m_mutex);
    return m_dp;
}

bool AmbrixSimulator::HvEnabled() const
{
    std::lock_guard lock(m_mutex);
    return m_hv;
}

// The index counts from 0 here and is clamped, so Setting("STM", 4) returns what SetSetting stored
// under index 5. An unknown name gives -1.
int AmbrixSimulator::Setting(const std::string& name, int index) const
{
    std::lock_guard lock(m_mutex);
    if (name == "STPA")
        return m_settings.ambientPurge;
    if (name == "STA")
        return m_settings.ambientSample;
    if (name == "STPM")
        return m_settings.maskPurge;
    if (name == "STM")
        return m_settings.maskSample[std::clamp(index, 0, 12)];
    if (name == "SP")
        return m_settings.passLevel[std::clamp(index, 0, 11)];
    return -1;
}

std::string AmbrixSimulator::SettingsText() const
{
    std::ostringstream text;
    text << "STPA " << m_settings.ambientPurge << " STA " << m_settings.ambientSample << " STPM " << m_settings.maskPurge
         << " STM";
    for (int seconds : m_settings.maskSample)
        text << ' ' << seconds;
    text << " SP";
    for (int level : m_settings.passLevel)
        text << ' ' << level;
    text << " service " << Format("%02d/%02d", m_settings.serviceMonth, m_settings.serviceYear) << " run-time "
         << m_settings.runTime;
    return text.str();
}

// "setting NAME [INDEX] VALUE"
std::string AmbrixSimulator::SteerSetting(std::istringstream& words)
{
    std::string name;
    int index = 0, value = 0;
    words >> name;
    const bool indexed = name == "STM" || name == "SP";
    // The order of the tests is the order of the words: the index only for indexed names, then the
    // value, and only then the change.
    if ((indexed && !(words >> index)) || !(words >> value) || !SetSetting(name, index, value))
        return "usage: setting STPA|STA|STPM SECONDS | setting STM EXERCISE SECONDS | setting SP LOCATION LEVEL";
    return "ok";
}

// "at reading N LINE" or "at command CMD N LINE" (CMD in double quotes when it has blanks)
std::string AmbrixSimulator::SteerAt(std::istringstream& words)
{
    std::string what, command, line;
    long count = 0;
    words >> what;
    if (what == "command") {
        if ((words >> std::ws).peek() == '"') {
            // Drops the opening quote; getline then stops at the closing one, which allows a
            // command with a blank: at command "WSVALVE M" 2 fault junk.
            words.get();
            std::getline(words, command, '"');
        } else {
            words >> command;
        }
    }
    const bool known = what == "reading" || (what == "command" && !command.empty());
    // The rest of the line is kept unparsed until it is due, so a mistake in it does not show
    // here.
    if (!known || !(words >> count) || count < 1 || !std::getline(words >> std::ws, line) || line.empty())
        return "usage: at reading N STEERING-LINE | at command COMMAND N STEERING-LINE";
    if (what == "reading")
        AtReading(count, line);
    else
        AtCommand(command, count, line);
    return "ok";
}

// The count refers to receipts of this exact command since creation. If that number has already
// passed, the line will not run.
void AmbrixSimulator::AtCommand(const std::string& command, long count, const std::string& line)
{
    std::lock_guard lock(m_mutex);
    m_onCommand.emplace(std::make_pair(command, count), line);
}

void AmbrixSimulator::RunCommandLines(const std::string& command)
{
    const auto key = std::make_pair(command, ++m_commandCounts[command]);
    // Looked up again after each run, because the steering line may have changed the map; the text
    // is copied before its entry is erased.
    for (auto due = m_onCommand.find(key); due != m_onCommand.end(); due = m_onCommand.find(key)) {
        const std::string line = due->second;
        m_onCommand.erase(due);
        Steer(line);
    }
}

std::string AmbrixSimulator::Steer(const std::string& line)
{
    static const std::map<std::string, SteerVerb> verbs = {
        {"ambient", &AmbrixSimulator::SteerAmbient},
        {"attach", &AmbrixSimulator::SteerAttach},
        {"detach", &AmbrixSimulator::SteerDetach},
        {"at", &AmbrixSimulator::SteerAt},
        {"script", &AmbrixSimulator::SteerScript},
        {"accessory", &AmbrixSimulator::SteerAccessory},
        {"local", &AmbrixSimulator::SteerLocal},
        {"serial-reply", &AmbrixSimulator::SteerSerialReply},
        {"setting", &AmbrixSimulator::SteerSetting},
        {"service", &AmbrixSimulator::SteerService},
        {"run-time", &AmbrixSimulator::SteerRunTime},
        {"reset", &AmbrixSimulator::SteerReset},
        {"fault", &AmbrixSimulator::SteerFault},
        {"log", &AmbrixSimulator::SteerLog},
        {"settings", &AmbrixSimulator::SteerSettings},
        {"beeps", &AmbrixSimulator::SteerBeeps},
        {"state", &AmbrixSimulator::SteerState},
    };
    // Held for the whole command, so the worker cannot act between its parts. The setters called
    // below lock again in the same thread.
    std::lock_guard lock(m_mutex);
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    const auto found = verbs.find(verb);
    if (found == verbs.end())
        return "unknown command: " + line;
    return (this->*found->second)(words);
}

std::string AmbrixSimulator::SteerAmbient(std::istringstream& words)
{
    double level = 0;
    if (!(words >> level))
        return "usage: ambient LEVEL";
    SetAmbient(level);
    return "ok";
}

std::string AmbrixSimulator::SteerAttach(std::istringstream& words)
{
    std::string what, number;
    words >> what;
    // Read as text so that a missing number can be told from a malformed one: "12x" is refused,
    // since strtod stops before its end.
    const bool hasNumber = static_cast<bool>(words >> number);
    char* end = nullptr;
    const double value = hasNumber ? std::strtod(number.c_str(), &end) : -1;
    const bool valid = !hasNumber || (*end == '\0' && value >= 0);
    if (what == "filter" && valid)
        AttachFilter(value);
    else if (what == "respirator" && hasNumber && valid)
        AttachRespirator(value);
    else
        return "usage: attach respirator FITFACTOR | attach filter [LEVEL]";
    return "ok";
}

std::string AmbrixSimulator::SteerDetach(std::istringstream&)
{
    Detach();
    return "ok";
}

std::string AmbrixSimulator::SteerScript(std::istringstream& words)
{
    std::vector<double> readings;
    // Stops at the first word that is no number. Without numbers the script is emptied.
    for (double value; words >> value;)
        readings.push_back(value);
    SetScript(readings);
    return "ok";
}

namespace {
// "on" or "off"; nothing for any other word.
std::optional<bool> OnOff(std::istringstream& words)
{
    std::string what;
    words >> what;
    if (what != "on" && what != "off")
        return std::nullopt;
    return what == "on";
}
}  // namespace

std::string AmbrixSimulator::SteerAccessory(std::istringstream& words)
{
    const std::optional<bool> on = OnOff(words);
    if (!on)
        return "usage: accessory on|off";
    SetAccessory(*on);
    return "ok";
}

std::string AmbrixSimulator::SteerLocal(std::istringstream& words)
{
    const std::optional<bool> on = OnOff(words);
    if (!on)
        return "usage: local on|off";
    SetLocal(*on);
    return "ok";
}

std::string AmbrixSimulator::SteerSerialReply(std::istringstream& words)
{
    std::string reply;
    // Takes the rest of the line, blanks included; with nothing there the empty reply brings back
    // the normal answer.
    std::getline(words >> std::ws, reply);
    SetSerialReply(reply);
    return "ok";
}

std::string AmbrixSimulator::SteerService(std::istringstream& words)
{
    int month = 0, year = 0;
    char slash = 0;
    // "04/25" is read as 4, the slash and 25; the slash is checked because any character would fit
    // there.
    if (!(words >> month >> slash >> year) || slash != '/' || month < 1 || month > 12 || year < 0 || year > 99)
        return "usage: service MM/YY";
    SetServiceDate(month, year);
    return "ok";
}

std::string AmbrixSimulator::SteerRunTime(std::istringstream& words)
{
    int runTime = 0;
    if (!(words >> runTime) || runTime < 0)
        return "usage: run-time HOURS";
    SetRunTime(runTime);
    return "ok";
}

std::string AmbrixSimulator::SteerReset(std::istringstream& words)
{
    std::string what;
    words >> what;
    // With no word after it, reset clears settings, beeps and log together. Readings, faults and
    // attachments are left alone.
    if (what != "" && what != "settings" && what != "beeps" && what != "log")
        return "usage: reset [settings|beeps|log]";
    if (what == "" || what == "settings")
        ResetSettings();
    if (what == "" || what == "beeps")
        ResetBeeps();
    if (what == "" || what == "log")
        ClearLog();
    return "ok";
}

std::string AmbrixSimulator::SteerFault(std::istringstream& words)
{
    static const std::map<std::string, Fault> faults = {
        {"silence", Fault::Silence}, {"missing", Fault::Missing}, {"junk", Fault::Junk},
        {"late", Fault::Late},       {"split", Fault::Split},     {"close", Fault::Close},
        {"reset", Fault::Reset},     {"othervalve", Fault::OtherValve}};
    std::string what;
    words >> what;
    if (what == "clear") {
        ClearFaults();
        return "ok";
    }
    // These two act on the listener and not on the fault table, so "fault clear" does not undo a
    // refusal.
    if (what == "refuse" || what == "accept") {
        SetRefuseConnections(what == "refuse");
        return "ok";
    }
    const auto found = faults.find(what);
    if (found == faults.end())
        return "usage: fault silence|missing|junk|late|split|close|reset|othervalve [COUNT [DELAY_MS [COMMAND]]] | fault clear|refuse|accept";
    int count = 1, delay = 0;
    std::string command;
    // With no numbers the fault applies once and without delay. "missing 1 0 RMCONC" drops the
    // answer to the next RMCONC alone; the command takes the rest of the line, since it may hold
    // blanks.
    if (words >> count && words >> delay)
        std::getline(words >> std::ws, command);
    InjectFault(found->second, count, delay, command);
    return "ok";
}

std::string AmbrixSimulator::SteerLog(std::istringstream&)
{
    std::string text;
    for (const std::string& command : m_log)
        text += command + "\n";
    return text;
}

std::string AmbrixSimulator::SteerSettings(std::istringstream&) { return SettingsText(); }

std::string AmbrixSimulator::SteerBeeps(std::istringstream&) { return std::to_string(m_beeps); }

std::string AmbrixSimulator::SteerState(std::istringstream&)
{
    // Flags print as 0 or 1. The caller, Steer, holds the lock, so the values belong to one
    // moment.
    std::ostringstream text;
    text << "model " << m_options.model << " remote " << m_remote << " stream " << m_streaming << " valve " << m_valve
         << " accessory " << m_accessory << " local " << m_local << " dp " << m_dp << " hv " << m_hv << " n95 "
         << N95Mode() << " beeps " << m_beeps << " ambient " << m_ambient << " readings " << m_readings;
    return text.str();
}

}  // namespace sim
