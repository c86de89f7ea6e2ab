#pragma once
// A backend that draws nothing and keeps what it was asked to draw, in device pixels, with the
// clip rectangle in force (tests; a DC for colours and measuring only).
#include <map>
#include <optional>
#include <vector>

#include "platform/gdi/DCBackend.h"

namespace tav::gdi {

struct GdiRecord {
    enum class Kind { FillRect, Line, Rectangle, Ellipse, Polygon, Text, FocusRect, Blit, Invert, StartDoc, StartPage, EndPage, EndDoc, AbortDoc };
    Kind kind = Kind::FillRect;
    RECT rect{};                // shapes, fills, the destination of a copy
    std::vector<POINT> points;  // line ends (both drawn), polygon corners, a text's top left
    CString text;  // also a job's document name
    PenInfo pen;
    FillInfo fill;
    TextInfo textInfo;
    std::optional<RECT> clip;     // the clip's bounds
    std::vector<RECT> clipParts = {};  // a clip region's rectangles (none for a plain rectangle)
    int rop = R2_COPYPEN;  // the mix in force
};

class RecordingBackend : public DCBackend {
public:
    // keep: records the calls; otherwise it only answers questions.
    explicit RecordingBackend(bool keep) : m_bKeep(keep) {}

    void SetClip(const ClipArea& clip) override { m_clip = clip; }
    void FillRect(const RECT& rect, const FillInfo& fill) override;
    void Line(POINT from, POINT to, const PenInfo& pen) override;
    void Rectangle(const RECT& rect, const PenInfo& pen, const FillInfo& fill) override;
    void Ellipse(const RECT& rect, const PenInfo& pen, const FillInfo& fill) override;
    void Polygon(const std::vector<POINT>& points, const PenInfo& pen, const FillInfo& fill) override;
    void Text(POINT topLeft, const CString& text, const TextInfo& info) override;
    void FocusRect(const RECT& rect) override;
    void Blit(const RECT& dest, const CBitmap& source, const RECT& sourceRect) override;
    void SetRop2(int rop) override { m_rop = rop; }
    void Invert(const RECT& rect) override;
    int DeviceCaps(int index) const override;
    bool IsPrinting() const override { return m_bPrinting; }
    // As a printer (printing set) it records its jobs too; a step named in m_failing fails.
    int StartDoc(const CString& docName) override;
    int StartPage() override { return Job(GdiRecord::Kind::StartPage); }
    int EndPage() override { return Job(GdiRecord::Kind::EndPage); }
    int EndDoc() override { return Job(GdiRecord::Kind::EndDoc); }
    int AbortDoc() override { return Job(GdiRecord::Kind::AbortDoc); }

    std::vector<GdiRecord> m_records;
    std::map<int, int> m_caps;  // caps that differ from the screen's
    bool m_bPrinting = false;
    std::optional<GdiRecord::Kind> m_failing;

private:
    void Add(GdiRecord record);
    int Job(GdiRecord::Kind kind, const CString& docName = CString());
    bool m_bKeep;
    ClipArea m_clip;
    int m_rop = R2_COPYPEN;
};

}  // namespace tav::gdi
