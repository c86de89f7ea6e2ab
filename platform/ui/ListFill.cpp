/*
 * Reads a long list of texts on a second thread while a combo box already shows its beginning. The
 * read appends entries through a Reader, which publishes them in batches under the mutex and posts
 * Take to the window's thread; Take moves the shown state on and calls the callbacks there. The
 * window's thread can wait for the first batch, for a certain entry or for the end, and can pause
 * or stop the read. CListOrder helps a read to give its entries in order, and ShowListFill ties a
 * fill to a box.
 */
#include "platform/ui/ListFill.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include <QAbstractEventDispatcher>
#include <QObject>

#include "platform/data/EngineDatabase.h"
#include "platform/data/EngineError.h"
#include "platform/ui/ComboBox.h"

namespace {
// The first batch is short: it is the first page shown. Later ones double, so that a long list is
// posted a few dozen times.
constexpr size_t kFirstBatch = 256;
// Ends the doubling: once this many entries are given, each further batch has this length.
constexpr size_t kLongestBatch = 65536;

std::atomic<bool> g_hold = false;
std::atomic<bool> g_holdEnd = false;

// Ends the read from within, once it was stopped.
struct Stopped {};
}  // namespace

// Lives on the window's thread: what the read posts runs there, and is dropped with it.
struct CListFill::Receiver : QObject {};

void CListFill::HoldAfterEachBatch(bool hold, bool bAtTheEnd)
{
    // The flags count for every fill in the process and are atomic because the reading threads
    // look at them. A read already held stays so after hold is turned off: only a stop or a
    // waiting caller frees it.
    g_hold = hold;
    g_holdEnd = hold && bAtTheEnd;
}

CListFill::CListFill(const CString& path, Read read)
    : m_connection(std::make_unique<CEngineDatabase>(path, CEngineDatabase::Mode::OpenReadOnly)),
      m_receiver(std::make_unique<Receiver>())
{
    m_building = std::make_shared<std::vector<CString>>();
    m_entries = m_building;
    m_read = std::move(read);
    // Started last, since Run uses the members set above. m_building and m_entries are the same
    // vector, one for writing and one for reading.
    m_thread = std::thread([this] { Run(); });
}

// A list already complete: no thread, no connection and no receiver, and the waiting calls return
// at once. The pointer must not be null, and m_entries must be declared before the members that
// take its size.
CListFill::CListFill(std::shared_ptr<const std::vector<CString>> whole)
    : m_entries(std::move(whole)), m_published(m_entries->size()), m_ended(true), m_shown(m_entries->size()), m_whole(true)
{
}

CListFill::~CListFill()
{
    // The thread must be gone before the receiver, because Publish posts to it. Calls still
    // queued, which hold this fill's address, vanish with the receiver.
    Stop();
    m_receiver.reset();
}

void CListFill::Run()
{
    Reader reader(*this);
    try {
        // Stop may come before the thread gets this far. A read may let out only Stopped and
        // CEngineError: another exception leaving the thread's function would end the program.
        if (!m_stop) m_read(*m_connection, reader);
    } catch (const Stopped&) {
    } catch (const CEngineError& e) {
        if (!m_stop) m_readError = e.what();  // taken under the lock of the end's publication
    }
    if (g_holdEnd) {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [this] { return m_stop || m_wanted; });
    }
    // Reached after success, failure and stop alike, so that whoever waits for m_ended wakes. The
    // entries of an unfinished batch are given too.
    reader.Publish(true);
}

void CListFill::Reader::Append(CString entry)
{
    // Tested first without the lock, so a read that is not paused takes no lock per entry. A
    // waiting caller (m_wanted) overrides the pause, or it would wait for a read that stands
    // still.
    if (m_fill.m_paused) {
        std::unique_lock lock(m_fill.m_mutex);
        m_fill.m_cv.wait(lock, [this] { return !m_fill.m_paused || m_fill.m_stop || m_fill.m_wanted; });
    }
    if (m_fill.m_stop) throw Stopped();
    m_batch.push_back(std::move(entry));
    // As long as all batches before together: 256, 256, 512, 1024 and so on.
    const size_t batch = m_given == 0 ? kFirstBatch : std::min(m_given, kLongestBatch);
    if (m_batch.size() >= batch) Publish(false);
}

