// The anchor of the start-up benchmark: a Qt Widgets program that shows an empty main window and
// ends once the window has been painted; with the argument "maximized" the window fills the screen,
// as Tavolen3's main window does. With "dialog" it shows the maximised window, then, once it has
// been painted, a modal dialog with a list, two buttons and a label, and ends as Tavolen3 ends under
// a script that expects no dialog: at once, status 3, without tearing anything down.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <cstring>
#include <unistd.h>

namespace {
class PaintedOnce : public QObject {
public:
    explicit PaintedOnce(bool thenDialog) : m_bThenDialog(thenDialog) {}
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_bDone) {
            m_bDone = true;
            if (m_bThenDialog)
                QTimer::singleShot(0, [] { ShowDialog(); });
            else
                QCoreApplication::quit();
        }
        return QObject::eventFilter(object, event);
    }

private:
    static void ShowDialog()
    {
        QDialog dialog;
        dialog.setWindowTitle("Select");
        auto* label = new QLabel("Choose one:", &dialog);
        label->setGeometry(10, 10, 200, 20);
        auto* list = new QListWidget(&dialog);
        list->setGeometry(10, 35, 200, 120);
        for (const char* entry : {"First", "Second", "Third", "Fourth"}) list->addItem(entry);
        (new QPushButton("Next", &dialog))->setGeometry(220, 35, 80, 26);
        (new QPushButton("Exit", &dialog))->setGeometry(220, 70, 80, 26);
        dialog.resize(310, 165);
        class EndWhenShown : public QObject {
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Show) _exit(3);
                return false;
            }
        } end;
        dialog.installEventFilter(&end);
        dialog.exec();
    }

    bool m_bThenDialog;
    bool m_bDone = false;
};
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    const bool dialog = argc > 1 && std::strcmp(argv[1], "dialog") == 0;
    PaintedOnce filter(dialog);
    window.installEventFilter(&filter);
    if (dialog || (argc > 1 && std::strcmp(argv[1], "maximized") == 0))
        window.showMaximized();
    else
        window.show();
    return app.exec();
}
