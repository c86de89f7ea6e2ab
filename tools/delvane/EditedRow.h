#pragma once
// CEditedRow: the one row of a sheet that the operator works on: which row it is, whether it is a
// record or a row appended at the end that is no record yet, the values typed into it, what each
// field held when the operator began to change it, and where it stands on its way to the database. Its state changes only by the transitions below, so that every
// command asks the same object what the row holds before it touches a row.
#include <list>
#include <utility>

#include "platform/data/Ado.h"

// The values typed into one row, by source column.
class CSheetVariantList {
public:
    int Contains(int col) const;
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // The value, or an error variant when the column has none.
    _variant_t Get(int col) const;
    int Set(int col, const _variant_t& value);
    // Takes the column's value away; the entries left.
    int Remove(int col);
    void RemoveAll();

private:
    std::list<std::pair<int, _variant_t>> m_entries;
};

class CEditedRow {
public:
    enum class State {
        None,        // no row is edited
        Appended,    // a row added at the end, no record yet, holding no value
        Editing,     // an in-cell edit is open on the row
        Pending,     // the row holds values that are written when it is left
        Committing,  // the values are being written
        Refused,     // the database refused the values: they stay, and the row stays current
    };

    State GetState() const { return m_state; }
    // The row's number in the sheet, -1 for none.
    int GetRow() const { return m_nRow; }
    bool Holds(int row) const { return m_nRow >= 0 && row == m_nRow; }
    // The row becomes a record only when its values are written.
    bool IsAppended() const { return m_bAppended; }
    bool HasValues() const { return m_values.GetCount() > 0; }
    const CSheetVariantList& GetValues() const { return m_values; }
    // What the record's field held when the operator began to change it (read as the edit opened);
    // an error variant when it was not read.
    _variant_t GetReadValue(int col) const { return m_read.Get(col); }
    bool HasReadValue(int col) const { return m_read.Contains(col) != 0; }
    // The field as read when an edit opens on it, or when a value comes into it without one; kept
    // while the row holds a value typed into the field.
    void KeepReadValue(int row, int col, const _variant_t& value);

    // A row added at the end; only while no other row is edited.
    bool Append(int row);
    // An in-cell edit opens on the row; refused while another row holds values.
    bool BeginEdit(int row);
    // The in-cell edit closed: Pending with values, else Appended or None.
    void EndEdit();
    // A value typed into the row; refused while another row holds values.
    bool SetValue(int row, int col, const _variant_t& value);
    // The row's column shows its stored value again: its typed value goes (with the last one, the row
    // holds nothing to write).
    void RemoveValue(int row, int col);
    // The values are about to be written; false when there are none.
    bool BeginCommit();
    void Committed();
    void Refused();
    // The values are dropped and the row is forgotten (an appended row goes with them).
    void Drop();
    // A row before it was taken out of the sheet: the row moves up by one.
    void RowRemoved(int row);

private:
    void Settle();

    State m_state = State::None;
    int m_nRow = -1;
    bool m_bAppended = false;
    CSheetVariantList m_values;
    CSheetVariantList m_read;
};