std::vector<CString> CListFill::Reader::Appended() const
{
    std::vector<CString> appended;
    {
        const std::lock_guard lock(m_fill.m_mutex);
        appended = *m_fill.m_building;
    }
    appended.insert(appended.end(), m_batch.begin(), m_batch.end());
    return appended;
}

// The read's thread alone writes the entries being built: it reads them without the lock.
size_t CListFill::Reader::AppendedCount() const { return m_fill.m_building->size() + m_batch.size(); }

const CString& CListFill::Reader::AppendedAt(size_t index) const
{
    const std::vector<CString>& published = *m_fill.m_building;
    // With 256 entries published, index 300 is m_batch[44]. The index must be below AppendedCount,
    // and the reference holds only until the next change of the entries.
    return index < published.size() ? published[index] : m_batch[index - published.size()];
}

void CListFill::Reader::Replace(std::vector<CString> whole)
{
    m_batch.clear();
    const std::lock_guard lock(m_fill.m_mutex);
    std::vector<CString>& entries = *m_fill.m_building;
    const size_t shown = m_fill.m_published;
    // Set when the entries already published do not begin the new list. With "a", "c" published,
    // "a", "b", "c" is anew, while "a", "c", "d" only grows. The size test comes first so that the
    // comparison cannot run past the end of whole.
    m_fill.m_anew = whole.size() < shown || !std::equal(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(shown), whole.begin());
    entries = std::move(whole);
    m_given = entries.size();
}

void CListFill::Reader::Publish(bool ended)
{
    {
        const std::lock_guard lock(m_fill.m_mutex);
        std::vector<CString>& entries = *m_fill.m_building;
        entries.insert(entries.end(), std::make_move_iterator(m_batch.begin()), std::make_move_iterator(m_batch.end()));
        m_fill.m_published = entries.size();
        m_fill.m_ended = ended;
    }
    // Moving the entries out left the batch's size as it was, so it can still be counted until the
    // clear.
    m_given += m_batch.size();
    m_batch.clear();
    m_fill.m_cv.notify_all();
    // Queued, so Take runs in the event loop of the receiver's thread and the read does not wait
    // for it.
    QMetaObject::invokeMethod(m_fill.m_receiver.get(), [fill = &m_fill] { fill->Take(); }, Qt::QueuedConnection);
    if (ended || !g_hold) return;
    std::unique_lock lock(m_fill.m_mutex);
    m_fill.m_cv.wait(lock, [this] { return m_fill.m_stop || m_fill.m_wanted; });
}

void CListFill::Take()
{
    bool anew = false;
    {
        const std::lock_guard lock(m_mutex);
        // Several batches may be published before the window's thread comes round, and the waiting
        // calls run Take themselves: the posted calls left over find nothing new and end here.
        if (m_published == m_shown && m_ended == m_whole && !m_anew) return;
        m_shown = m_published;
        m_whole = m_ended;
        anew = std::exchange(m_anew, false);
        if (m_whole) m_error = m_readError;
    }
    // Called with the mutex free, as a callback may call the fill again. The exchange empties
    // m_onEnded before the call, so it runs once even then.
    if (m_whole && m_onEnded) std::exchange(m_onEnded, nullptr)(*this);
    if (m_changed) m_changed(Count(), m_whole, anew);
}

void CListFill::WaitForFirstBatch()
{
    {
        std::unique_lock lock(m_mutex);
        // The end counts as well, or an empty list would be waited for without end.
        m_cv.wait(lock, [this] { return m_published > 0 || m_ended; });
    }
    Take();
}

void CListFill::Wait()
{
    {
        const std::lock_guard lock(m_mutex);
        // Stays set, so no pause or hold stops the read again. Changed under the mutex, so that a
        // thread just about to sleep cannot miss the notification.
        m_wanted = true;
    }
    m_cv.notify_all();
    if (m_thread.joinable()) m_thread.join();
    Take();
}

