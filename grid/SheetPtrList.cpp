/*
 * Keeps item pointers in a table where the index from Add is the item's lasting handle: growth
 * keeps positions, and no method releases a slot. The other methods look slots up by that index
 * and check its range first.
 */
#include "grid/SheetPtrList.h"

#include <cstddef>

using std::size_t;

int CSheetPtrList::Add(void* pItem, int value, const std::array<int, 4>& values)
{
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (!m_slots[i].inUse) {
            m_slots[i] = Slot{true, pItem, value, values};
            return static_cast<int>(i);
        }
    const size_t index = m_slots.size();
    // With 10 slots all in use, index is 10 and the table grows to 20; slots 11 to 19 wait for
    // later calls.
    m_slots.resize(index + 10);
    m_slots[index] = Slot{true, pItem, value, values};
    return static_cast<int>(index);
}

void* CSheetPtrList::GetAt(int index) const
{
    if (index < 0 || index >= GetSlotCount() || !m_slots[static_cast<size_t>(index)].inUse)
        return nullptr;
    return m_slots[static_cast<size_t>(index)].item;
}

int CSheetPtrList::GetValue(int index) const
{
    // A free slot gives its default 0.
    return index < 0 || index >= GetSlotCount() ? 0 : m_slots[static_cast<size_t>(index)].value;
}

int CSheetPtrList::SetValue(int index, int value)
{
    if (index < 0 || index >= GetSlotCount())
        return 1;
    Slot& slot = m_slots[static_cast<size_t>(index)];
    if (!slot.inUse)
        return 2;
    slot.value = value;
    return 0;
}

int CSheetPtrList::GetUsedCount() const
{
    int count = 0;
    for (const Slot& slot : m_slots)
        count += slot.inUse ? 1 : 0;
    return count;
}
