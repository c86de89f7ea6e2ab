#pragma once
// For tests whose frame looks for an instrument where none is: the serial ports live in an empty
// folder and the links' waits are short. A connection that finds nothing opens the Communication
// Ports dialog, which the driver closes with Exit.
#include <cstdlib>
#include <filesystem>

#include "platform/io/IoTiming.h"
#include "platform/testing/UiDriver.h"

struct NoInstrument {
    explicit NoInstrument(const std::filesystem::path& folder) : m_ports(folder / "ports")
    {
        std::filesystem::create_directories(m_ports);
        ::setenv("TAVOLEN_COM_DIR", m_ports.c_str(), 1);
        tav::io::SetTimeScale(0.05);
    }
    ~NoInstrument()
    {
        tav::io::SetTimeScale(1.0);
        ::unsetenv("TAVOLEN_COM_DIR");
    }
    NoInstrument(const NoInstrument&) = delete;
    NoInstrument& operator=(const NoInstrument&) = delete;

    static void ExpectPortDialogs(tav::testing::UiDriver& driver, int count)
    {
        constexpr UINT kCommPortDialog = 25;
        constexpr UINT kExit = 1123;
        for (int i = 0; i < count; ++i)
            driver.OnDialog(kCommPortDialog).Click(kExit);
    }

private:
    std::filesystem::path m_ports;
};
