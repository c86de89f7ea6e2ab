#pragma once
// CRecordingDC: a device context that keeps what is drawn on it instead of drawing (tests). Its
// device caps and printing flag can be set, so it also stands in for a printer.
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/gdi/RecordingBackend.h"

class CRecordingDC : public CDC {
public:
    CRecordingDC();

    const std::vector<tav::gdi::GdiRecord>& Records() const { return m_pRecorder->m_records; }
    // The records of one kind, in drawing order.
    std::vector<tav::gdi::GdiRecord> Records(tav::gdi::GdiRecord::Kind kind) const;
    void ClearRecords() { m_pRecorder->m_records.clear(); }
    void SetDeviceCaps(int nIndex, int nValue) { m_pRecorder->m_caps[nIndex] = nValue; }
    void SetPrinting(bool bPrinting) { m_pRecorder->m_bPrinting = bPrinting; }

private:
    tav::gdi::RecordingBackend* m_pRecorder;
};
