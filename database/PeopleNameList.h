#pragma once
// CPeopleNameList: the People name list as the person step's sorted box shows it: the entries
// "LAST, FIRST, ID" in the order of their texts compared without regard to case, entries of equal
// text in the table's name order. Held as one block of text with a place per entry, so that the box
// reads its entries by their place and 200,000 people take a few megabytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/String.h"

class CPeopleNameList {
public:
    // A person's key: last name, first name, ID.
    struct TY_KEY {
        CString LASTNAME, FIRSTNAME, IDNUMBER;
    };

    // The entry of a person: "LAST, FIRST, ID".
    static std::string MakeEntry(std::string_view last, std::string_view first, std::string_view id);

    void Clear();
    // Room for about that many entries, so that appending them does not move the list as it grows.
    void Reserve(size_t entries);
    // The rows of a read in the table's name order, each appended; Sort then puts them in the list's
    // order.
    void Append(const TY_KEY& key);
    void Sort();

    int GetCount() const { return static_cast<int>(m_items.size()); }
    // Entries first .. first + count - 1; fewer at the end.
    std::vector<CString> GetEntries(int first, int count) const;
    // The place of the first entry of this text, case ignored; -1 when none.
    int Find(const CString& entry) const;
    // Takes out the entry of the key (its parts compared as the table compares them); FALSE, with the
    // list unchanged, when it holds none or several (which of those rows a write changed is not known).
    BOOL Remove(const TY_KEY& key);
    // Puts the key's entry in at its place.
    void Insert(const TY_KEY& key);

private:
    struct TY_ITEM {
        uint32_t offset, length;          // the entry's text in m_text, which ends it with a NUL
        uint32_t lastLength, firstLength;  // its first two parts; the ID is the rest
    };
    struct TY_VIEW {
        const char* text;
        std::string_view last, first, id;
    };
    TY_VIEW ViewOf(const TY_ITEM& item) const;
    static TY_VIEW ViewOf(const std::string& entry, const TY_KEY& key);
    static TY_VIEW ViewOf(const TY_VIEW& view) { return view; }
    static bool Before(const TY_VIEW& a, const TY_VIEW& b);
    // Before, for entries and views alike.
    auto Order() const;
    TY_ITEM Store(const TY_KEY& key);
    // Drops the texts of entries taken out once they are half the block.
    void Compact();

    std::string m_text;
    size_t m_unused = 0;  // bytes of m_text no entry uses
    std::vector<TY_ITEM> m_items;
};
