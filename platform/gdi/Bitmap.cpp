/*
 * Keeps a bitmap's pixels in a 32-bit toolkit image that CreateCompatibleBitmap makes once and
 * Clear drops, after detaching the DC that still draws into it.
 */
#include "platform/gdi/Bitmap.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/QtGdi.h"

CBitmap::CBitmap() : m_pImpl(std::make_unique<Impl>()) {}

CBitmap::~CBitmap() { Clear(); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    if (GetSafeHandle() || nWidth <= 0 || nHeight <= 0)
        return FALSE;
    m_pImpl->image = QImage(nWidth, nHeight, QImage::Format_RGB32);
    m_pImpl->image.fill(Qt::black);
    SetCreated(true);
    return TRUE;
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    if (!pBitMap || !GetSafeHandle())
        return 0;
    pBitMap->bmWidth = m_pImpl->image.width();
    pBitMap->bmHeight = m_pImpl->image.height();
    pBitMap->bmWidthBytes = static_cast<LONG>(m_pImpl->image.bytesPerLine());
    return static_cast<int>(sizeof(BITMAP));
}

CSize CBitmap::GetBitmapDimension() const { return CSize(m_pImpl->image.width(), m_pImpl->image.height()); }

// A DC that still draws into the bitmap lets go of it first.
void CBitmap::Clear()
{
    // ReleaseBitmap gives that DC a recording backend, so the backend working on this image is
    // gone before the image is replaced.
    if (m_pImpl->selectedInto)
        m_pImpl->selectedInto->ReleaseBitmap(this);
    m_pImpl->image = QImage();
}
