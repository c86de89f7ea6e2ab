#pragma once
// CListFill: a list read from a database file while a window shows it. The read runs in a thread of
// its own, on a read-only connection of its own to the file, and gives the list's entries in the
// list's order; they reach the window's thread a batch at a time (the first batch short, so that the
// first page shows at once), where the list only ever grows: an entry once shown stays the entry it
// was. Whatever needs the whole list waits for the read's end (Wait). One owner: Stop, or the
// destructor, interrupts the read where it stands and joins the thread; nothing the read posted to the
// window's thread runs afterwards.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/base/String.h"

class CComboBox;
class CEngineDatabase;

class CListFill {
public:
    // What the read gives its entries to; used on the read's thread only.
    class Reader {
    public:
        // The next entry of the list.
        void Append(CString entry);
        // The entries given so far: a copy, their number, one of them.
        std::vector<CString> Appended() const;
        size_t AppendedCount() const;
        const CString& AppendedAt(size_t index) const;
        // At the end, when the entries appended are not the list's order: the whole list, which the
        // window shows anew where it does not begin with the entries shown.
        void Replace(std::vector<CString> whole);

    private:
        friend class CListFill;
        explicit Reader(CListFill& fill) : m_fill(fill) {}
        void Publish(bool ended);
        CListFill& m_fill;
        std::vector<CString> m_batch;
        size_t m_given = 0;
    };
    // The read, on the read's thread: the connection's queries, the entries given to the reader.
    // A CEngineError ends it; the error is reported at its end.
    using Read = std::function<void(CEngineDatabase& connection, Reader& reader)>;
    // On the window's thread, after entries came: the number of entries now, whether that is every
    // entry, and whether the list must be shown anew (the read replaced it).
    using Changed = std::function<void(int count, bool whole, bool anew)>;

    // Opens the file read-only and starts the read. Throws CEngineError when the file cannot be opened.
    CListFill(const CString& path, Read read);
    // A list that is whole already.
    explicit CListFill(std::shared_ptr<const std::vector<CString>> whole);
    ~CListFill();
    CListFill(const CListFill&) = delete;
    CListFill& operator=(const CListFill&) = delete;

    // Called on the window's thread each time entries came; not for those that came before.
    void SetChanged(Changed changed) { m_changed = std::move(changed); }
    // Called on the window's thread once the read ended (whole, or with its error), before Changed.
    void SetEnded(std::function<void(const CListFill&)> ended) { m_onEnded = std::move(ended); }
    // Waits until the first batch is read, or the read ended (a list shorter than a batch is then
    // whole).
    void WaitForFirstBatch();
    // Waits for the read's end; the entries that came are told first.
    void Wait();
    // Waits until the entries read so far (all of them, their number) are `enough`, or the read ended;
    // the entries that came are told. A held read goes on meanwhile.
    void WaitUntil(const std::function<bool(const std::vector<CString>& entries, size_t count)>& enough);
    // While paused, the read waits before its next entry, unless entries are waited for: the window's
    // thread has the machine to itself for a step of its own. ResumeWhenIdle lets it go on once the
    // window's thread has done what the step brought about (its repaint included) and waits for events.
    void Pause();
    void ResumeWhenIdle();
    // Interrupts the read, joins its thread and closes its connection; the list keeps the entries that
    // the window was told of, and the window is told nothing more.
    void Stop();

    // The entries the window has, as told: first .. first + count - 1, fewer at the end.
    std::vector<CString> Entries(int first, int count) const;
    int Count() const { return static_cast<int>(m_shown); }
    bool IsWhole() const { return m_whole; }
    // The whole list (after the read ended).
    std::shared_ptr<const std::vector<CString>> WholeList() const { return m_entries; }
    // The read's error; empty when there was none, or when it was stopped.
    const CString& Error() const { return m_error; }
    // Runs `look` on the entries the window has.
    template <class F>
    auto Look(F look) const
    {
        const std::lock_guard lock(m_mutex);
        return look(*m_entries, m_shown);
    }

    // For tests: a read holds after each batch until it is stopped or waited for, so that a test acts
    // while the read stands in the middle; with bAtTheEnd also before it tells its end, so that a read
    // of a few entries (a count) stands unanswered.
    static void HoldAfterEachBatch(bool hold, bool bAtTheEnd = false);

private:
    struct Receiver;
    void Run();
    void Take();
    void Resume();

    std::unique_ptr<CEngineDatabase> m_connection;
    Read m_read;  // run on the read's thread, released with the fill
    std::unique_ptr<Receiver> m_receiver;  // the window's thread's end of the posts
    std::thread m_thread;
    Changed m_changed;
    std::function<void(const CListFill&)> m_onEnded;

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    // Guarded by m_mutex: written by the read (through m_building, none for a list whole at once),
    // read on the window's thread.
    std::shared_ptr<const std::vector<CString>> m_entries;
    std::shared_ptr<std::vector<CString>> m_building;
    size_t m_published = 0;
    bool m_ended = false;
    bool m_anew = false;
    CString m_readError;
    bool m_wanted = false;  // someone waits for the end: a held read goes on
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_paused = false;  // written under m_mutex
    bool m_resuming = false;              // the window's thread resumes the read at its next wait

    // The window's thread's view.
    size_t m_shown = 0;
    bool m_whole = false;
    CString m_error;
};

// Entries read in an order near the list's, given to a reader in the list's order: each waits until the
// read tells that no entry still to come stands before it (GiveBefore, GiveUpTo). An entry that comes
// after one given and belongs before it, as the read did not foresee, puts it and every later entry at
// the end, where the whole list is put in order and given anew (CListFill::Reader::Replace).
class CListOrder {
public:
    using Before = bool (*)(const CString& a, const CString& b);
    // `before` is the list's order; `putInOrder` sorts a whole list in it. With `unique`, an entry equal
    // to the one given before it is given once.
    CListOrder(CListFill::Reader& reader, Before before, std::function<void(std::vector<CString>&)> putInOrder, bool unique);

    // The next entry read; it waits.
    void Add(CString entry);
    // Gives the entries waiting that stand before `bound` (with GiveUpTo, also those equal to it).
    void GiveBefore(const CString& bound);
    void GiveUpTo(const CString& bound);
    // At the read's end: gives every entry still waiting, and the list anew where it was out of order.
    void End();

private:
    void Give(const CString& entry);
    template <class Past>
    void GiveWhile(Past past);

    CListFill::Reader& m_reader;
    Before m_before;
    std::function<void(std::vector<CString>&)> m_putInOrder;
    bool m_unique;
    std::multiset<CString, Before> m_waiting;  // equal entries in the order read
    std::vector<CString> m_rest;               // read after the order failed
    bool m_inOrder = true;
    bool m_any = false;
    CString m_last;
};

// The box shows the fill's entries from its first batch on (waited for), and grows as the rest comes; a
// text not among the entries read so far is looked for once every entry is read. Where the read put
// entries before those shown, the box shows the list anew with the same text chosen. `grew`, when given,
// is called each time the box grew.
void ShowListFill(CComboBox& box, const std::shared_ptr<CListFill>& fill, std::function<void()> grew = nullptr);

// The place of the entry equal to the text (case ignored) among the entries the window has of a list in
// the order of texts compared without regard to case; -1 where they do not tell it (not read yet).
int FindEntryRead(const CListFill& fill, const CString& text);
