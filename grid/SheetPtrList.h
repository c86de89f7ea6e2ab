#pragma once
// CSheetPtrList: a small table of slots (in-use flag, item, a value and four more values). It
// grows by 10 slots when all are in use; slots are never freed one by one, and the items are not
// deleted by the list.
#include <array>
#include <vector>

class CSheetPtrList {
public:
    // The index of the first free slot now holding the item, or -1.
    int Add(void* pItem, int value = 0, const std::array<int, 4>& values = {});
    void* GetAt(int index) const;
    int GetValue(int index) const;
    // 1 for a bad index, 2 for a free slot, 0 otherwise.
    int SetValue(int index, int value);
    int GetUsedCount() const;
    int GetSlotCount() const { return static_cast<int>(m_slots.size()); }

private:
    struct Slot {
        bool inUse = false;
        void* item = nullptr;
        int value = 0;
        std::array<int, 4> values{};
    };
    std::vector<Slot> m_slots;
};
