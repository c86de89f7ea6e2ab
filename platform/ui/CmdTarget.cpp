/*
 * Finds the handler for a message in an object's chain of maps and, for commands, runs it or just
 * reports it. CCmdTarget's own map has no rows and no base, so a search that reaches it ends with
 * null.
 */
#include "platform/ui/CmdTarget.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QCursor>

const CRuntimeClass CCmdTarget::classCCmdTarget = {"CCmdTarget", nullptr, RUNTIME_CLASS(CObject)};
const CRuntimeClass* CCmdTarget::GetRuntimeClass() const { return &classCCmdTarget; }

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    // Window messages such as WM_TIMER need no code or id to find their row, so theirs are not
    // compared.
    const bool keyed = nMessage == WM_COMMAND || nMessage == WM_NOTIFY;
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->nMessage != nMessage)
                continue;
            if (!keyed || (e->nCode == nCode && nID >= e->nID && nID <= e->nLastID))
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_COMMAND, static_cast<UINT>(nCode), nID);
    if (!entry)
        return FALSE;
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = entry;
        return TRUE;
    }
    // Update handlers receive their CCmdUI; command and range handlers the id.
    entry->pfn(this, nID, reinterpret_cast<LPARAM>(pExtra));
    // The handler's own return value is dropped: TRUE means only that a row was found.
    return TRUE;
}

// Override cursors stack in Qt, so each call needs its EndWaitCursor; RestoreWaitCursor only
// changes the top one.
void CCmdTarget::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void CCmdTarget::EndWaitCursor() { QApplication::restoreOverrideCursor(); }
void CCmdTarget::RestoreWaitCursor() { QApplication::changeOverrideCursor(Qt::WaitCursor); }
