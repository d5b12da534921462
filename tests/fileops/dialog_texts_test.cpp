// Every static text of the program's dialogs fits its field in the dialog's bold font: a text
// that wraps inside a one-line field loses its second line. The texts the dialogs write at run
// time are tried at their longest (a 20-digit total, a 20-digit size, the widest 8.3 name).
#include "dialog_fixture.h"

#include <strings.h>

using namespace fileops_test;

namespace {

BOOL CALLBACK plain_dialog(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

class DialogTexts : public DialogTest {
protected:
    // How a static control's text would be cut: empty when it fits, else what is lost.
    static std::string cut(HWND control, const std::string& text)
    {
        RECT client;
        GetClientRect(control, &client);
        HDC dc = GetDC(control);
        HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(control, WM_GETFONT, 0, 0)));
        RECT need{ 0, 0, client.right, 0 };
        UINT prefix = (GetWindowLong(control, GWL_STYLE) & SS_NOPREFIX) ? DT_NOPREFIX : 0;
        DrawText(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | prefix);
        int whole = LOWORD(GetTextExtent(dc, text.c_str(), static_cast<int>(text.size())));
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        if (need.bottom <= client.bottom && need.right <= client.right)
            return "";
        return "\"" + text + "\" needs " + std::to_string(need.right) + " by " + std::to_string(need.bottom) + " pixels in a field " +
               std::to_string(client.right) + " by " + std::to_string(client.bottom) + " (" +
               std::to_string(whole) + " pixels on one line)";
    }
    // Opens a dialog template with a procedure of its own, and checks its static texts and
    // the longest texts given for some of its controls.
    void check(const char* name, const std::vector<std::pair<int, std::string>>& longest = {})
    {
        std::vector<std::string> faults;
        bool opened = false;
        answers->dialog(name, [&](HWND dlg) {
            opened = true;
            for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                char cls[32] = "", text[256] = "";
                GetClassName(c, cls, sizeof cls);
                GetWindowText(c, text, sizeof text);
                LONG type = GetWindowLong(c, GWL_STYLE) & 0x0F;
                if (strcasecmp(cls, "Static") || !text[0] || type > SS_RIGHT)
                    continue;
                std::string fault = cut(c, text);
                if (!fault.empty())
                    faults.push_back(fault);
            }
            for (const auto& [id, text] : longest) {
                HWND c = GetDlgItem(dlg, id);
                if (!c) {
                    faults.push_back("no control " + std::to_string(id));
                    continue;
                }
                std::string fault = cut(c, text);
                if (!fault.empty())
                    faults.push_back(fault);
            }
            EndDialog(dlg, IDCANCEL);
        });
        DialogBox(program_instance, name, TLWnd, plain_dialog);
        ASSERT_TRUE(opened) << name;
        EXPECT_TRUE(faults.empty()) << name << ": " << ::testing::PrintToString(faults);
    }
};

} // namespace

TEST_F(DialogTexts, EveryStaticTextFitsItsField)
{
    drive_window();
    const std::string most = "18446744073709551615";   // the largest 64-bit total
    check("AttributesM_Dlg", { { IDC_FILETEXT, "Total bytes selected: " + most } });
    check("Attributes_Dlg", { { IDC_FILETEXT, "Name: WWWWWWWW.WWW" },
                              { IDC_SIZETEXT, "Size: " + most + " bytes" },
                              { IDC_DATETEXT, "Date: 12/28/2107" },
                              { IDC_TIMETEXT, "Time: 12:58:58 AM" } });
    for (const char* name : { "Rename_Dlg", "Create_Dir", "Copy_Dlg", "Replace_Dlg", "DeskFile_Options",
                              "SelectIcon_Dlg", "TolvarOptions_Dlg", "About_Dlg", "AboutSF_Dlg" })
        check(name);
}
