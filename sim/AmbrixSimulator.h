#pragma once
// A stand-in for the Ambrix instrument, for tests and demonstrations. It serves the older models
// (6410, 6415) on a pseudo-terminal published as $TAVOLEN_COM_DIR/COMn, or the newer models (6420,
// 6425) over TCP on loopback, keeps the instrument's state, produces concentrations, logs every
// command it receives, injects faults on request and can be steered while it runs. It runs on its
// own thread; every public member may be called from any thread.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace sim {

struct SimOptions {
    int model = 6410;              // 6410 or 6415: serial; 6420 or 6425: TCP
    int comPort = 3;               // serial: published as <comDir>/COM<comPort>
    std::string comDir;            // serial: default $TAVOLEN_COM_DIR
    std::uint16_t tcpPort = 0;     // TCP: 0 picks a free port
    double ambient = 8000.0;       // particles per cc in the room
    double noisePercent = 2.0;     // uniform noise on every reading
    unsigned seed = 1;
    int streamIntervalMs = 1000;   // older models: one streamed concentration per interval
    std::string serialNumber = "64112345";  // older: digits after "SS" (starts 641); newer: "RDSN" reply
    std::string logPath;           // received commands are also appended here when set
    double filterLevel = 0.02;     // particles per cc that a zero filter lets through (on average)
    double timeScale = 1.0;        // the program's clock: the stream interval and fault delays are scaled by it
};

enum class Fault {
    Silence,  // no reply to anything until cleared
    Missing,  // the next replies are dropped
    Junk,     // a junk line before each of the next replies
    Late,     // the next replies come after a delay
    Split,    // the next replies come in two pieces, the second after a delay
    Close,    // the next command closes the connection (TCP) or hangs up the line (serial)
    Reset,    // the next command resets the connection (TCP) or hangs up the line (serial)
    OtherValve,  // the next valve commands switch the other valve and answer with its reply
};

class AmbrixSimulator {
public:
    explicit AmbrixSimulator(SimOptions options);
    ~AmbrixSimulator();
    AmbrixSimulator(const AmbrixSimulator&) = delete;
    AmbrixSimulator& operator=(const AmbrixSimulator&) = delete;

    // Opens the pseudo-terminal or the listening socket and starts serving. False with a reason in
    // Error() when that fails.
    bool Start();
    void Stop();
    std::string Error() const;
    bool IsSerial() const { return m_options.model == 6410 || m_options.model == 6415; }
    std::string PublishedPath() const;   // serial: <comDir>/COMn
    std::uint16_t TcpPort() const;

    // What is on the sample line.
    void SetAmbient(double particlesPerCc);
    void AttachRespirator(double fitFactor);
    void AttachFilter(double level = -1);  // level < 0: the options' filter level
    void Detach();
    // Readings to give, in order, before the model takes over again.
    void SetScript(const std::vector<double>& readings);
    // Instrument switches.
    void SetAccessory(bool attached);       // older: the N95 accessory (6415); newer: a 6425
    void SetLocal(bool local);              // newer: front panel set to LOCAL; older: "J" refused
    void SetSerialReply(const std::string& reply);  // older: replaces the "OS" reply text
    void CorruptSettingsRecord(int record);         // older: record (0-based) of "S" loses its key
    // Stand-alone settings: "STPA", "STA", "STPM" (index unused), "STM" (exercise 1 to 13), "SP"
    // (location 1 to 12). False for an unknown name or index.
    bool SetSetting(const std::string& name, int index, int value);
    void SetServiceDate(int month, int year);
    void SetRunTime(int runTime);
    // Back to the settings and service data the simulator started with; the beeps counted back to 0.
    void ResetSettings();
    void ResetBeeps();
    // The steering line runs just before the given reading (1 is the first since the start).
    void AtReading(long reading, const std::string& line);
    // The steering line runs when the command arrives for the count-th time (1 the first since the
    // start), before it is answered.
    void AtCommand(const std::string& command, long count, const std::string& line);
    long Readings() const;
    // True while replies or streamed readings wait to go out (late ones, second halves of split ones).
    bool RepliesPending() const;
    // Faults: count replies affected (0: until cleared), delayMs for Late and Split; with a command,
    // only the replies to that command are affected.
    void InjectFault(Fault fault, int count = 1, int delayMs = 0, const std::string& command = "");
    void ClearFaults();
    // For the given time the instrument reads none of its input (a machine under load): commands
    // written meanwhile wait on the line and are taken afterwards, in order.
    void Stall(int ms);
    void SetRefuseConnections(bool refuse);  // TCP: no one listens while set

