#pragma once
// CSheetMultiSelect: which cells of a sheet are selected, as a list of rectangular blocks. A click
// starts a selection, Shift extends the latest block, Ctrl adds a block, a drag extends.
#include <vector>

#include "platform/base/WinTypes.h"

class CSheetGrid;
class CSheetGridState;

// Selection modes.
constexpr int SMS_CELLS = 0x1;
constexpr int SMS_ROWS = 0x2;
constexpr int SMS_FIRSTWINS = 0x10;

class CSheetMultiSelect {
public:
    CSheetMultiSelect(CSheetGrid* pGrid, CSheetGridState* pState) : m_pGrid(pGrid), m_pState(pState) {}
    virtual ~CSheetMultiSelect() = default;

    virtual int Clear();
    virtual int StartBlock(int col, int row);
    virtual int ExtendBlock(int col, int row);
    virtual int SelectByClick(int col, int row, UINT keyFlags);
    virtual int SelectByRightClick(int col, int row, UINT keyFlags);
    virtual int SelectByKey(int col, int row);
    virtual int ExtendByDrag(int col, int row);
    virtual int ToggleCell(int col, int row);
    virtual int GetAnchor(int* pCol, int* pRow) const;
    virtual int GetCurrentBlock(int* pLowCol, int* pLowRow, int* pHighCol, int* pHighRow) const;
    virtual int GetBounds(int* pLowCol, int* pLowRow, int* pHighCol, int* pHighRow) const;
    virtual int GetBlockCount() const { return static_cast<int>(m_blocks.size()); }
    virtual int IsSelected(int col, int row, int* pBlock = nullptr) const;
    virtual int IsColumnSelected(int col) const;
    virtual int IsRowSelected(int row) const;
    virtual int SetSelectMode(int mode);
    virtual int GetSelectMode() const { return m_nMode; }
    virtual int BeginCellEnum(int* pCol, int* pRow);
    virtual int NextCell(int* pCol, int* pRow);
    virtual int BeginBlockEnum(int* pLowCol, int* pLowRow, int* pHighCol, int* pHighRow);
    virtual int NextBlock(int* pLowCol, int* pLowRow, int* pHighCol, int* pHighRow);

    // Adds the bounding box of all blocks to the cell area's repaint hints.
    void HintBounds();

private:
    struct Block {
        int anchorCol, anchorRow, endCol, endRow;
        int lowCol, lowRow, highCol, highRow;
        int selected;
    };
    void SetSpan(Block& block) const;
    void ForgetLastClick();
    void Announce(const Block& block);
    // The last (or first) block that contains the cell with its index, -1 when none.
    int BlockOf(int col, int row, bool (*contains)(const Block&, int, int)) const;

    CSheetGrid* m_pGrid;
    CSheetGridState* m_pState;
    std::vector<Block> m_blocks;
    int m_nAnchorCol = -1, m_nAnchorRow = -1;
    // The cell of the last click, until a key or a drag moves the selection on.
    int m_nLastCol = -1, m_nLastRow = -1;
    int m_bNewBlock = 0;
    int m_nMode = SMS_CELLS;
    bool m_bEnumerating = false;
    int m_enumBox[4] = {};
    int m_nEnumCol = 0, m_nEnumRow = 0;
    size_t m_nEnumBlock = 0;
};
