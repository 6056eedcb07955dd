// The entry point of a dialog program; its work is its application object's.
#include <afxwin.h>

int main() { return AfxWinMain(); }
