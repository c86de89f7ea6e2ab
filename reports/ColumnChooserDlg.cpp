/*
 * Moves columns between two vectors and redraws both list boxes from them after a move. SetColumns
 * supplies the starting state, OnAdd and OnRemove shift one selected column at a time, and
 * TakeChosen returns the result. The limit is tested against the list box, not the vector.
 */
#include "reports/ColumnChooserDlg.h"

#include <algorithm>

namespace {
void Erase(std::vector<CString>& list, const CString& entry)
{
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
}
}  // namespace

CColumnChooserDlg::CColumnChooserDlg(UINT nIDTemplate, CWnd* pParent, UINT nAvailableID, UINT nChosenID,
                                     int nMaxChosen, const char* szTooMany)
    : CReportWizardDlg(nIDTemplate, pParent),
      m_nAvailableID(nAvailableID),
      m_nChosenID(nChosenID),
      m_nMaxChosen(nMaxChosen),
      m_szTooMany(szTooMany)
{
}

void CColumnChooserDlg::SetColumns(const std::vector<CString>& available, const std::vector<CString>& chosen)
{
    m_available = available;
    m_chosen = chosen;
    // A column named in both lists stays only in the chosen one: available A, B, C with chosen B
    // leaves A, C.
    for (const CString& column : m_chosen)
        Erase(m_available, column);
    RefreshLists();
}

void CColumnChooserDlg::RefreshLists()
{
    CListBox* available = List(m_nAvailableID);
    available->ResetContent();
    for (const CString& column : m_available)
        available->AddString(column);
    CListBox* chosen = List(m_nChosenID);
    chosen->ResetContent();
    for (const CString& column : m_chosen)
        chosen->AddString(column);
}

void CColumnChooserDlg::OnAdd()
{
    // With a limit of 3, an add at count 2 passes and the next stops at 3, even when no line is
    // selected.
    if (List(m_nChosenID)->GetCount() >= m_nMaxChosen) {
        AfxMessageBox(m_szTooMany);
        return;
    }
    const CString column = SelectedLine(m_nAvailableID);
    if (column.IsEmpty())
        return;
    if (List(m_nChosenID)->FindStringExact(-1, column) == LB_ERR)
        m_chosen.push_back(column);
    Erase(m_available, column);
    RefreshLists();
}

void CColumnChooserDlg::OnRemove()
{
    const CString column = SelectedLine(m_nChosenID);
    if (column.IsEmpty())
        return;
    // A returned column goes to the end of the available vector, not to its former place.
    if (List(m_nAvailableID)->FindStringExact(-1, column) == LB_ERR)
        m_available.push_back(column);
    Erase(m_chosen, column);
    RefreshLists();
}

BOOL CColumnChooserDlg::TooManyChosen() const
{
    // Exactly the limit passes here. SetColumns does not check the limit, so a list can start out
    // too long.
    if (List(m_nChosenID)->GetCount() <= m_nMaxChosen)
        return FALSE;
    AfxMessageBox(m_szTooMany);
    return TRUE;
}

std::vector<CString> CColumnChooserDlg::TakeChosen()
{
    if (static_cast<int>(m_chosen.size()) != List(m_nChosenID)->GetCount())
        m_chosen = Lines(m_nChosenID);
    return m_chosen;
}
