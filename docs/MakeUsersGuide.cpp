// Build tool: typesets the user guide's Markdown source into the PDF that ships in share/.
//   make_users_guide <source.md> <output.pdf>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_users_guide <source.md> <output.pdf>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setTitle("Tavolen 3 User's Guide");
    pdf.setCreator("Tavolen");
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                  QPageLayout::Millimeter));
    QTextDocument document;
    document.setDefaultFont(QFont("Liberation Sans", 11));
    document.setDefaultStyleSheet("h1 { font-size: 20pt; } h2 { font-size: 14pt; }");
    document.setMarkdown(QString::fromUtf8(source.readAll()));
    document.print(&pdf);
    return 0;
}
