/*
 * Keeps one map from id to data for each kind of resource, filled by the register functions and
 * read by the load and find functions. The same id can therefore name a string, a menu and an icon
 * at once. Registering an id again within a kind replaces its earlier entry.
 */
#include "platform/ui/Resources.h"

#include <map>

namespace {
template <typename T>
std::map<UINT, T>& Table()
{
    // Built on first use, so registrations run by static initializers elsewhere do not depend on
    // initialization order.
    static std::map<UINT, T> table;
    return table;
}

template <typename T>
const T* Find(UINT nID)
{
    auto it = Table<T>().find(nID);
    return it == Table<T>().end() ? nullptr : &it->second;
}

using MenuData = std::vector<MenuItem>;
using AccelData = std::vector<ACCEL>;
using BitmapData = std::vector<XpmData>;
struct IconData {
    XpmData image;
};
}  // namespace

bool AfxRegisterString(UINT nID, const char* text)
{
    Table<CString>().insert_or_assign(nID, CString(text));
    return true;
}

bool AfxRegisterStrings(std::initializer_list<std::pair<UINT, const char*>> strings)
{
    for (const auto& [id, text] : strings)
        AfxRegisterString(id, text);
    return true;
}

bool AfxRegisterMenu(UINT nID, std::vector<MenuItem> menu)
{
    Table<MenuData>().insert_or_assign(nID, std::move(menu));
    return true;
}

bool AfxRegisterAccelerators(UINT nID, std::vector<ACCEL> accelerators)
{
    Table<AccelData>().insert_or_assign(nID, std::move(accelerators));
    return true;
}

bool AfxRegisterBitmap(UINT nID, std::vector<XpmData> images)
{
    Table<BitmapData>().insert_or_assign(nID, std::move(images));
    return true;
}

bool AfxRegisterIcon(UINT nID, XpmData image)
{
    Table<IconData>().insert_or_assign(nID, IconData{image});
    return true;
}

CString AfxLoadString(UINT nID)
{
    const CString* text = Find<CString>(nID);
    return text ? *text : CString();
}

BOOL AfxLoadString(UINT nID, CString& rString)
{
    const CString* text = Find<CString>(nID);
    // An unknown id empties the caller's string; the result tells that apart from a registered
    // empty text.
    rString = text ? *text : CString();
    return text != nullptr;
}

// The pointer leads into the map and stays valid while other ids are added; registering the same
// id again changes what it shows.
const std::vector<MenuItem>* AfxFindMenu(UINT nID) { return Find<MenuData>(nID); }
const std::vector<ACCEL>* AfxFindAccelerators(UINT nID) { return Find<AccelData>(nID); }
const std::vector<XpmData>* AfxFindBitmap(UINT nID) { return Find<BitmapData>(nID); }

XpmData AfxFindIcon(UINT nID)
{
    const IconData* icon = Find<IconData>(nID);
    return icon ? icon->image : nullptr;
}
