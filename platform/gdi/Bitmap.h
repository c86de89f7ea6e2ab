#pragma once
// CBitmap: an image a memory DC draws into (CreateCompatibleBitmap) or a pattern brush repeats.
#include <memory>

#include "platform/gdi/GdiObject.h"

class CDC;

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 32;
};

class CBitmap : public CGdiObject {
public:
    CBitmap();
    ~CBitmap() override;

    // A bitmap of the size given, black, in the colour format of the DC's device.
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    int GetBitmap(BITMAP* pBitMap) const;
    CSize GetBitmapDimension() const;

    // Layer internals: the toolkit image.
    struct Impl;
    Impl& GetImpl() const { return *m_pImpl; }

private:
    void Clear() override;
    std::unique_ptr<Impl> m_pImpl;
};
