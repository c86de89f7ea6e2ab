#pragma once
// Printed texts as a recording DC kept them: each must show whole inside its cell's clip and clear of
// the others, as a reader of the page sees it.
#include <gtest/gtest.h>

#include <algorithm>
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

// Every text not blank lies across inside its clip and away from the texts of its line. slack: the
// device pixels a position may be off by the page's rounding.
inline void ExpectTextsWholeAndApart(const std::vector<tav::gdi::GdiRecord>& texts, const std::string& what, int slack)
{
    std::vector<std::pair<CRect, std::string>> seen;
    for (const tav::gdi::GdiRecord& text : texts) {
        CString trimmed = text.text;
        trimmed.Trim();
        if (trimmed.IsEmpty())
            continue;
        const CRect box = DrawnBox(text);
        const std::string name = text.text.str();
        if (text.clip) {
            EXPECT_GE(box.left, text.clip->left - slack) << what << ": \"" << name << "\" starts before its cell";
            EXPECT_LE(box.right, text.clip->right + slack) << what << ": \"" << name << "\" is cut at its cell's edge";
        }
        for (const auto& [other, otherName] : seen) {
            const int across = std::min(box.right, other.right) - std::max(box.left, other.left);
            const int down = std::min(box.bottom, other.bottom) - std::max(box.top, other.top);
            const bool sameLine = 2 * down > std::min(box.Height(), other.Height());
            EXPECT_FALSE(sameLine && across > slack) << what << ": \"" << name << "\" runs into \"" << otherName << "\"";
        }
        seen.emplace_back(box, name);
    }
}

}  // namespace tav::test
