/*
 * Puts a keeping RecordingBackend under a device context, so that drawing through it can be read
 * back as records.
 */
#include "platform/gdi/RecordingDC.h"

#include <memory>

#include "platform/gdi/PrinterSystem.h"

CRecordingDC::CRecordingDC()
{
    auto recorder = std::make_unique<tav::gdi::RecordingBackend>(true);
    // Taken before the move, which empties the unique_ptr; SetBackend gets the ownership.
    m_pRecorder = recorder.get();
    SetBackend(std::move(recorder));
}

std::vector<tav::gdi::GdiRecord> CRecordingDC::Records(tav::gdi::GdiRecord::Kind kind) const
{
    std::vector<tav::gdi::GdiRecord> result;
    for (const auto& record : Records())
        if (record.kind == kind)
            result.push_back(record);
    return result;
}

void CRecordingDC::SetPrinter(short paper, short orientation, int dpi)
{
    DEVMODE mode;
    mode.dmPaperSize = paper;
    mode.dmOrientation = orientation;
    // Overwrites just the caps PrinterCaps lists; other caps set earlier stay.
    for (const auto& [index, value] : tav::gdi::PrinterCaps(mode, dpi))
        m_pRecorder->m_caps[index] = value;
    m_pRecorder->m_bPrinting = true;
}
