/*
 * Keeps the people's entries sorted in one text block, with a small item per entry that records
 * where its text and parts lie. A bulk read goes through Reserve, Append and Sort; later single
 * changes go through Remove and Insert, which keep the order. Find, Remove and Insert search by
 * halves, so Sort must have run after the last Append. Texts taken out stay in the block until
 * Compact rewrites it.
 */
#include "database/PeopleNameList.h"

#include <algorithm>

namespace {
constexpr std::string_view kSeparator = ", ";

// The engine's case-blind order of texts: A-Z folded to a-z, then the bytes compared.
int CompareAsTheEngine(std::string_view a, std::string_view b)
{
    // Compared as unsigned, so bytes above 127 sort after the ASCII letters even where char is
    // signed.
    auto fold = [](char c) { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); };
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]) ? -1 : 1;
    // When one text begins the other, the shorter comes first: "Lee" before "Leeds".
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}
}  // namespace

std::string CPeopleNameList::MakeEntry(std::string_view last, std::string_view first, std::string_view id)
{
    std::string entry;
    entry.reserve(last.size() + first.size() + id.size() + 2 * kSeparator.size());
    entry.append(last).append(kSeparator).append(first).append(kSeparator).append(id);
    return entry;
}

// Takes items and views in either position, as the searches compare a stored item with a probe.
// The return type is deduced, so this body must stand above its uses.
auto CPeopleNameList::Order() const
{
    return [this](const auto& a, const auto& b) { return Before(this->ViewOf(a), this->ViewOf(b)); };
}

void CPeopleNameList::Clear()
{
    // Fresh objects are assigned because clear() would keep the old capacity.
    m_text = std::string();
    m_unused = 0;
    m_items = std::vector<TY_ITEM>();
}

void CPeopleNameList::Reserve(size_t entries)
{
    // With the room that Sort leaves for the writes that follow; room no entry uses takes no memory.
    constexpr size_t kTypicalEntry = 40;
    // For 800 entries this reserves 800 + 100 + 64 = 964 items and, below, 32000 + 4000 + 4096 =
    // 40096 bytes of text.
    m_items.reserve(entries + entries / 8 + 64);
    m_text.reserve(entries * kTypicalEntry + entries * kTypicalEntry / 8 + 4096);
}

void CPeopleNameList::Append(const TY_KEY& key) { m_items.push_back(Store(key)); }

void CPeopleNameList::Sort()
{
    // A read in the table's order is mostly in the list's order already.
    if (!std::is_sorted(m_items.begin(), m_items.end(), Order()))
        std::stable_sort(m_items.begin(), m_items.end(), Order());
    // Room for the writes the list follows, so that one of them does not move the whole list (the
    // room no entry uses is not touched, and takes no memory).
    m_items.reserve(m_items.size() + m_items.size() / 8 + 64);
    m_text.reserve(m_text.size() + m_text.size() / 8 + 4096);
}

std::vector<CString> CPeopleNameList::GetEntries(int first, int count) const
{
    std::vector<CString> entries;
    // With 10 entries, first 8 and count 5 give end = min(10, 13) = 10, so two entries are
    // returned. A negative first counts as 0, and a negative count gives none.
    const int end = std::min(GetCount(), std::max(first, 0) + std::max(count, 0));
    for (int i = std::max(first, 0); i < end; ++i) {
        const TY_ITEM& item = m_items[static_cast<size_t>(i)];
        entries.emplace_back(std::string_view(m_text).substr(item.offset, item.length));
    }
    return entries;
}

int CPeopleNameList::Find(const CString& entry) const
{
    // Searching by text alone works because Before compares the whole text first; lower_bound then
    // lands on the first of several equal entries.
    const auto found = std::lower_bound(m_items.begin(), m_items.end(), entry, [this](const TY_ITEM& item, const CString& text) {
        return CString::CompareNoCase(ViewOf(item).text, text) < 0;
    });
    if (found == m_items.end() || CString::CompareNoCase(ViewOf(*found).text, entry) != 0) return -1;
    return static_cast<int>(found - m_items.begin());
}

