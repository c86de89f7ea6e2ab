// A sorted combo box (CBS_SORT) filled with a name list as the person step fills it, beside a plain
// toolkit combo box given the same names already sorted. Both sides build their box in a shown
// parent window, add every name, show the box's list once and destroy the window, so both end
// alike. Sizes: 2,000, 20,000 and 200,000 names, arriving sorted (as the People list does) and
// shuffled (the worst case for the sorted box's insertions). "box_MB" is the growth of resident
// memory from before the window to the filled box, the most either side holds.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "platform/ui/Afxwin.h"
#include "platform/ui/UiHooks.h"

#include "bench/InterleavedArgs.h"

namespace {

std::vector<CString> Names(int count, bool shuffled)
{
    static std::map<std::pair<int, bool>, std::vector<CString>> made;
    std::vector<CString>& names = made[{count, shuffled}];
    if (names.empty()) {
        char text[64];
        for (int n = 0; n < count; ++n) {
            std::snprintf(text, sizeof text, "LAST%06d, FIRST%d, %09d", n, n % 97, n * 7919 % 1000000007);
            names.emplace_back(text);
        }
        if (shuffled) std::shuffle(names.begin(), names.end(), std::mt19937(11));
    }
    return names;
}

QStringList SortedQtNames(int count)
{
    static std::map<int, QStringList> made;
    QStringList& names = made[count];
    if (names.isEmpty())
        for (const CString& name : Names(count, false)) names << QString::fromUtf8(name.c_str());
    return names;
}

// The process's resident memory now, in MB.
double ResidentMB()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void ShowPopupOnce(QComboBox* combo)
{
    combo->showPopup();
    QApplication::processEvents();
    combo->hidePopup();
    QApplication::processEvents();
}

void BM_SortedComboBox(benchmark::State& state)
{
    const std::vector<CString> names = Names(static_cast<int>(state.range(0)), state.range(1) != 0);
    double held = 0;
    for (auto _ : state) {
        const double before = ResidentMB();
        CWnd parent;
        parent.Create(nullptr, "bench", WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 1);
        CComboBox combo;
        combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, CRect(10, 10, 300, 200), &parent, 2);
        for (const CString& name : names) combo.AddString(name);
        combo.SetCurSel(0);
        ShowPopupOnce(qobject_cast<QComboBox*>(combo.m_hWnd));
        held = ResidentMB() - before;
        parent.DestroyWindow();
        QApplication::processEvents();
    }
    state.counters["box_MB"] = held;
}

void BM_QtComboBoxOfSortedNames(benchmark::State& state)
{
    const QStringList names = SortedQtNames(static_cast<int>(state.range(0)));
    double held = 0;
    for (auto _ : state) {
        const double before = ResidentMB();
        auto* parent = new QWidget;
        parent->setGeometry(0, 0, 400, 300);
        parent->show();
        auto* combo = new QComboBox(parent);
        combo->setGeometry(10, 10, 290, 24);
        combo->show();
        for (const QString& name : names) combo->addItem(name);
        combo->setCurrentIndex(0);
        ShowPopupOnce(combo);
        held = ResidentMB() - before;
        delete parent;
        QApplication::processEvents();
    }
    state.counters["box_MB"] = held;
}

}  // namespace

BENCHMARK(BM_SortedComboBox)->ArgsProduct({{2000, 20000, 200000}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QtComboBoxOfSortedNames)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    std::vector<char*> args = tav::bench::InterleavedArgs(argc, argv, 5);
    int count = static_cast<int>(args.size());
    QApplication application(argc, argv);
    tav::ui::InitToolkit();
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
