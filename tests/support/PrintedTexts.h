#pragma once
// Printed texts as a recording DC kept them: each must read inside its cell's clip and clear of the
// others, as a reader of the page sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/Afxgdi.h"
#include "platform/gdi/RecordingDC.h"

namespace tav::test {

// The box a drawn text covers, in device pixels: from where it starts, as wide and as high as its font
// makes it.
inline CRect DrawnBox(const tav::gdi::GdiRecord& text)
{
    CRecordingDC measure;
    CFont font;
    font.CreateFontIndirect(&text.textInfo.font);
    measure.SelectObject(&font);
    const CSize size = measure.GetTextExtent(text.text);
    return CRect(text.points[0].x, text.points[0].y, text.points[0].x + size.cx, text.points[0].y + size.cy);
}

// The part of a drawn text that shows: its box within its clip.
inline CRect ShownBox(const tav::gdi::GdiRecord& text)
{
    CRect box = DrawnBox(text);
    if (text.clip)
        box.IntersectRect(box, CRect(*text.clip));
    return box;
}

// Where a drawn text stands: the baseline of its font, in device pixels.
inline int Baseline(const tav::gdi::GdiRecord& text)
{
    CRecordingDC measure;
    CFont font;
    font.CreateFontIndirect(&text.textInfo.font);
    measure.SelectObject(&font);
    TEXTMETRIC metrics;
    measure.GetTextMetrics(&metrics);
    return text.points[0].y + metrics.tmAscent;
}

// The first printed text that reads text; null when none does.
inline const tav::gdi::GdiRecord* FindText(const std::vector<tav::gdi::GdiRecord>& texts, const CString& text)
{
    for (const tav::gdi::GdiRecord& record : texts)
        if (record.text == text)
            return &record;
    return nullptr;
}

// The printed height of the first text that reads text, 0 when none does.
inline LONG HeightOf(const std::vector<tav::gdi::GdiRecord>& texts, const CString& text)
{
    const tav::gdi::GdiRecord* record = FindText(texts, text);
    return record ? std::abs(record->textInfo.font.lfHeight) : 0;
}

// Every text not blank reads on the page: it prints no smaller than two thirds of bodyHeight (the
// printed height of the page's body font), lies across inside its clip or, cut there, could shrink no
// further, and what shows of it stays away from the texts of its line. slack: the device pixels a
// position or a height may be off by the page's rounding, at least a logical unit.
inline void ExpectTextsReadableAndApart(const std::vector<tav::gdi::GdiRecord>& texts, const std::string& what,
                                        int slack, LONG bodyHeight)
{
    std::vector<std::pair<CRect, std::string>> seen;
    for (const tav::gdi::GdiRecord& text : texts) {
        CString trimmed = text.text;
        trimmed.Trim();
        if (trimmed.IsEmpty())
            continue;
        const CRect box = DrawnBox(text);
        const std::string name = text.text.str();
        const LONG height = std::abs(text.textInfo.font.lfHeight);
        EXPECT_GE(3 * height, 2 * bodyHeight) << what << ": \"" << name << "\" shrinks past two thirds";
        const bool cut = text.clip && (box.left < text.clip->left - slack || box.right > text.clip->right + slack);
        // Font heights go in steps of a logical unit, which slack covers.
        EXPECT_FALSE(cut && 3 * (height - slack) >= 2 * bodyHeight) << what << ": \"" << name << "\" is cut though it could shrink";
        const CRect shown = ShownBox(text);
        for (const auto& [other, otherName] : seen) {
            const int across = std::min(shown.right, other.right) - std::max(shown.left, other.left);
            const int down = std::min(shown.bottom, other.bottom) - std::max(shown.top, other.top);
            const bool sameLine = 2 * down > std::min(shown.Height(), other.Height());
            EXPECT_FALSE(sameLine && across > slack) << what << ": \"" << name << "\" runs into \"" << otherName << "\"";
        }
        seen.emplace_back(shown, name);
    }
}

}  // namespace tav::test
