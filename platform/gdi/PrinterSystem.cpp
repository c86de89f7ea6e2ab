/*
 * Lists the printers of the machine, makes a drawing backend for a chosen one, and keeps the table
 * of known papers. A listing asks CUPS first and then reads the PDF printers from an INI file,
 * keeping the folder and pattern of each in a map that CreateBackend needs later. One
 * PrinterSystem is installed for the program; Printers makes the machine's own unless
 * SetPrinterSystem has put in another. FindPrinter and DefaultPrinter take a new listing at each
 * call.
 */
#include "platform/gdi/PrinterSystem.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPrinterInfo>
#include <cstdlib>
#include <map>
#include <thread>

#include "platform/base/Profile.h"
#include "platform/gdi/PrintTarget.h"
#include "platform/gdi/PrinterBackend.h"

namespace tav::gdi {
namespace {
QString ToQ(const CString& s) { return QString::fromUtf8(s.c_str(), s.GetLength()); }
CString FromQ(const QString& s) { return CString(s.toStdString()); }

constexpr const char* kPdfDriver = "PDF";

// The buffer leaves room for 1023 characters and the closing null; a longer value is cut.
CString ProfileText(const CString& section, LPCTSTR key, LPCTSTR def, const CString& file)
{
    char buffer[1024] = {};
    GetPrivateProfileString(section, key, def, buffer, sizeof buffer, file);
    return buffer;
}

// Case does not matter, and a name that is not in the table gives A4.
short PaperCode(const CString& name)
{
    for (const PaperInfo& paper : KnownPapers())
        if (name.CompareNoCase(paper.name) == 0)
            return paper.code;
    return DMPAPER_A4;
}

// Both sides must be within 1 mm, so 216 by 279 is recognised as Letter (off by 0.1 and 0.4). The
// table holds upright sizes, so a size with its sides swapped does not match. Zero means that no
// paper fits.
short PaperCode(const QPageSize& size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    for (const PaperInfo& paper : KnownPapers())
        if (std::abs(mm.width() - paper.widthMm) < 1 && std::abs(mm.height() - paper.heightMm) < 1)
            return paper.code;
    return 0;
}

// The CUPS client library is loaded when its printers are first asked for, not with the program:
// with what it depends on it is a large part of a start-up, and most runs print nothing. Without
// it there are no CUPS printers, as when CUPS does not run.
struct CupsLibrary {
    // The types come from the CUPS header, so a call is checked by the compiler although the
    // function is found only at run time.
    decltype(&cupsGetDests2) getDests2 = nullptr;
    decltype(&cupsGetOption) getOption = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsSetServer) setServer = nullptr;
};

const CupsLibrary* Cups()
{
    // The static is initialised once, and a thread that arrives meanwhile waits for it; Prepare
    // relies on this. A failed load is remembered too and is not tried again.
    static const CupsLibrary library = [] {
        CupsLibrary cups;
        void* handle = dlopen("libcups.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!handle)
            return cups;
        cups.getDests2 = reinterpret_cast<decltype(&cupsGetDests2)>(dlsym(handle, "cupsGetDests2"));
        cups.getOption = reinterpret_cast<decltype(&cupsGetOption)>(dlsym(handle, "cupsGetOption"));
        cups.freeDests = reinterpret_cast<decltype(&cupsFreeDests)>(dlsym(handle, "cupsFreeDests"));
        cups.setServer = reinterpret_cast<decltype(&cupsSetServer)>(dlsym(handle, "cupsSetServer"));
        // All four functions or none: after this, testing getDests2 alone tells whether the
        // library can be used.
        if (!cups.getDests2 || !cups.getOption || !cups.freeDests || !cups.setServer)
            cups = {};
        return cups;
    }();
    return library.getDests2 ? &library : nullptr;
}

struct PdfPrinter {
    CString folder;
    CString pattern;
};

// The machine's printers: the queues of CUPS (when it runs) and the PDF printers of the INI file
// named by TAVOLEN_PRINTERS, one section each:
//   [name]  Folder=printouts  Pattern={doc}-{n}.pdf  Paper=A4  Orientation=Portrait  Default=0
// A relative folder is taken from the INI file's folder.
class MachinePrinterSystem : public PrinterSystem {
public:
    // The map of PDF printers is rebuilt with each listing, so a section removed from the INI file
    // also disappears from it.
    std::vector<PrinterInfo> Printers() override
    {
        std::vector<PrinterInfo> printers = CupsPrinters();
        m_pdf.clear();
        AddPdfPrinters(printers);
        return printers;
    }

    // Loads the CUPS library on a thread of its own; a listing that comes before it is loaded waits.
    void Prepare() override { std::thread([] { Cups(); }).detach(); }

    std::unique_ptr<DCBackend> CreateBackend(const PrinterInfo& printer, const DEVMODE& mode) override
    {
        // A PDF printer may come from an earlier run's settings, before anything was listed here,
        // so one listing is made before giving up with null. A CUPS queue is not checked at this
        // point; its target reports a missing one when the job opens.
        if (printer.driver == kPdfDriver) {
            if (m_pdf.find(printer.name) == m_pdf.end())
                Printers();
            auto it = m_pdf.find(printer.name);
            if (it == m_pdf.end())
                return nullptr;
            return std::make_unique<PrinterBackend>(MakePdfTarget(it->second.folder, it->second.pattern, mode), printer.name);
        }
        return std::make_unique<PrinterBackend>(MakeCupsTarget(printer.name, mode), printer.name);
    }

private:
    static std::vector<PrinterInfo> CupsPrinters()
    {
        std::vector<PrinterInfo> printers;
        const CupsLibrary* cups = Cups();
        if (!cups)
            return printers;
        // The server that CUPS_SERVER names now: CUPS keeps the first one it was asked for (a test
        // points its process at a scheduler of its own after start-up).
        cups->setServer(nullptr);
        cups_dest_t* dests = nullptr;
        const int count = cups->getDests2(CUPS_HTTP_DEFAULT, &dests);
        for (int i = 0; i < count; ++i) {
            const cups_dest_t& dest = dests[i];
            // An instance is a saved set of options for a queue that is listed anyway; skipping it
            // keeps one entry for each queue.
            if (dest.instance)
                continue;
            PrinterInfo info;
            info.name = dest.name;
            const char* uri = cups->getOption("device-uri", dest.num_options, dest.options);
            info.port = uri ? uri : dest.name;
            info.driver = "CUPS";
            info.isDefault = dest.is_default != 0;
            const char* orientation = cups->getOption("orientation-requested", dest.num_options, dest.options);
            // The option arrives as text, where 4 is landscape; other values, or none, count as
            // portrait.
            info.defaults.dmOrientation = orientation && std::atoi(orientation) == 4 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
            // The queue's papers need the toolkit's printer support, which runs in a GUI application only.
            const QPrinterInfo qinfo = QGuiApplication::instance() ? QPrinterInfo::printerInfo(ToQ(info.name)) : QPrinterInfo();
            // Sizes that are not in the table of known papers have no code and are left out.
            for (const QPageSize& size : qinfo.supportedPageSizes())
                if (const short code = PaperCode(size))
                    info.papers.push_back(code);
            // Also the case without a GUI application, where the empty printer info supports no
            // sizes. The list must not be empty, because the default paper below may be its first
            // entry.
            if (info.papers.empty())
                info.papers = {DMPAPER_A4, DMPAPER_LETTER};
            const short paper = PaperCode(qinfo.defaultPageSize());
            info.defaults.dmPaperSize = paper ? paper : info.papers.front();
            info.defaults.dmDeviceName = info.name;
            printers.push_back(info);
        }
        // The option texts read above point into this list, so it is freed only after the last
        // queue.
        cups->freeDests(count, dests);
        return printers;
    }

    void AddPdfPrinters(std::vector<PrinterInfo>& printers)
    {
        // Read at each listing. Without the variable or its file there are simply no PDF printers.
        const char* env = std::getenv("TAVOLEN_PRINTERS");
        if (!env || !*env || !QFileInfo::exists(QString::fromUtf8(env)))
            return;
        const CString file = env;
        const QString base = QFileInfo(QString::fromUtf8(env)).absolutePath();
        char names[4096] = {};
        GetPrivateProfileSectionNames(names, sizeof names, file);
        // The section names stand one after another, each closed by a null, and an empty name ends
        // the list: "A", "B", "" gives two printers.
        for (const char* name = names; *name; name += std::strlen(name) + 1) {
            PrinterInfo info;
            info.name = name;
            QString folder = ToQ(ProfileText(name, "Folder", ".", file));
            if (QFileInfo(folder).isRelative())
                folder = base + QLatin1Char('/') + folder;
            // The port is the full folder path, and the same value goes into m_pdf below as the
            // place where the PDF files are written.
            info.port = FromQ(folder);
            info.driver = kPdfDriver;
            info.isDefault = GetPrivateProfileInt(name, "Default", 0, file) != 0;
            for (const PaperInfo& paper : KnownPapers())
                info.papers.push_back(paper.code);
            info.defaults.dmDeviceName = info.name;
            info.defaults.dmPaperSize = PaperCode(ProfileText(name, "Paper", "A4", file));
            // A value other than "Landscape", in upper or lower case, gives portrait.
            info.defaults.dmOrientation =
                ProfileText(name, "Orientation", "Portrait", file).CompareNoCase("Landscape") == 0 ? DMORIENT_LANDSCAPE
                                                                                                  : DMORIENT_PORTRAIT;
            // Keyed by name, which is how CreateBackend finds the folder and pattern again;
            // PrinterInfo itself does not carry the pattern.
            m_pdf[info.name] = PdfPrinter{info.port, ProfileText(name, "Pattern", "{doc}-{n}.pdf", file)};
            printers.push_back(info);
        }
    }

    std::map<CString, PdfPrinter> m_pdf;
};

// The holder is created at its first use, so it is ready even for code that runs while other
// statics are being initialised.
std::unique_ptr<PrinterSystem>& Installed()
{
    static std::unique_ptr<PrinterSystem> system;
    return system;
}
}  // namespace

const std::vector<PaperInfo>& KnownPapers()
{
    // Width and height in millimetres, upright. A4 must stay first, since PaperOf returns the
    // first entry for an unknown code.
    static const std::vector<PaperInfo> papers = {{DMPAPER_A4, "A4", 210, 297},
                                                  {DMPAPER_LETTER, "Letter", 215.9, 279.4},
                                                  {DMPAPER_LEGAL, "Legal", 215.9, 355.6},
                                                  {DMPAPER_A5, "A5", 148, 210},
                                                  {DMPAPER_CARD, "Card", 54, 85.6}};
    return papers;
}

const PaperInfo& PaperOf(short code)
{
    for (const PaperInfo& paper : KnownPapers())
        if (paper.code == code)
            return paper;
    return KnownPapers().front();
}

std::unique_ptr<PrinterSystem> MakeMachinePrinterSystem() { return std::make_unique<MachinePrinterSystem>(); }

PrinterSystem& Printers()
{
    if (!Installed())
        Installed() = MakeMachinePrinterSystem();
    return *Installed();
}

// The previous system is destroyed here, so references obtained from Printers before must not be
// used any more. Passing null makes the next Printers call create the machine's own system again.
void SetPrinterSystem(std::unique_ptr<PrinterSystem> system) { Installed() = std::move(system); }

// The name must match exactly. The result is a copy and stays valid after later listings.
std::optional<PrinterInfo> FindPrinter(const CString& name)
{
    for (const PrinterInfo& printer : Printers().Printers())
        if (printer.name == name)
            return printer;
    return std::nullopt;
}

// The first printer marked as default wins, and since the machine's listing has CUPS queues first,
// a default queue goes before a default PDF printer. With none marked, the first in the list is
// taken.
std::optional<PrinterInfo> DefaultPrinter()
{
    const std::vector<PrinterInfo> printers = Printers().Printers();
    for (const PrinterInfo& printer : printers)
        if (printer.isDefault)
            return printer;
    if (printers.empty())
        return std::nullopt;
    return printers.front();
}

}  // namespace tav::gdi
