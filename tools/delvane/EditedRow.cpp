/*
 * Keeps the typed values of one row and moves that row through its states. An edit or a typed
 * value claims the row, BeginCommit locks it against changes, and Committed or Refused ends the
 * write; Committed and Drop forget the row, while Refused keeps its values for another try. The
 * values as read travel beside the typed ones and are cleared when another row is taken up.
 */
#include "tools/delvane/EditedRow.h"

// --- CSheetVariantList ----------------------------------------------------------------------------

int CSheetVariantList::Contains(int col) const
{
    for (const auto& entry : m_entries)
        if (entry.first == col)
            return 1;
    return 0;
}

_variant_t CSheetVariantList::Get(int col) const
{
    for (const auto& entry : m_entries)
        if (entry.first == col)
            return entry.second;
    // An error variant tells "no entry" apart from a stored empty or null value.
    return _variant_t(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR);
}

int CSheetVariantList::Set(int col, const _variant_t& value)
{
    for (auto& entry : m_entries)
        if (entry.first == col) {
            entry.second = value;
            return 0;
        }
    m_entries.emplace_back(col, value);
    return 0;
}

int CSheetVariantList::Remove(int col)
{
    m_entries.remove_if([col](const auto& entry) { return entry.first == col; });
    return GetCount();
}

void CSheetVariantList::RemoveAll() { m_entries.clear(); }

// --- CEditedRow -----------------------------------------------------------------------------------

bool CEditedRow::Append(int row)
{
    if (m_state == State::Appended && Holds(row))
        return true;
    // In state None a row number may still be held from KeepReadValue, which changes no state;
    // that row gives way here.
    if (m_state != State::None || row < 0)
        return false;
    m_read.RemoveAll();
    m_nRow = row;
    m_bAppended = true;
    m_state = State::Appended;
    return true;
}

bool CEditedRow::BeginEdit(int row)
{
    // With a value typed in row 4, an edit on row 7 is refused; if row 4 has only values read, row
    // 7 takes over.
    if (m_state == State::Committing || (m_nRow >= 0 && row != m_nRow && (HasValues() || m_bAppended)))
        return false;
    if (row != m_nRow)
        m_read.RemoveAll();
    m_nRow = row;
    m_state = State::Editing;
    return true;
}

void CEditedRow::EndEdit()
{
    if (m_state == State::Editing)
        Settle();
}

bool CEditedRow::SetValue(int row, int col, const _variant_t& value)
{
    if (m_state == State::Committing || row < 0 || (m_nRow >= 0 && row != m_nRow))
        return false;
    if (row != m_nRow)
        m_read.RemoveAll();
    m_nRow = row;
    m_values.Set(col, value);
    // While the edit is open the state stays Editing, and EndEdit turns it into Pending.
    if (m_state != State::Editing)
        m_state = State::Pending;
    return true;
}

void CEditedRow::KeepReadValue(int row, int col, const _variant_t& value)
{
    // A column with a typed value keeps its first reading, so a later one cannot replace what the
    // field held before the change.
    if (m_state == State::Committing || row < 0 || (m_nRow >= 0 && row != m_nRow) || m_values.Contains(col))
        return;
    if (row != m_nRow)
        m_read.RemoveAll();
    m_nRow = row;
    m_read.Set(col, value);
}

void CEditedRow::RemoveValue(int row, int col)
{
    // The removal is the last test, so it happens only for the held row and outside a write.
    if (!Holds(row) || m_state == State::Committing || m_values.Remove(col) > 0)
        return;
    if (m_state != State::Editing)
        Settle();
}

bool CEditedRow::BeginCommit()
{
    if (!HasValues() || m_state == State::Committing)
        return false;
    m_state = State::Committing;
    return true;
}

void CEditedRow::Committed()
{
    m_values.RemoveAll();
    m_read.RemoveAll();
    m_bAppended = false;
    m_nRow = -1;
    m_state = State::None;
}

void CEditedRow::Refused()
{
    if (m_state == State::Committing)
        m_state = State::Refused;
}

void CEditedRow::Drop()
{
    m_values.RemoveAll();
    m_read.RemoveAll();
    m_bAppended = false;
    m_nRow = -1;
    m_state = State::None;
}

void CEditedRow::RowRemoved(int row)
{
    // Held row 5 becomes 4 when row 2 goes and stays 5 when row 8 goes.
    if (m_nRow > row)
        --m_nRow;
}

// Where an edit that closed leaves the row.
void CEditedRow::Settle()
{
    // Values count before the appended mark, which stays set: an appended row that loses its last
    // value is Appended again.
    if (HasValues())
        m_state = State::Pending;
    else if (m_bAppended)
        m_state = State::Appended;
    else
        Drop();
}
