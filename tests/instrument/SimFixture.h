#pragma once
// Instrument tests run against the simulator over a real pseudo-terminal and a real loopback socket.
// Replies get the links' full time-outs, however loaded the machine; a test that waits out a time-out
// shortens them to kTimeScale for that part.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/base/Profile.h"
#include "platform/io/IoTiming.h"
#include "platform/ui/AfxConst.h"
#include "platform/ui/UiHooks.h"
#include "sim/AmbrixSimulator.h"

struct ShownMessage {
    std::string text;
    std::string caption;
    UINT type;
};

class SimFixture : public ::testing::Test {
protected:
    static constexpr double kTimeScale = 0.05;

    void SetUp() override
    {
        static std::atomic<int> counter{0};
        m_dir = std::filesystem::temp_directory_path() /
                ("tav_instr_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(m_dir);
        ::setenv("TAVOLEN_COM_DIR", m_dir.c_str(), 1);
        m_ini = (m_dir / "Tavolen.ini").c_str();
        tav::io::SetTimeScale(1.0);
        tav::ui::SetMessageBoxHook([this](const tav::ui::MessageBoxRequest& request) {
            m_messages.push_back({request.text.str(), request.caption.str(), request.type});
            return IDOK;
        });
    }

    void TearDown() override
    {
        m_sims.clear();
        tav::ui::SetMessageBoxHook(nullptr);
        tav::io::SetTimeScale(1.0);
        ::unsetenv("TAVOLEN_COM_DIR");
        ::unsetenv("TAVOLEN_AMBRIX_ADDRESS");
        ::unsetenv("TAVOLEN_AMBRIX_PORT");
        std::filesystem::remove_all(m_dir);
    }

    // What only waits out a time-out runs it short; replies that must come get the full time-outs.
    static void ShortTimeOuts() { tav::io::SetTimeScale(kTimeScale); }
    static void FullTimeOuts() { tav::io::SetTimeScale(1.0); }

    // A simulator of the model; serial ones are published as COM<comPort>.
    sim::AmbrixSimulator& StartSim(int model, int comPort = 3, int streamMs = 20)
    {
        sim::SimOptions options;
        options.model = model;
        options.comPort = comPort;
        options.streamIntervalMs = streamMs;
        options.noisePercent = 0;
        if (model >= 6420)
            options.serialNumber = "64251234";
        auto& simulator = *m_sims.emplace_back(std::make_unique<sim::AmbrixSimulator>(options));
        EXPECT_TRUE(simulator.Start()) << simulator.Error();
        if (!simulator.IsSerial()) {
            ::setenv("TAVOLEN_AMBRIX_ADDRESS", "127.0.0.1", 1);
            ::setenv("TAVOLEN_AMBRIX_PORT", std::to_string(simulator.TcpPort()).c_str(), 1);
        }
        return simulator;
    }

    std::string IniValue(const char* section, const char* key)
    {
        char buffer[64] = {};
        GetPrivateProfileString(section, key, "", buffer, sizeof buffer, m_ini);
        return buffer;
    }

    std::filesystem::path m_dir;
    CString m_ini;
    std::vector<ShownMessage> m_messages;
    std::vector<std::unique_ptr<sim::AmbrixSimulator>> m_sims;
};

using Commands = std::vector<std::string>;