BOOL CPeopleNameList::Remove(const TY_KEY& key)
{
    const std::string entry = MakeEntry(key.LASTNAME.str(), key.FIRSTNAME.str(), key.IDNUMBER.str());
    const TY_VIEW probe = ViewOf(entry, key);
    const auto [first, last] = std::equal_range(m_items.begin(), m_items.end(), probe, Order());
    if (last - first != 1) return FALSE;
    // The extra byte is the NUL that Store puts after the text.
    m_unused += first->length + 1;
    m_items.erase(first);
    // Runs after the erase, since Compact copies the text of every item still in the list.
    if (m_unused > m_text.size() / 2) Compact();
    return TRUE;
}

void CPeopleNameList::Insert(const TY_KEY& key)
{
    const std::string entry = MakeEntry(key.LASTNAME.str(), key.FIRSTNAME.str(), key.IDNUMBER.str());
    const TY_VIEW probe = ViewOf(entry, key);
    // upper_bound puts the new entry behind those that compare equal to it.
    const auto place = std::upper_bound(m_items.begin(), m_items.end(), probe, Order());
    const size_t index = static_cast<size_t>(place - m_items.begin());
    const TY_ITEM item = Store(key);  // may move the block; the place is kept by its index
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), item);
}

CPeopleNameList::TY_VIEW CPeopleNameList::ViewOf(const TY_ITEM& item) const
{
    const std::string_view entry = std::string_view(m_text).substr(item.offset, item.length);
    // For "LEE, ANN, 7" the lengths are 3 and 3, so the ID starts at 3 + 2 + 3 + 2 = 10. Cutting
    // by stored lengths keeps the parts right even when a name itself contains ", ".
    const size_t idAt = item.lastLength + kSeparator.size() + item.firstLength + kSeparator.size();
    return {entry.data(), entry.substr(0, item.lastLength), entry.substr(item.lastLength + kSeparator.size(), item.firstLength),
            entry.substr(idAt)};
}

CPeopleNameList::TY_VIEW CPeopleNameList::ViewOf(const std::string& entry, const TY_KEY& key)
{
    // The view points into the entry passed in, which must outlive it and be made from the same
    // key; Remove and Insert hold it in a local.
    const std::string_view text = entry;
    const size_t lastLength = key.LASTNAME.str().size(), firstLength = key.FIRSTNAME.str().size();
    return {entry.c_str(), text.substr(0, lastLength), text.substr(lastLength + kSeparator.size(), firstLength),
            text.substr(lastLength + kSeparator.size() + firstLength + kSeparator.size())};
}

bool CPeopleNameList::Before(const TY_VIEW& a, const TY_VIEW& b)
{
    if (const int order = CString::CompareNoCase(a.text, b.text)) return order < 0;
    // Equal texts can come from different parts: "A" + "B, C" and "A, B" + "C" read the same with
    // one ID. The last names then decide, and "A" comes first.
    for (auto part : {&TY_VIEW::last, &TY_VIEW::first, &TY_VIEW::id})
        if (const int order = CompareAsTheEngine(a.*part, b.*part)) return order < 0;
    return false;
}

CPeopleNameList::TY_ITEM CPeopleNameList::Store(const TY_KEY& key)
{
    const std::string entry = MakeEntry(key.LASTNAME.str(), key.FIRSTNAME.str(), key.IDNUMBER.str());
    // The offset is the block's size before the append, which is where the new text will start.
    const TY_ITEM item{static_cast<uint32_t>(m_text.size()), static_cast<uint32_t>(entry.size()),
                       static_cast<uint32_t>(key.LASTNAME.str().size()), static_cast<uint32_t>(key.FIRSTNAME.str().size())};
    m_text.append(entry).push_back('\0');
    return item;
}

void CPeopleNameList::Compact()
{
    std::string text;
    text.reserve(m_text.size() - m_unused);
    for (TY_ITEM& item : m_items) {
        const size_t offset = text.size();
        // Copies the NUL too, as CompareNoCase reads the entry through a plain pointer. Only
        // offsets change; the items keep their order.
        text.append(m_text, item.offset, item.length + 1);
        item.offset = static_cast<uint32_t>(offset);
    }
    m_text = std::move(text);
    m_unused = 0;
}
