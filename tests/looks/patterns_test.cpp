// Window backgrounds: plain colours, the 8 by 8 patterns of "Patterns_BMP" and the desktop's
// own background, as they are drawn, who owns the brushes, and the reference screens of the
// drive window and of a folder window with each background.
#include "tests/windows/folder_fixture.h"

#include "testing/screenshot.h"

using namespace folder_test;

namespace {

uint32_t rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

class Patterns : public FolderTest {
protected:
    // The empty folder c:\e (only ".."), its window at a fixed place and size.
    HWND empty_folder()
    {
        dir("e");
        HWND e = open(open_c(), "e");
        MoveWindow(e, 200, 120, 300, 250, TRUE);
        EXPECT_TRUE(pump());
        return e;
    }
    void install(HWND hWnd, short pattern)
    {
        SetWindowPattern(PATTERN_INSTALL, hWnd, pattern);
        EXPECT_TRUE(pump()) << desk->failure();
    }
    // Pixels of the pattern colour in every 8 by 8 square of a stretch of the client area
    // below the icons; the tiling makes the count the same wherever a square starts.
    std::vector<int> pattern_counts(HWND hWnd, uint32_t colour)
    {
        std::vector<int> counts;
        for (int oy = 0; oy < 8; oy += 3)
            for (int ox = 0; ox < 8; ox += 3) {
                POINT at = screen(hWnd, 20 + ox, 90 + oy);
                int n = 0;
                for (int y = 0; y < 8; y++)
                    for (int x = 0; x < 8; x++)
                        n += desk->pixel(at.x + x, at.y + y) == colour;
                counts.push_back(n);
            }
        return counts;
    }
};

} // namespace

TEST_F(Patterns, PlainPatternedAndOutOfRange)
{
    HWND e = empty_folder();
    struct {
        short pattern;
        int pattern_pixels;   // of 64 in every 8 by 8 square
        const char* context;
    } cases[] = {
        { 0, 0, "no pattern" },
        { 21, 0, "above 20" },
        { -1, 0, "below 1" },
        { 1, 8, "Horizontal: one line" },
        { 17, 48, "Checkers: two solid quarters and two half-filled" },
        { 20, 32, "Bars" },
    };
    for (const auto& c : cases) {
        install(e, c.pattern);
        for (int n : pattern_counts(e, rgb(PatternClr)))
            EXPECT_EQ(n, c.pattern_pixels) << c.context;
        int others = 0;
        for (int n : pattern_counts(e, rgb(TextBackClr)))
            others += n;
        EXPECT_EQ(others, 9 * (64 - c.pattern_pixels)) << c.context << ": the rest is the window colour";
    }

    // Tile 1 draws its line in one row of every eight, across the whole width.
    install(e, 1);
    POINT at = screen(e, 20, 90);
    int line = -1;
    for (int y = 0; y < 8; y++)
        if (desk->pixel(at.x, at.y + y) == rgb(PatternClr))
            line = y;
    ASSERT_GE(line, 0);
    for (int x = 0; x < 100; x++) {
        EXPECT_EQ(desk->pixel(at.x + x, at.y + line), rgb(PatternClr)) << x;
        EXPECT_EQ(desk->pixel(at.x + x, at.y + line + 8), rgb(PatternClr)) << x;
        EXPECT_EQ(desk->pixel(at.x + x, at.y + line + 1), rgb(TextBackClr)) << x;
    }

    // With the pattern colour equal to the window colour every pattern looks plain.
    PatternClr = TextBackClr;
    install(e, 17);
    for (int n : pattern_counts(e, rgb(TextBackClr)))
        EXPECT_EQ(n, 64);
}

