#pragma once
// Drawing-layer internals: what a print job is printed on. A target is one printer's toolkit device
// for one job: it opens when the job starts, is painted on from the first drawn page, and delivers
// (or drops) what was painted when the job ends. PrinterBackend runs the job over it.
#include <QPageLayout>
#include <map>
#include <memory>

#include "platform/base/String.h"
#include "platform/gdi/PrinterSystem.h"

class QPaintDevice;

namespace tav::gdi {

class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    virtual QPageLayout Layout() const = 0;
    virtual int Resolution() const = 0;
    // Starts the job; false with the reason when the printer or the file cannot take it.
    virtual bool Open(const CString& docName, CString& error) = 0;
    // The device painted on, after Open; the painter begins on it at the first page.
    virtual QPaintDevice* Device() = 0;
    virtual bool NewPage() = 0;
    // Called while the painter is still active, before it ends: drop the job.
    virtual void Discard() = 0;
    // After the painter ended: deliver the job; false with the reason when it failed.
    virtual bool Deliver(CString& error) = 0;
};

// A PDF printer's job: a new file in the folder, named by the pattern ("{doc}" the document name,
// "{n}" a number that makes the name new, "{date}" and "{time}" when the job starts). The file
// appears whole when the job ends, or not at all.
std::unique_ptr<PrintTarget> MakePdfTarget(const CString& folder, const CString& pattern, const DEVMODE& mode);
// A CUPS queue's job.
std::unique_ptr<PrintTarget> MakeCupsTarget(const CString& queue, const DEVMODE& mode);

// The device caps of a page layout at a resolution (dots per inch).
std::map<int, int> PageCaps(const QPageLayout& layout, int dpi);
// The layout of a paper and orientation with the given printable margins (millimetres).
QPageLayout PageLayoutOf(const DEVMODE& mode, double marginMm = 0);

}  // namespace tav::gdi
