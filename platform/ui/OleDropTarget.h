#pragma once
// Dropping data on a window in the shape of OLE drag and drop: a COleDropTarget registered for a
// window is asked what a drag over it would do and takes the drop; the dragged data comes as a
// COleDataObject. Only text is exchanged.
#include <memory>

#include "platform/base/Geometry.h"
#include "platform/base/String.h"

class CWnd;
class QMimeData;
class QObject;

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;
constexpr UINT CF_TEXT = 1;

class COleDataObject {
public:
    explicit COleDataObject(const QMimeData* pData = nullptr) : m_pData(pData) {}
    BOOL IsDataAvailable(UINT cfFormat) const;
    // The data as text (empty without text).
    CString GetText() const;

private:
    const QMimeData* m_pData;
};

class COleDropTarget {
public:
    COleDropTarget();
    virtual ~COleDropTarget();
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    // Makes the window take drops through this target (a second window replaces the first).
    BOOL Register(CWnd* pWnd);
    void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd) {}

private:
    std::unique_ptr<QObject> m_pFilter;
};