TEST_F(Patterns, BrushesTheProgramMadeAreReplacedAndTheDesktopsNever)
{
    HWND e = empty_folder();
    install(e, 3);
    HBRUSH first = (HBRUSH)GetClassWord(e, GCW_HBRBACKGROUND);
    install(e, 4);
    HBRUSH second = (HBRUSH)GetClassWord(e, GCW_HBRBACKGROUND);
    EXPECT_NE(first, second);
    LOGBRUSH info;
    EXPECT_EQ(GetObject(first, sizeof info, &info), 0) << "the first brush was deleted";
    EXPECT_NE(GetObject(second, sizeof info, &info), 0);

    // The desktop's own background: its brush is shared, and replacing it deletes nothing.
    UseDPattern = 1;
    HBRUSH desktop = (HBRUSH)GetClassWord(GetDesktopWindow(), GCW_HBRBACKGROUND);
    install(e, 5);
    EXPECT_EQ((HBRUSH)GetClassWord(e, GCW_HBRBACKGROUND), desktop);
    EXPECT_EQ(GetObject(second, sizeof info, &info), 0);
    UseDPattern = 0;
    install(e, 0);
    EXPECT_NE(GetObject(desktop, sizeof info, &info), 0) << "the desktop's brush lives on";
    EXPECT_NE((HBRUSH)GetClassWord(e, GCW_HBRBACKGROUND), desktop);

    // The preview paints once: white for the desktop's background, else the window colour.
    UseDPattern = 1;
    SetWindowPattern(PATTERN_PAINT, e, 9);
    POINT at = screen(e, 30, 100);
    EXPECT_EQ(desk->pixel(at.x, at.y), 0xFFFFFFu);
    UseDPattern = 0;
    SetWindowPattern(PATTERN_PAINT, e, 0);
    EXPECT_EQ(desk->pixel(at.x, at.y), rgb(TextBackClr));
}

namespace {

class Screens : public Patterns {
protected:
    // Without the status bar: its texts (free space, today's dates) change from run to run.
    std::string profile_text() override { return profile_.empty() ? "[options]\nStatusBar=no\n" : profile_ + "StatusBar=no\n"; }
    void SetUp() override {}   // each test writes its profile first
    void start(const std::string& profile)
    {
        profile_ = profile;
        Patterns::SetUp();
    }
    // A folder of every kind of file, opened from c:.
    HWND folder()
    {
        for (const char* name : { "readme.txt", "setup.ini", "help.hlp", "tool.exe", "arial.ttf", "go.bat",
                                  "ding.wav", "tune.mid", "photo.bmp", "data.dat" })
            file(std::string("docs/") + name);
        dir("docs/letters");
        HWND c = open_c();
        return open(c, "docs");
    }
    std::string profile_;
};

} // namespace

TEST_F(Screens, DriveWindow)
{
    start("");
    fs::path extra = tree.root() / "extra";
    fs::create_directories(extra);
    using tolvar::dos::drive_kind;
    ASSERT_TRUE(tolvar::dos::add_drive('a', extra.string(), drive_kind::removable));
    ASSERT_TRUE(tolvar::dos::add_drive('e', extra.string(), drive_kind::cdrom));
    ASSERT_TRUE(tolvar::dos::add_drive('n', extra.string(), drive_kind::remote, "\\\\server\\share"));
    drive_window();
    EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "looks/reference/drive_window.png"));
}

TEST_F(Screens, FolderWindowPlain)
{
    start("");
    HWND docs = folder();
    with_record(docs, [](LPWindowMem lpWin) { SelectIcon(lpWin, 3, SEL_ONLY); });
    ASSERT_TRUE(pump());
    EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "looks/reference/folder_plain.png"));
}

TEST_F(Screens, FolderWindowPatterned)
{
    start("[options]\nPattern=5\nPatternColor=8421504\nWindowColor=12632256\n");
    folder();
    EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "looks/reference/folder_pattern.png"));
}

TEST_F(Screens, FolderWindowWithTheDesktopBackground)
{
    tree.write_windows_file("win.ini", "[Desktop]\nPattern=136 84 34 69 136 21 34 81\n");
    start("[options]\nDesktopPattern=yes\nPattern=5\n");
    folder();
    EXPECT_TRUE(tolvar::testing::matches_reference(desk->screen(), "looks/reference/folder_desktop.png"));
}

// A file the test tree writes stands for another program's change: the very next read sees it,
// however soon after the profile service last looked at the file. (The desktop's pattern was at
// times read from the starter win.ini the service still trusted, and the desktop came up plain
// grey.)
TEST(TreeFiles, AChangeIsSeenByTheNextRead)
{
    tolvar::testing::host_tree tree;
    ASSERT_TRUE(tree.ready()) << tree.error();
    for (int round = 0; round < 20; ++round) {
        std::string name = "look" + std::to_string(round) + ".ini";
        char value[64] = "";
        GetPrivateProfileString("Desktop", "Pattern", "(none)", value, sizeof value, name.c_str());
        ASSERT_STREQ(value, "(none)");
        tree.write_windows_file(name, "[Desktop]\r\nPattern=127 65 65 65 65 65 127 0\r\n");
        GetPrivateProfileString("Desktop", "Pattern", "(none)", value, sizeof value, name.c_str());
        ASSERT_STREQ(value, "127 65 65 65 65 65 127 0") << name;
    }
}
