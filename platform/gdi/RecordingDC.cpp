#include "platform/gdi/RecordingDC.h"

#include <memory>

CRecordingDC::CRecordingDC()
{
    auto recorder = std::make_unique<tav::gdi::RecordingBackend>(true);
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
