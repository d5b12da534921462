// The file-operation dialogs of a folder window that reaches past the desktop's right edge come
// up wholly on the desktop, opened from the window's pop-up menu, so that all their controls
// can be reached.
#include "dialog_fixture.h"

using namespace fileops_test;

namespace {

class Placement : public DialogTest {};

} // namespace

TEST_F(Placement, DialogsOfAWindowAtTheRightEdgeStayOnTheDesktop)
{
    file("edge/one.txt", 2);
    HWND w = folder("edge");
    MoveWindow(w, 450, 200, 330, 250, TRUE);   // 140 pixels beyond the right edge
    ASSERT_TRUE(desk->advance(1000));
    struct dialog_case {
        const char* item;
        const char* caption;
    };
    for (const dialog_case& c : { dialog_case{ "Create Directory...", "Create Directory" },
                                  dialog_case{ "Rename...", "Rename File" }, dialog_case{ "Copy...", "Copy_Dlg" },
                                  dialog_case{ "Move...", "Copy_Dlg" }, dialog_case{ "Attributes...", "Attributes" } }) {
        SCOPED_TRACE(c.item);
        POINT at = on_icon(w, index_of(w, "one.txt"));
        desk->click(at.x, at.y);
        ASSERT_TRUE(pump());
        RECT placed{};
        answers->menu(c.item);
        answers->dialog(c.caption, [&](HWND dlg) {
            GetWindowRect(dlg, &placed);
            press_button(dlg, IDCANCEL);
        });
        desk->press(mouse_button::right, at.x, at.y);
        desk->release(mouse_button::right, at.x, at.y);
        ASSERT_TRUE(pump()) << desk->failure();
        ASSERT_GT(placed.right, placed.left) << "the dialog came up";
        EXPECT_GE(placed.left, 0);
        EXPECT_LE(placed.right, 640);
        EXPECT_LE(placed.bottom, 480);
        // Still over the window as far as the desktop allows: against the right edge.
        EXPECT_EQ(placed.right, 640);
        ASSERT_TRUE(desk->advance(1000));
    }
}
