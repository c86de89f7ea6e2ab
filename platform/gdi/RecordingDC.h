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
    // Makes it a printer of that paper (DMPAPER_, DMORIENT_) at dpi with the whole page printable:
    // its caps, and print jobs that are recorded (StartDoc's record carries the document name).
    void SetPrinter(short paper = 9, short orientation = 1, int dpi = 600);
    // The job step of this kind fails (returns SP_ERROR) from now on.
    void FailJobStep(tav::gdi::GdiRecord::Kind kind) { m_pRecorder->m_failing = kind; }

private:
    tav::gdi::RecordingBackend* m_pRecorder;
};
