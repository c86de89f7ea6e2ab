/*
 * Turns a print job into a new PDF file or a job in a CUPS queue, and works out page layouts and
 * the device caps that follow from them. Both targets take the same calls in the same order: Open,
 * painting on Device with NewPage between pages, then Deliver after the painter has ended, or
 * Discard while it may still be active. The PDF target paints into memory and uses the disk only
 * to hold a locked work file, which reserves the name from Open until Deliver renames it. The CUPS
 * target leaves spooling to QPrinter and reads its layout back from it.
 */
#include "platform/gdi/PrintTarget.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

#include "platform/base/File.h"
#include "platform/base/Files.h"
#include "platform/base/SysError.h"
#include "platform/gdi/GdiTypes.h"

namespace tav::gdi {
namespace {
QString ToQ(const CString& s) { return QString::fromUtf8(s.c_str(), s.GetLength()); }
CString FromQ(const QString& s) { return CString(s.toStdString()); }
constexpr int kPdfDpi = 600;

// A document name as a part of a file name: no folders, no characters that need quoting.
QString FileSafe(const QString& name)
{
    // A character other than a letter, digit, dash, underscore or dot becomes an underscore, so
    // "../plan v2" turns into ".._plan_v2" and, without its leading dots, "_plan_v2". Letters
    // outside ASCII stay.
    QString out;
    for (QChar c : name)
        out += (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.')) ? c : QLatin1Char('_');
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    // An empty name, or one of dots only, would leave the file without a name.
    return out.isEmpty() ? QStringLiteral("document") : out;
}

// A printout is written under its name with this added, and takes its name once it is whole.
const QString kWorkSuffix = QStringLiteral(".print-work");

// Whether a printout has the name, or a job is writing one under it.
bool NameTaken(const QDir& folder, const QString& name)
{
    return folder.exists(name) || folder.exists(name + kWorkSuffix);
}

// The work files of jobs that ended before their printout was whole (their program was killed):
// no job holds them.
void RemoveLeftWork(const QDir& folder)
{
    // Hidden files are listed too, because a pattern may begin with a dot.
    for (const QString& name : folder.entryList({QStringLiteral("*") + kWorkSuffix}, QDir::Files | QDir::Hidden)) {
        const QByteArray path = folder.absoluteFilePath(name).toUtf8();
        CFile left;
        // The exclusive open succeeds only when no running job holds the file, so the work of a
        // job still printing is left alone.
        if (left.Open(path.constData(), CFile::modeWrite | CFile::shareExclusive))
            DeleteFile(path.constData());
    }
}

// The first name of the pattern that no file has yet.
QString NewFileName(const QDir& folder, QString pattern, const QString& docName)
{
    // The clock is read once, so that the date and the time belong to the same moment, even around
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    // FileSafe also turns braces into underscores, so a document called "{n}" cannot bring in a
    // placeholder that the later steps would fill.
    pattern.replace(QStringLiteral("{doc}"), FileSafe(docName));
    pattern.replace(QStringLiteral("{date}"), now.toString(QStringLiteral("yyyyMMdd")));
    pattern.replace(QStringLiteral("{time}"), now.toString(QStringLiteral("HHmmss")));
    // A slash in the pattern would otherwise lead into a subfolder that Open has not created.
    pattern.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (!pattern.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        pattern += QStringLiteral(".pdf");
    if (!pattern.contains(QStringLiteral("{n}"))) {
        if (!NameTaken(folder, pattern))
            return pattern;
        // The number goes before the four characters of ".pdf": when "plan.pdf" is taken the
        // pattern becomes "plan-{n}.pdf", and the first name tried is "plan-1.pdf".
        pattern.insert(pattern.size() - 4, QStringLiteral("-{n}"));
    }
    for (int n = 1;; ++n) {
        QString name = pattern;
        name.replace(QStringLiteral("{n}"), QString::number(n));
        if (!NameTaken(folder, name))
            return name;
    }
}

class PdfTarget : public PrintTarget {
public:
    PdfTarget(const CString& folder, const CString& pattern, const DEVMODE& mode)
        : m_folder(ToQ(folder)), m_pattern(ToQ(pattern)), m_layout(PageLayoutOf(mode))
    {
    }
    QPageLayout Layout() const override { return m_layout; }
    int Resolution() const override { return kPdfDpi; }

    // Covers a target destroyed between Open and the end of its job; after a delivery m_work is
    // empty and nothing is deleted.
    ~PdfTarget() override { Discard(); }

    bool Open(const CString& docName, CString& error) override
    {
        const QDir folder(m_folder);
        if (!folder.mkpath(QStringLiteral("."))) {
            error = FromQ(QStringLiteral("The folder \"%1\" of the PDF printer cannot be created.").arg(m_folder));
            return false;
        }
        RemoveLeftWork(folder);
        // The job holds its work file locked until the file has its final name or is gone; a name that
        // another job took meanwhile makes this one take the next.
        CFileException failure;
        bool opened = false;
        // Another job can lock the same work file between the name check and the open. NewFileName
        // then sees that file and gives another name; a failure of another kind ends the loop.
        do {
            m_path = FromQ(folder.absoluteFilePath(NewFileName(folder, m_pattern, ToQ(docName))));
            opened = m_file.Open(m_path + FromQ(kWorkSuffix), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &failure);
        } while (!opened && failure.m_cause == CFileException::sharingViolation);
        if (!opened) {
            error = Told("The printout \"%1\" cannot be written: %2.", failure);
            return false;
        }
        // Set only once the file is open: a filled m_work means that this job owns a work file
        // that Discard must remove.
        m_work = m_path + FromQ(kWorkSuffix);
        // The writer of an earlier job points at the buffer and goes first. The buffer must be
        // closed before setData, which QBuffer refuses while it is open.
        m_writer.reset();
        m_pdf.close();
        m_pdf.setData(QByteArray());
        m_pdf.open(QIODevice::WriteOnly);
        m_writer = std::make_unique<QPdfWriter>(&m_pdf);
        m_writer->setResolution(kPdfDpi);
        m_writer->setPageLayout(m_layout);
        m_writer->setTitle(ToQ(docName));
        m_writer->setCreator(ToQ(docName));
        return true;
    }
    QPaintDevice* Device() override { return m_writer.get(); }
    bool NewPage() override { return m_writer->newPage(); }
    void Discard() override
    {
        if (m_work.IsEmpty())
            return;
        // Deleted while the lock is still held, so that no other job can take the work file in
        // between. The writer stays, because the painter may still be active on it and ends
        // afterwards.
        DeleteFile(m_work);
        m_file.Abort();
        m_work.Empty();
    }
    // The whole document goes to the work file, to the disk, and then takes its name; the lock is
    // let go only then.
    bool Deliver(CString& error) override
    {
        // The writer is gone before the buffer is read, so nothing can still be added to the
        // document.
        m_writer.reset();
        try {
            m_file.Write(m_pdf.data().constData(), static_cast<UINT>(m_pdf.data().size()));
            m_file.Flush();
            CFile::Rename(m_work, m_path);
            // The work name no longer exists after the rename, and a later Discard must not touch
            // it.
            m_work.Empty();
            m_file.Close();
            return true;
        } catch (CFileException* failure) {
            error = Told("The printout \"%1\" could not be written: %2.", *failure);
            failure->Delete();
            Discard();
            return false;
        }
    }

private:
    // Both values are filled in by one arg call, so a "%2" inside the path is not taken for a
    // placeholder. White space at the end of the cause would stand before the full stop.
    CString Told(const char* text, const CFileException& failure) const
    {
        CString cause = GetSystemErrorText(static_cast<DWORD>(failure.m_lOsError));
        cause.TrimRight();
        return FromQ(QString::fromUtf8(text).arg(ToQ(m_path), ToQ(cause)));
    }

    QString m_folder;
    QString m_pattern;
    QPageLayout m_layout;
    CString m_path;
    CString m_work;
    CFile m_file;
    // Declared before the writer that points at it, and therefore destroyed after it.
    QBuffer m_pdf;
    std::unique_ptr<QPdfWriter> m_writer;
};

class CupsTarget : public PrintTarget {
public:
    CupsTarget(const CString& queue, const DEVMODE& mode) : m_queue(ToQ(queue)), m_printer(QPrinter::HighResolution)
    {
        m_printer.setPrinterName(m_queue);
        m_printer.setFullPage(false);
        // Only size and orientation are taken over; the margins stay the printer's own, since
        // PageLayoutOf gives zero margins here.
        const QPageLayout layout = PageLayoutOf(mode);
        m_printer.setPageSize(layout.pageSize());
        m_printer.setPageOrientation(layout.orientation());
    }
    QPageLayout Layout() const override { return m_printer.pageLayout(); }
    int Resolution() const override { return m_printer.resolution(); }

    bool Open(const CString& docName, CString& error) override
    {
        // The queue is looked up again at the start of the job, as it can disappear after the
        // target was made.
        if (QPrinterInfo::printerInfo(m_queue).isNull() || !m_printer.isValid()) {
            error = FromQ(QStringLiteral("The printer \"%1\" is not available.").arg(m_queue));
            return false;
        }
        m_printer.setDocName(ToQ(docName));
        return true;
    }
    QPaintDevice* Device() override { return &m_printer; }
    bool NewPage() override { return m_printer.newPage(); }
    void Discard() override { m_printer.abort(); }
    bool Deliver(CString& error) override
    {
        // The painter's end has already handed the job over, so only the printer's state is left
        // to check.
        if (m_printer.printerState() != QPrinter::Error)
            return true;
        error = FromQ(QStringLiteral("The printer \"%1\" refused the print job.").arg(m_queue));
        return false;
    }

private:
    QString m_queue;
    QPrinter m_printer;
};
}  // namespace

std::unique_ptr<PrintTarget> MakePdfTarget(const CString& folder, const CString& pattern, const DEVMODE& mode)
{
    return std::make_unique<PdfTarget>(folder, pattern, mode);
}

std::unique_ptr<PrintTarget> MakeCupsTarget(const CString& queue, const DEVMODE& mode)
{
    return std::make_unique<CupsTarget>(queue, mode);
}

QPageLayout PageLayoutOf(const DEVMODE& mode, double marginMm)
{
    const PaperInfo& paper = PaperOf(mode.dmPaperSize);
    // FuzzyMatch resolves a size close to a standard one, such as 210 by 297 mm, to that standard;
    // other sizes stay custom. An unknown paper code gives the paper that PaperOf falls back to.
    const QPageSize size(QSizeF(paper.widthMm, paper.heightMm), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, mode.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
}

std::map<int, int> PrinterCaps(const DEVMODE& mode, int dpi) { return PageCaps(PageLayoutOf(mode), dpi); }

std::map<int, int> PageCaps(const QPageLayout& layout, int dpi)
{
    // Pixel sizes come from the resolution, millimetre sizes from the layout itself. Letter
    // upright without margins at 600 dpi gives 5100 by 6600 pixels, and its 215.9 by 279.4 mm are
    // rounded to 216 by 279. The physical offsets are the left and top margins in pixels.
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    const QRectF paintMm = layout.paintRect(QPageLayout::Millimeter);
    const auto round = [](double v) { return static_cast<int>(std::lround(v)); };
    return {{HORZRES, paint.width()},
            {VERTRES, paint.height()},
            {HORZSIZE, round(paintMm.width())},
            {VERTSIZE, round(paintMm.height())},
            {LOGPIXELSX, dpi},
            {LOGPIXELSY, dpi},
            {PHYSICALWIDTH, full.width()},
            {PHYSICALHEIGHT, full.height()},
            {PHYSICALOFFSETX, paint.left()},
            {PHYSICALOFFSETY, paint.top()},
            {PLANES, 1},
            {BITSPIXEL, 24}};
}

}  // namespace tav::gdi
