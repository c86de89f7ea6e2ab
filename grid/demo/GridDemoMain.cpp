// The grid demo program (not one of the system's programs): the grid on a large memory sheet.
#include "grid/demo/GridDemoApp.h"

CGridDemoApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
