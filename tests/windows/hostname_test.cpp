// The host name's quick label: resting on an icon whose host name is not its 8.3 name shows the
// host name beside the pointer after a second of program time, in black on yellow; the label
// goes when the pointer moves on or a key is pressed; names that are their own 8.3 name (in
// any case) show none.
#include "folder_fixture.h"

#include "dos_runtime.h"
#include "resources/ids.h"

using namespace folder_test;

namespace {

class HostName : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        file("h/Quarterly Report 2024.txt");
        file("h/README.TXT");
        file("h/plain.txt");
        h = open(open_c(), "h");
        ASSERT_NE(h, 0u);
        long_name = -1;
        for (LONG n = 0; n < record(h).IconCount; n++)
            if (icon(h, n).Name[2] == '~')
                long_name = n;
        ASSERT_GE(long_name, 0) << names(h);
    }

    HWND label() { return FindWindow("Host Name Label", nullptr); }
    std::string label_text()
    {
        char text[300] = "";
        GetWindowText(label(), text, sizeof(text));
        return text;
    }
    void rest_on(LONG n, int dx = 0)
    {
        POINT at = on_icon(h, n);
        desk->move(at.x + dx, at.y);
        ASSERT_TRUE(pump()) << desk->failure();
    }

    HWND h = 0;
    LONG long_name = -1;
};

} // namespace

TEST_F(HostName, RestingASecondShowsTheHostNameAndMovingOnRemovesIt)
{
    rest_on(long_name);
    ASSERT_TRUE(desk->advance(900));
    EXPECT_EQ(label(), 0u) << "not before the second";
    rest_on(long_name, 3);   // a move within the icon keeps the count going
    ASSERT_TRUE(desk->advance(150));
    ASSERT_NE(label(), 0u);
    EXPECT_TRUE(IsWindowVisible(label()));
    EXPECT_EQ(label_text(), "Quarterly Report 2024.txt");
    EXPECT_EQ(GetActiveWindow(), h) << "the label takes no activation";

    // The look: as wide and high as the text in ANSI_VAR_FONT, yellow, the text black at the
    // top left, 15 pixels right of the pointer.
    RECT place;
    GetWindowRect(label(), &place);
    HDC dc = GetDC(0);
    SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    DWORD extent = GetTextExtent(dc, "Quarterly Report 2024.txt", 25);
    // The label's yellow as the display shows it (the nearest of 16 colours on a VGA display).
    COLORREF shown = GetNearestColor(dc, RGB(255, 255, 92));
    ReleaseDC(0, dc);
    uint32_t label_yellow = (uint32_t(GetRValue(shown)) << 16) | (uint32_t(GetGValue(shown)) << 8) | GetBValue(shown);
    EXPECT_EQ(place.right - place.left, LOWORD(extent));
    EXPECT_EQ(place.bottom - place.top, HIWORD(extent));
    POINT at = on_icon(h, long_name);
    EXPECT_EQ(place.left, at.x + 3 + 15);
    EXPECT_EQ(place.top, at.y);
    int yellow = 0, black = 0;
    for (int y = place.top; y < place.bottom; y++)
        for (int x = place.left; x < place.right; x++) {
            uint32_t p = desk->pixel(x, y);
            yellow += p == label_yellow;
            black += p == 0x000000;
        }
    EXPECT_GT(yellow, black);
    EXPECT_GT(black, 20) << "the text is drawn";
    EXPECT_EQ(desk->pixel(place.right - 1, place.bottom - 1), label_yellow);

    // Moving on to another icon removes it, and that icon's own name shows nothing.
    rest_on(index_of(h, "plain.txt"));
    EXPECT_EQ(label(), 0u);
    ASSERT_TRUE(desk->advance(1500));
    EXPECT_EQ(label(), 0u) << "plain.txt is its own 8.3 name";
    rest_on(index_of(h, "readme.txt"));
    ASSERT_TRUE(desk->advance(1500));
    EXPECT_EQ(label(), 0u) << "README.TXT differs from readme.txt only in case";
    rest_on(index_of(h, ".."));
    ASSERT_TRUE(desk->advance(1500));
    EXPECT_EQ(label(), 0u) << "the parent entry has no name of its own";

    // Back on the long name, then a key removes it; leaving for the bare desktop does too.
    rest_on(long_name);
    ASSERT_TRUE(desk->advance(1100));
    ASSERT_NE(label(), 0u);
    desk->key(VK_RIGHT);
    ASSERT_TRUE(pump());
    EXPECT_EQ(label(), 0u);
    rest_on(long_name, 1);
    ASSERT_TRUE(desk->advance(1100));
    ASSERT_NE(label(), 0u);
    desk->move(635, 475);
    ASSERT_TRUE(desk->advance(300));
    EXPECT_EQ(label(), 0u) << "the pointer left the window";
}

TEST_F(HostName, ANameTheCodePageCannotShowIsLabelledWithItsAlias)
{
    file("j/\u4f1a\u8b70\u30e1\u30e2.txt");   // Japanese: no character of it in code page 1252
    SendMessage(h, WM_CLOSE, 0, 0);
    ASSERT_TRUE(pump());
    HWND c = open_c();
    SendMessage(c, WM_COMMAND, CMD_UPDATE, 0);   // c: read again: j is new
    ASSERT_TRUE(pump());
    HWND j = open(c, "j");
    ASSERT_NE(j, 0u);
    LONG n = -1;
    for (LONG i = 0; i < record(j).IconCount; i++)
        if (std::string(icon(j, i).Name) != "..")
            n = i;
    ASSERT_GE(n, 0);
    std::string alias = icon(j, n).Name;
    POINT at = on_icon(j, n);
    desk->move(at.x, at.y);
    ASSERT_TRUE(pump());
    ASSERT_TRUE(desk->advance(1100));
    ASSERT_NE(label(), 0u);
    EXPECT_EQ(label_text(), alias) << "never a row of question marks";
}
