#pragma once
// CGdiObject: the base of pens, brushes, fonts and bitmaps. An object is empty until one of its
// Create functions succeeds; DeleteObject makes it empty again.
#include "platform/gdi/GdiTypes.h"

class CGdiObject;
using HGDIOBJ = CGdiObject*;

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    BOOL DeleteObject();
    HGDIOBJ GetSafeHandle() const { return m_bCreated ? const_cast<CGdiObject*>(this) : nullptr; }
    operator HGDIOBJ() const { return GetSafeHandle(); }

protected:
    // Marks the object as made (or empty); the derived class keeps its own description.
    void SetCreated(bool created) { m_bCreated = created; }
    virtual void Clear() {}

private:
    bool m_bCreated = false;
};

// The stock pens, brushes and fonts (WHITE_BRUSH, NULL_BRUSH, BLACK_PEN, SYSTEM_FONT ...); they live
// as long as the program. Null for an unknown index.
HGDIOBJ GetStockObject(int fnObject);