void CListFill::WaitUntil(const std::function<bool(const std::vector<CString>&, size_t)>& enough)
{
    {
        std::unique_lock lock(m_mutex);
        // The read is freed from pauses and holds only for this wait; the former value comes back
        // afterwards. The test runs with the mutex held, so it must work on the entries it is
        // given and not call methods of the fill that lock.
        const bool wanted = std::exchange(m_wanted, true);
        m_cv.notify_all();
        m_cv.wait(lock, [&] { return m_ended || enough(*m_entries, m_published); });
        m_wanted = wanted;
    }
    Take();
}

void CListFill::Pause()
{
    const std::lock_guard lock(m_mutex);
    m_paused = true;
}

void CListFill::ResumeWhenIdle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || !m_receiver) {
        Resume();
        return;
    }
    // A second request before the event loop is idle adds nothing to the first. The connection
    // below cuts itself at its first call, and needs the shared handle to do so.
    if (std::exchange(m_resuming, true)) return;
    // Gone with the receiver: nothing runs for a fill stopped meanwhile.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, m_receiver.get(), [this, connection] {
        QObject::disconnect(*connection);
        m_resuming = false;
        Resume();
    });
}

void CListFill::Resume()
{
    {
        const std::lock_guard lock(m_mutex);
        m_paused = false;
    }
    m_cv.notify_all();
}

void CListFill::Stop()
{
    // The callbacks go first, so a stopped fill tells nobody. The flag is set before the
    // interrupt, so that Run takes the resulting engine error for a stop and does not keep it. The
    // connection is closed after the join, since the read uses it until then.
    m_changed = nullptr;
    m_onEnded = nullptr;
    if (!m_thread.joinable()) return;
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    m_connection->Interrupt();
    m_thread.join();
    m_connection.reset();
}

std::vector<CString> CListFill::Entries(int first, int count) const
{
    return Look([&](const std::vector<CString>& entries, size_t shown) {
        // Both ends are cut to what is published: with 300 entries, first 290 and count 50 give
        // the last 10. The result is a copy, so it stays good while the read goes on.
        const size_t from = std::min(static_cast<size_t>(std::max(first, 0)), shown);
        const size_t to = std::min(shown, from + static_cast<size_t>(std::max(count, 0)));
        return std::vector<CString>(entries.begin() + static_cast<std::ptrdiff_t>(from), entries.begin() + static_cast<std::ptrdiff_t>(to));
    });
}

CListOrder::CListOrder(CListFill::Reader& reader, Before before, std::function<void(std::vector<CString>&)> putInOrder,
                       bool unique)
    : m_reader(reader), m_before(before), m_putInOrder(std::move(putInOrder)), m_unique(unique), m_waiting(before)
{
}

void CListOrder::Add(CString entry)
{
    // Once the order is broken, End arranges everything anyway, so sorting here would be wasted.
    if (m_inOrder) m_waiting.insert(std::move(entry));
    else m_rest.push_back(std::move(entry));
}

template <class Past>
void CListOrder::GiveWhile(Past past)
{
    // Stops at the first entry that fails the test, so the test must hold for a leading part of
    // the order. Give gets a reference into m_waiting, hence the erase after it.
    while (!m_waiting.empty() && past(*m_waiting.begin())) {
        Give(*m_waiting.begin());
        m_waiting.erase(m_waiting.begin());
    }
}

void CListOrder::GiveBefore(const CString& bound)
{
    // Entries equal to the bound stay waiting here, while GiveUpTo gives them too: with "k", "m",
    // "p" in alphabetical order and the bound "m", this gives "k", the other "k" and "m".
    GiveWhile([&](const CString& entry) { return m_before(entry, bound); });
}

void CListOrder::GiveUpTo(const CString& bound)
{
    GiveWhile([&](const CString& entry) { return !m_before(bound, entry); });
}

