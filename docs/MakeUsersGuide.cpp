// Build tool: typesets the user guide's Markdown source into the PDF that ships in share/.
//   make_users_guide <source.md> <output.pdf> <pictures folder>
// Each chapter ("## N. Title") starts a page; the line "[contents]" becomes the list of chapters with
// their pages; a picture ![text](name.png) is read from the pictures folder (made by the build from the
// programs' real windows) and printed at its screen size, smaller only when it is wider than the page
// or taller than a share of it. A picture that is missing fails the build.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QAbstractTextDocumentLayout>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr double kScreenDpi = 96.0;
constexpr int kFooterPoints = 24;
constexpr double kMaxPictureShare = 0.45;  // of the page's height: a picture leaves room for its text

struct Chapter {
    QString title;
    int page = 0;
};

QString ReadFile(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// A picture of the folder; "name.png#x,y,w,h" is the part of it at that rectangle (in pixels), to
// show a window's corner that matters. A null image when it cannot be read.
QImage Picture(const QString& folder, const QString& name)
{
    const QStringList parts = name.split('#');
    const QImage image(folder + "/" + QFileInfo(parts[0]).fileName());
    if (parts.size() < 2 || image.isNull())
        return image;
    const QStringList crop = parts[1].split(',');
    if (crop.size() != 4)
        return {};
    const QRect rect(crop[0].toInt(), crop[1].toInt(), crop[2].toInt(), crop[3].toInt());
    return image.rect().contains(rect) ? image.copy(rect) : QImage();
}

// Loads every picture the text names and sizes it for the page (in screen pixels, which the layout
// scales to the printer); false when one cannot be read.
bool PlacePictures(QTextDocument& document, const QString& folder, double textWidth, double maxHeight)
{
    bool ok = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QString name = format.name();
            const QImage image = Picture(folder, name);
            if (image.isNull()) {
                std::fprintf(stderr, "make_users_guide: the picture %s is missing in %s\n", qPrintable(name),
                             qPrintable(folder));
                ok = false;
                continue;
            }
            document.addResource(QTextDocument::ImageResource, QUrl(name), image);
            const double width = std::min({static_cast<double>(image.width()), textWidth,
                                           maxHeight * image.width() / image.height()});
            format.setWidth(width);
            format.setHeight(image.height() * width / image.width());
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    return ok;
}

// Every chapter heading starts a new page.
std::vector<QTextBlock> ChapterHeadings(QTextDocument& document)
{
    std::vector<QTextBlock> headings;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() != 2)
            continue;
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.setBlockFormat(format);
        headings.push_back(block);
    }
    return headings;
}

QString ContentsMarkdown(const std::vector<Chapter>& chapters)
{
    QString text;
    for (const Chapter& chapter : chapters)
        text += QString("| %1 | %2 |\n").arg(chapter.title).arg(chapter.page > 0 ? QString::number(chapter.page) : "");
    return "| Chapter | Page |\n|---|---|\n" + text;
}

struct Typeset {
    QTextDocument document;
    std::vector<Chapter> chapters;
};

bool Layout(Typeset& out, const QString& source, const std::vector<Chapter>& contents, QPdfWriter& pdf,
            const QString& pictures, const QSizeF& page)
{
    QString text = source;
    text.replace("[contents]", ContentsMarkdown(contents));
    QTextDocument& document = out.document;
    document.documentLayout()->setPaintDevice(&pdf);
    document.setDefaultFont(QFont("Liberation Sans", 10));
    document.setDefaultStyleSheet("h1 { font-size: 22pt; } h2 { font-size: 16pt; } h3 { font-size: 12pt; }");
    document.setMarkdown(text);
    // Pictures and page breaks first: the page size then lays the whole text out with them.
    const double screenPerDevice = kScreenDpi / pdf.resolution();
    if (!PlacePictures(document, pictures, (page.width() - 2 * document.documentMargin()) * screenPerDevice,
                       kMaxPictureShare * page.height() * screenPerDevice))
        return false;
    const std::vector<QTextBlock> headings = ChapterHeadings(document);
    document.setPageSize(page);
    out.chapters.clear();
    for (const QTextBlock& heading : headings) {
        const double top = document.documentLayout()->blockBoundingRect(heading).top();
        out.chapters.push_back({heading.text(), static_cast<int>(top / page.height()) + 1});
    }
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_users_guide <source.md> <output.pdf> <pictures folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString source = ReadFile(argv[1]);
    if (source.isEmpty())
        return 1;
    const QString pictures = QString::fromLocal8Bit(argv[3]);
    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setTitle("Tavolen 3 User's Guide");
    pdf.setCreator("Tavolen");
    pdf.setResolution(600);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 16, 18, 14),
                                  QPageLayout::Millimeter));
    const double footer = kFooterPoints * pdf.resolution() / 72.0;
    const QSizeF page(pdf.width(), pdf.height() - footer);

    // The contents name the pages the chapters land on; the contents' own length can move them, so
    // lay out until the pages hold still.
    std::unique_ptr<Typeset> typeset;
    std::vector<Chapter> contents;
    for (int pass = 0; pass < 4; ++pass) {
        typeset = std::make_unique<Typeset>();
        if (!Layout(*typeset, source, contents, pdf, pictures, page))
            return 1;
        bool same = typeset->chapters.size() == contents.size();
        for (size_t i = 0; same && i < contents.size(); ++i)
            same = contents[i].page == typeset->chapters[i].page;
        if (same)
            break;
        contents = typeset->chapters;
    }

    QTextDocument& document = typeset->document;
    QPainter painter(&pdf);
    const QFont footerFont("Liberation Sans", 8);
    const int pages = document.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            pdf.newPage();
        painter.save();
        painter.translate(0, -i * page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, i * page.height(), page.width(), page.height());
        painter.setClipRect(context.clip);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        painter.setFont(QFont(footerFont, &pdf));
        painter.drawText(QRectF(0, page.height(), page.width(), footer), Qt::AlignRight | Qt::AlignBottom,
                         QString("Tavolen 3 User's Guide   page %1 of %2").arg(i + 1).arg(pages));
    }
    return painter.end() ? 0 : 1;
}
