#include "user/controls/controls.h"
namespace tolvar::user::controls {
LRESULT CALLBACK scrollbar_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProc(h, msg, wParam, lParam); }
}
