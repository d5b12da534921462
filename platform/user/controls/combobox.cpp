#include "user/controls/controls.h"
namespace tolvar::user::controls {
LRESULT CALLBACK combobox_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProc(h, msg, wParam, lParam); }
}
namespace tolvar::user::controls {
LRESULT CALLBACK listbox_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProc(h, msg, wParam, lParam); }
}