void CListOrder::Give(const CString& entry)
{
    // An entry that belongs before the last one given breaks the order for good: "k" after "m"
    // goes to m_rest, and so do all later ones. Duplicates there are not dropped, so they reach
    // m_putInOrder.
    if (!m_inOrder || (m_any && m_before(entry, m_last))) {
        m_inOrder = false;
        m_rest.push_back(entry);
    } else if (!m_unique || !m_any || entry != m_last) {
        m_reader.Append(entry);
        m_last = entry;
        m_any = true;
    }
}

void CListOrder::End()
{
    GiveWhile([](const CString&) { return true; });
    // Tested after the loop above, which may itself find the order broken. In order, the reader
    // already has everything; otherwise the entries given and the rest are arranged together and
    // replace the list, so End must be the read's last step.
    if (m_inOrder) return;
    std::vector<CString> whole = m_reader.Appended();
    whole.insert(whole.end(), std::make_move_iterator(m_rest.begin()), std::make_move_iterator(m_rest.end()));
    m_rest.clear();
    m_putInOrder(whole);
    m_reader.Replace(std::move(whole));
}

namespace {
// The first of the entries read (in the box's order) that does not stand before the text.
std::vector<CString>::const_iterator FirstNotBefore(const std::vector<CString>& entries, size_t count, const CString& text)
{
    // A binary search, so the entries must be sorted without regard to case; count keeps it to the
    // published ones.
    const auto end = entries.begin() + static_cast<std::ptrdiff_t>(count);
    return std::lower_bound(entries.begin(), end, text, [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
}
}  // namespace

int FindEntryRead(const CListFill& fill, const CString& text)
{
    return fill.Look([&](const std::vector<CString>& entries, size_t count) {
        // The place found may hold a different text: in "Apple", "Pear", a search for "fig" lands
        // on "Pear" and gives -1, while "pear" gives 1.
        const auto at = FirstNotBefore(entries, count, text);
        return at != entries.begin() + static_cast<std::ptrdiff_t>(count) && at->CompareNoCase(text) == 0
                   ? static_cast<int>(at - entries.begin())
                   : -1;
    });
}

void ShowListFill(CComboBox& box, const std::shared_ptr<CListFill>& fill, std::function<void()> grew)
{
    fill->WaitForFirstBatch();
    // The entries are in the box's order; the box keeps their number and asks for the entries it shows.
    auto entries = [fill](int nFirst, int nCount) { return fill->Entries(nFirst, nCount); };
    // A text past the entries read waits for the entries up to its place, no further.
    auto find = [fill](const CString& text) {
        // Entries arrive in order, so the first one not before the text settles the question: a
        // search for "Fig" ends its wait once "Grape" is there.
        fill->WaitUntil([&](const std::vector<CString>& values, size_t count) {
            return FirstNotBefore(values, count, text) != values.begin() + static_cast<std::ptrdiff_t>(count);
        });
        const int found = FindEntryRead(*fill, text);
        // kNoSuchEntry is given only when the whole list has been read; before that a miss is a
        // plain -1.
        return found >= 0 || !fill->IsWhole() ? found : CComboBox::kNoSuchEntry;
    };
    CComboBox::OwnerDataWhole whole;
    // A short list may have ended with its first batch; then there is nothing left to wait for and
    // the box gets no such function.
    if (!fill->IsWhole()) whole = [fill] { fill->Wait(); };
    box.SetOwnerData(fill->Count(), entries, find, whole);
    // The callback holds the box by reference, so the box must live until the fill is stopped. It
    // does not hold the fill, which would otherwise keep itself alive.
    fill->SetChanged([&box, grew = std::move(grew)](int count, bool bWhole, bool anew) {
        CString chosen;
        const int selected = box.GetCurSel();
        if (anew && selected >= 0) box.GetLBText(selected, chosen);
        box.GrowOwnerData(count, bWhole, anew);
        if (anew && selected >= 0) box.SetCurSel(box.FindStringExact(-1, chosen));
        if (grew) grew();
    });
}
