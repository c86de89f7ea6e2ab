// The anchor of the start-up benchmark: a Qt Widgets program that shows an empty main window and
// ends once the window has been painted; with the argument "maximized" the window fills the screen,
// as Tavolen3's main window does.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <cstring>

namespace {
class PaintedOnce : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) QCoreApplication::quit();
        return QObject::eventFilter(object, event);
    }
};
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    PaintedOnce filter;
    window.installEventFilter(&filter);
    if (argc > 1 && std::strcmp(argv[1], "maximized") == 0)
        window.showMaximized();
    else
        window.show();
    return app.exec();
}
