// Message boxes: answers by key and by click, the owner kept from input, the layout of long
// and tabbed texts, the record and the trace line, a box nobody answers, and the look of
// each icon.
#include <fstream>
#include <sstream>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "host/trace.h"
#include "testing/answerers.h"
#include "testing/desktop.h"
#include "testing/screenshot.h"
#include "resources/system_images.h"

#include <algorithm>
#include <cstring>
#include <map>

using tolvar::testing::answerers;
using tolvar::testing::test_desktop;

namespace {

class MessageBoxes : public ::testing::Test {
protected:
    HWND box(const char* caption) { return FindWindow("#32770", caption); }
    test_desktop desktop;
};

TEST_F(MessageBoxes, AnswersByKey)
{
    struct row {
        const char* what;
        UINT style;
        std::vector<UINT> keys;
        int answer;
    } rows[] = {
        {"enter on OK", MB_OK, {VK_RETURN}, IDOK},
        {"escape without Cancel does nothing", MB_OK | MB_ICONEXCLAMATION, {VK_ESCAPE, VK_RETURN}, IDOK},
        {"escape with Cancel", MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
        {"enter on Yes", MB_YESNO | MB_ICONQUESTION, {VK_RETURN}, IDYES},
        {"N", MB_YESNO, {'N'}, IDNO},
        {"Y", MB_YESNOCANCEL, {'Y'}, IDYES},
        {"escape on Yes/No does nothing", MB_YESNO, {VK_ESCAPE, 'N'}, IDNO},
        {"escape on Yes/No/Cancel", MB_YESNOCANCEL, {VK_ESCAPE}, IDCANCEL},
        {"second button the default", MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
        {"tab moves the default frame", MB_OKCANCEL, {VK_TAB, VK_RETURN}, IDCANCEL},
        {"space on the focused button", MB_YESNO, {VK_RIGHT, VK_SPACE}, IDNO},
    };
    for (const row& r : rows) {
        desktop.when_waiting([&] {
            for (UINT k : r.keys)
                desktop.key(k);
        });
        EXPECT_EQ(MessageBox(0, "Question?", "Note", r.style), r.answer) << r.what;
        EXPECT_FALSE(box("Note")) << r.what;
    }
}

TEST_F(MessageBoxes, AnswersByClickAndOwnerTakesNoInput)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = 1;
    wc.lpszClassName = "Owner";
    RegisterClass(&wc);
    HWND owner = CreateWindow("Owner", "Tolvar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, 0, 0, 1, nullptr);
    ASSERT_TRUE(desktop.pump());
    desktop.when_waiting([&] {
        HWND b = box("Delete Directory");
        ASSERT_TRUE(b);
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_EQ(GetActiveWindow(), b);
        // A press on the owner is eaten; the click on No answers.
        desktop.click(30, 100);
        tolvar::testing::click_control(GetDlgItem(b, IDNO));
    });
    EXPECT_EQ(MessageBox(owner, "Do you still want to delete it?", "Delete Directory", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(MessageBoxes, CentredAndBrokenIntoLines)
{
    RECT short_box{}, long_box{}, tabbed_text{};
    desktop.when_waiting([&] {
        GetWindowRect(box("Error"), &short_box);
        desktop.key(VK_RETURN);
    });
    MessageBox(0, "Path too long!", "Error", MB_OK | MB_ICONEXCLAMATION);
    desktop.when_waiting([&] {
        GetWindowRect(box("Error"), &long_box);
        desktop.key(VK_RETURN);
    });
    std::string many(40, ' ');
    for (int i = 0; i < 40; ++i)
        many += "word ";
    MessageBox(0, many.c_str(), "Error", MB_OK);
    desktop.when_waiting([&] {
        GetWindowRect(GetDlgItem(box("Error"), -1), &tabbed_text);
        desktop.key(VK_RETURN);
    });
    MessageBox(0, "Error renaming file!  The destination volume must \t\t\t\t\t\t\t\t\t\t\tbe the same.", "Error",
               MB_OK | MB_ICONEXCLAMATION);

    EXPECT_NEAR((short_box.left + short_box.right) / 2, 320, 1);
    EXPECT_NEAR((short_box.top + short_box.bottom) / 2, 240, 1);
    // A long text keeps within the screen and takes several lines.
    EXPECT_LE(long_box.right - long_box.left, 640 * 3 / 4);
    EXPECT_GT(long_box.bottom - long_box.top, (short_box.bottom - short_box.top) + 32);
    // The eleven tabs are white space that pushes the end onto a second line.
    TEXTMETRIC tm;
    HDC dc = GetDC(0);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    GetTextMetrics(dc, &tm);
    ReleaseDC(0, dc);
    EXPECT_EQ(tabbed_text.bottom - tabbed_text.top, 2 * tm.tmHeight);
}

TEST_F(MessageBoxes, RecordTraceAndAnswerers)
{
    std::string path = ::testing::TempDir() + "box_trace.txt";
    ASSERT_TRUE(tolvar::host::open_trace(path));
    {
        answerers answers;
        answers.box("Warning", "OK to delete selected files/directories?", IDYES);
        answers.box("Error", "", IDOK, answerers::always);
        EXPECT_EQ(MessageBox(0, "OK to delete selected files/directories?", "Warning", MB_YESNO | MB_ICONEXCLAMATION), IDYES);
        EXPECT_EQ(MessageBox(0, "Invalid path!", "Error", MB_OK | MB_ICONEXCLAMATION), IDOK);
        EXPECT_EQ(MessageBox(0, "Path too long!", nullptr, MB_OK), IDOK);
        ASSERT_EQ(answers.boxes().size(), 3u);
        EXPECT_EQ(answers.boxes()[0].caption, "Warning");
        EXPECT_EQ(answers.boxes()[0].style, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
        EXPECT_EQ(answers.boxes()[0].answer, IDYES);
        EXPECT_EQ(answers.boxes()[2].caption, "Error");
    }
    tolvar::host::close_trace();
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_NE(all.str().find("box\tWarning\tOK to delete selected files/directories?\t52\tIDYES\n"), std::string::npos)
        << all.str();
    EXPECT_NE(all.str().find("box\tError\tInvalid path!\t48\tIDOK\n"), std::string::npos) << all.str();
}

void show_unanswered_box()
{
    try {
        MessageBox(0, "Could not execute help.", "Error", MB_OK);
        ADD_FAILURE() << "the box returned";
    } catch (const tolvar::testing::modal_unanswered&) {
    }
}

TEST_F(MessageBoxes, ABoxNobodyAnswersFailsAtOnce)
{
    answerers answers;
    EXPECT_NONFATAL_FAILURE(show_unanswered_box(), "\"Error\" with the text \"Could not execute help.\"");
    EXPECT_FALSE(box("Error"));
    EXPECT_TRUE(answers.boxes().empty());
}

TEST_F(MessageBoxes, LookOfEachIcon)
{
    struct row {
        UINT icon;
        const char* reference;
    } rows[] = {
        {MB_ICONEXCLAMATION, "dialogs/reference/box_exclamation.png"},
        {MB_ICONQUESTION, "dialogs/reference/box_question.png"},
        {MB_ICONINFORMATION, "dialogs/reference/box_information.png"},
        {MB_ICONSTOP, "dialogs/reference/box_stop.png"},
    };
    for (const row& r : rows) {
        desktop.when_waiting([&] {
            EXPECT_TRUE(tolvar::testing::matches_reference(desktop.screen(), r.reference));
            desktop.key(VK_ESCAPE);
        });
        MessageBox(0, "Are you sure you want to exit Windows?", "Exit Windows", r.icon | MB_YESNOCANCEL);
    }
}

// The message-box icons are 16-colour pictures: every letter of their art names one of the
// standard colours; the stop sign is mostly red with white letters, the exclamation mark
// stands on yellow.
TEST_F(MessageBoxes, IconsAreSixteenColourPictures)
{
    const uint32_t standard[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                   0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    struct {
        uint16_t id;
        const char* name;
        uint32_t main;   // the colour of most opaque pixels
        uint32_t also;   // another colour that must be there
    } rows[] = {
        {32513, "IDI_HAND", 0xFF0000, 0xFFFFFF},
        {32515, "IDI_EXCLAMATION", 0xFFFF00, 0x000000},
        {32514, "IDI_QUESTION", 0xFFFFFF, 0x0000FF},
        {32516, "IDI_ASTERISK", 0xFFFFFF, 0x0000FF},
    };
    for (const auto& r : rows) {
        const tolvar::resources::system_art* art = tolvar::resources::system_icon_art(r.id);
        ASSERT_TRUE(art) << r.name;
        int n = 0;
        for (; art->rows[n]; ++n) {
            ASSERT_EQ(std::strlen(art->rows[n]), 32u) << r.name << " row " << n;
            for (const char* c = art->rows[n]; *c; ++c)
                EXPECT_TRUE(std::strchr(".KRGONPTSDrgybmcW", *c)) << r.name << " row " << n << ": '" << *c << "'";
        }
        EXPECT_EQ(n, 32) << r.name;
        tolvar::resources::icon_image image = tolvar::resources::art_icon(*art);
        std::map<uint32_t, int> counts;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (!(image.and_mask[static_cast<size_t>(y) * 4 + x / 8] & (0x80 >> (x % 8))))
                    ++counts[image.colour[static_cast<size_t>(y) * 32 + x]];
        int most = 0;
        uint32_t main = 0;
        for (auto [colour, count] : counts) {
            EXPECT_NE(std::find(std::begin(standard), std::end(standard), colour), std::end(standard)) << r.name;
            if (count > most)
                most = count, main = colour;
        }
        EXPECT_EQ(main, r.main) << r.name;
        EXPECT_GT(counts[r.also], 10) << r.name;
    }
}

} // namespace