    std::vector<std::string> Log() const;
    void ClearLog();
    int Beeps() const;
    bool Remote() const;
    bool Streaming() const;
    char Valve() const;           // 'A' ambient, 'M' mask
    bool DpEnabled() const;
    bool HvEnabled() const;
    int Setting(const std::string& name, int index = 0) const;  // "STPA","STA","STPM","STM","SP"; index 0-based
    // N95 mode: a 6415 with the accessory, or a 6425 with DP and HV on; counts are much lower.
    bool N95Mode() const;

    // One steering line (see the README); returns the answer to show.
    std::string Steer(const std::string& line);

private:
    struct Pending {
        long long due;
        std::string bytes;
    };
    struct FaultState {
        int count = -1;  // -1 off, 0 until cleared, else replies left
        int delayMs = 0;
        std::string command;  // empty: every reply
    };

    void Run();
    void ServeOnce();
    void AcceptClient();
    void ReadInput(int fd);
    void HandleLine(const std::string& line);
    std::string OlderReply(const std::string& command);
    std::string NewerReply(const std::string& command);
    std::string SettingsBlock() const;
    std::string OlderSetter(const std::string& command);
    // The steering verbs: each reads the rest of its line and answers "ok", its usage or what was asked.
    using SteerVerb = std::string (AmbrixSimulator::*)(std::istringstream& words);
    std::string SteerAmbient(std::istringstream& words);
    std::string SteerAttach(std::istringstream& words);
    std::string SteerDetach(std::istringstream& words);
    std::string SteerAt(std::istringstream& words);
    std::string SteerScript(std::istringstream& words);
    std::string SteerAccessory(std::istringstream& words);
    std::string SteerLocal(std::istringstream& words);
    std::string SteerSerialReply(std::istringstream& words);
    std::string SteerSetting(std::istringstream& words);
    std::string SteerService(std::istringstream& words);
    std::string SteerRunTime(std::istringstream& words);
    std::string SteerReset(std::istringstream& words);
    std::string SteerFault(std::istringstream& words);
    std::string SteerLog(std::istringstream& words);
    std::string SteerSettings(std::istringstream& words);
    std::string SteerBeeps(std::istringstream& words);
    std::string SteerState(std::istringstream& words);
    void RunCommandLines(const std::string& command);
    std::string SettingsText() const;
    double NextReading();
    double ModelReading();
    int StreamIntervalMs() const;
    void QueueReply(const std::string& text);
    void FlushDue();
    void HangUp(bool reset);
    bool TakeFault(Fault fault, int* delayMs = nullptr);
    bool FaultActive(Fault fault) const;
    bool OpenListener();
    bool OpenPty();
    int OutputFd() const;
    std::string LineEnd() const { return "\r\n"; }

    // The share of the particles that N95 mode counts.
    static constexpr double kN95Share = 0.05;

    SimOptions m_options;
    // Recursive: a timed steering line runs while a reading is made.
    mutable std::recursive_mutex m_mutex;
    std::thread m_thread;
    bool m_running = false;
    int m_wakePipe[2] = {-1, -1};
    int m_master = -1;
    int m_slave = -1;
    int m_listener = -1;
    int m_client = -1;
    std::string m_published;
    std::uint16_t m_port = 0;
    std::string m_error;
    std::string m_input;
    std::vector<Pending> m_pending;
    long long m_nextStream = 0;
    long long m_stalledUntil = 0;

    // Instrument state.
    bool m_remote = false;
    bool m_streaming = false;
    char m_valve = 'A';
    bool m_accessory = false;
    bool m_local = false;
    bool m_dp = false;
    bool m_hv = false;
    std::string m_lock = "UNLOCK";
    struct Settings {
        int ambientPurge = 4, ambientSample = 5, maskPurge = 11;
        int maskSample[13] = {40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40};
        int passLevel[12] = {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
        int runTime = 1234, serviceMonth = 3, serviceYear = 24;
    } m_settings;
    std::string m_serialReply;
    int m_corruptRecord = -1;
    double m_ambient;
    double m_fitFactor = 1.0;
    double m_filterLevel;
    enum class Attached { Nothing, Respirator, Filter } m_attached = Attached::Nothing;
    long m_readings = 0;
    std::multimap<long, std::string> m_timed;
    std::map<std::string, long> m_commandCounts;
    std::multimap<std::pair<std::string, long>, std::string> m_onCommand;
    std::vector<double> m_script;
    std::mt19937 m_random;
    std::map<Fault, FaultState> m_faults;
    // The command whose reply is being made.
    std::string m_answering;
    bool m_refuse = false;
    std::vector<std::string> m_log;
    int m_beeps = 0;
};

}  // namespace sim
