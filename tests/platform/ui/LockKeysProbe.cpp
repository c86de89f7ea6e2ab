// Prints the state the program sees of Caps Lock, Num Lock and Scroll Lock ("1" on, "0" off), on the
// display the toolkit opens (QT_QPA_PLATFORM, DISPLAY).
#include <QApplication>
#include <cstdio>

#include "platform/ui/Afxwin.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::printf("%d%d%d\n", GetKeyState(VK_CAPITAL) & 1, GetKeyState(VK_NUMLOCK) & 1, GetKeyState(VK_SCROLL) & 1);
    return 0;
}
