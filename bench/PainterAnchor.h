#pragma once
// The grid benchmarks' anchor: a page of cells drawn with the toolkit's painter directly, for every
// cell its background, its text clipped to the cell and its two grid lines, into an image of the
// cell area's size, with the texts fetched beforehand. What painting a page costs at the least.
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <vector>

#include "grid/SheetGrid.h"

namespace tav::bench {

struct Cell {
    QRect rect;
    QString text;
};

// The cells of the grid's view as the anchor draws them; with the row numbers, each row's number
// as its side heading, drawn left of the cells.
inline std::vector<Cell> VisibleCells(CSheetGrid& grid, bool rowNumbers)
{
    std::vector<Cell> cells;
    const CSheetGridState& s = *grid.GetState();
    CSheetCell cell;
    for (int row = s.m_nTopRow; row < s.m_nRowCount; ++row) {
        CRect r;
        grid.GetCellRect(s.m_nLeftCol, row, &r);
        if (r.top >= s.m_nCellAreaHeight)
            break;
        for (int col = 0; col < s.m_nColCount; ++col) {
            grid.GetCellRect(col, row, &r);
            if (r.left >= s.m_nCellAreaWidth)
                break;
            if (r.Width() == 0)
                continue;
            grid.GetResolvedCell(col, row, &cell);
            const char* text = cell.GetDisplayText();
            cells.push_back({QRect(r.left, r.top, r.Width(), r.Height()), QString::fromUtf8(text ? text : "")});
        }
        if (rowNumbers) {
            grid.GetCellRect(s.m_nLeftCol, row, &r);
            cells.push_back({QRect(0, r.top, s.m_nSideHeadingWidth, r.Height()), QString::number(row)});
        }
    }
    return cells;
}

// Laid-out texts kept as the grid's drawing layer keeps them (up to 8,192, then afresh).
class TextCache {
public:
    const QStaticText& Shaped(const QString& text, const QFont& font)
    {
        if (const auto it = m_texts.constFind(text); it != m_texts.constEnd()) return *it;
        if (m_texts.size() >= 8192) m_texts.clear();
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), font);
        return *m_texts.insert(text, laidOut);
    }

private:
    QHash<QString, QStaticText> m_texts;
};

// Draws the cells in a font of the family and pixel size; without a cache every text is laid out.
inline void PaintDirectly(QImage& image, const std::vector<Cell>& cells, TextCache* cache, const QString& family, int pixels)
{
    QPainter painter(&image);
    QFont font(family);
    font.setPixelSize(pixels);
    painter.setFont(font);
    const int ascent = painter.fontMetrics().ascent();
    const QColor grid(220, 220, 220);
    for (const Cell& cell : cells) {
        painter.fillRect(cell.rect, Qt::white);
        painter.setClipRect(cell.rect.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        if (cache)
            painter.drawStaticText(cell.rect.left() + 4, cell.rect.top() + 1, cache->Shaped(cell.text, font));
        else
            painter.drawText(cell.rect.left() + 4, cell.rect.top() + 1 + ascent, cell.text);
        painter.setClipping(false);
        painter.setPen(grid);
        painter.drawLine(cell.rect.right(), cell.rect.top(), cell.rect.right(), cell.rect.bottom());
        painter.drawLine(cell.rect.left(), cell.rect.bottom(), cell.rect.right(), cell.rect.bottom());
    }
}

}  // namespace tav::bench
