/*
 * Turns drawing calls into GdiRecord entries instead of pixels. Each shape method fills in the
 * fields its kind uses and hands the record to Add, which stamps it with the clip and mix that
 * SetClip and SetRop2 last left and appends it to m_records, so the list keeps the order of the
 * calls. Job steps pass through Job, which decides on success or failure before it records.
 */
#include "platform/gdi/RecordingBackend.h"

namespace tav::gdi {

void RecordingBackend::Add(GdiRecord record)
{
    // With keep off nothing is stored, yet Job still reports success while printing is set.
    if (!m_bKeep)
        return;
    record.clip = m_clip.box;
    record.clipParts = m_clip.parts;
    record.rop = m_rop;
    m_records.push_back(std::move(record));
}

void RecordingBackend::FillRect(const RECT& rect, const FillInfo& fill)
{
    Add({GdiRecord::Kind::FillRect, rect, {}, {}, {}, fill, {}, {}});
}

void RecordingBackend::Line(POINT from, POINT to, const PenInfo& pen)
{
    Add({GdiRecord::Kind::Line, {}, {from, to}, {}, pen, {}, {}, {}});
}

void RecordingBackend::Rectangle(const RECT& rect, const PenInfo& pen, const FillInfo& fill)
{
    Add({GdiRecord::Kind::Rectangle, rect, {}, {}, pen, fill, {}, {}});
}

void RecordingBackend::Ellipse(const RECT& rect, const PenInfo& pen, const FillInfo& fill)
{
    Add({GdiRecord::Kind::Ellipse, rect, {}, {}, pen, fill, {}, {}});
}

void RecordingBackend::Polygon(const std::vector<POINT>& points, const PenInfo& pen, const FillInfo& fill)
{
    Add({GdiRecord::Kind::Polygon, {}, points, {}, pen, fill, {}, {}});
}

void RecordingBackend::Text(POINT topLeft, const CString& text, const TextInfo& info)
{
    Add({GdiRecord::Kind::Text, {}, {topLeft}, text, {}, {}, info, {}});
}

void RecordingBackend::FocusRect(const RECT& rect) { Add({GdiRecord::Kind::FocusRect, rect, {}, {}, {}, {}, {}, {}}); }

void RecordingBackend::Blit(const RECT& dest, const CBitmap& source, const RECT& sourceRect)
{
    Add({GdiRecord::Kind::Blit, dest, {}, {}, {}, {}, {}, {}});
}

void RecordingBackend::Invert(const RECT& rect) { Add({GdiRecord::Kind::Invert, rect, {}, {}, {}, {}, {}, {}}); }

int RecordingBackend::Job(GdiRecord::Kind kind, const CString& docName)
{
    // A refused step returns before Add and so leaves no record: with m_failing at EndPage,
    // StartPage still gives 1 and EndPage gives -1.
    if (!m_bPrinting || m_failing == kind)
        return -1;
    GdiRecord record;
    record.kind = kind;
    record.text = docName;
    Add(std::move(record));
    return 1;
}

int RecordingBackend::StartDoc(const CString& docName) { return Job(GdiRecord::Kind::StartDoc, docName); }

int RecordingBackend::DeviceCaps(int index) const
{
    auto it = m_caps.find(index);
    return it != m_caps.end() ? it->second : ScreenCaps(index);
}

}  // namespace tav::gdi
