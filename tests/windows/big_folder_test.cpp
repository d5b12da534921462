// Reading folders: a mixed folder gets the icons, kinds and order a lookup of every path from
// scratch gives, and while a large folder is read the desktop goes on painting other windows,
// with input held back until the read is over.
#include "folder_fixture.h"

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

#include "dos/listed_entry.h"
#include "resources/ids.h"

using namespace folder_test;

namespace {

fs::path picture(const char* name) { return fs::path(TOLVAR_PICTURE_DIR) / name; }

// What an item shows: one of the shared images by name, or "own" for an image of its own.
std::string image_name(HICON image)
{
    const struct { HICON* image; const char* name; } shared[] = {
        { &DIR_Img, "dir" }, { &PAR_Img, "parent" }, { &EXE_Img, "exe" }, { &TXT_Img, "txt" },
        { &HLP_Img, "hlp" }, { &FNT_Img, "font" }, { &Batch_Img, "batch" }, { &WAV_Img, "wav" },
        { &MID_Img, "midi" }, { &GRF_Img, "picture" }, { &GEN_Img, "generic" }, { &DSK_Img, "disk" },
    };
    for (const auto& s : shared)
        if (image == *s.image)
            return s.name;
    return image > 1 && !SharedImage(image) ? "own" : "?";
}

} // namespace

class BigFolder : public FolderTest {};

TEST_F(BigFolder, MixedFolderGetsTheIconsKindsAndOrderOfFreshLookups)
{
    dir("m/sub");
    dir("m/Long Folder Name");
    file("m/readme.txt");
    file("m/A Long Document.txt", 300);
    file("m/MixedCase.Doc", 20);
    file("m/UPPER.TXT", 2000);
    file("m/win.ini");
    file("m/tool.exe", 40);        // no program at all
    file("m/tune.mid");
    file("m/start.bat");
    file("m/Font File.fon", 30);
    fs::copy_file(picture("app.ico"), tree.drive_c() / "m/own.ico");
    fs::copy_file(picture("hd.ico"), tree.drive_c() / "m/Long Icon Name.ico");
    fs::create_directory_symlink(tree.drive_c() / "m/sub", tree.drive_c() / "m/dirlink");
    fs::create_symlink(tree.drive_c() / "m/own.ico", tree.drive_c() / "m/iconlink.ico");
    ASSERT_EQ(::mkfifo((tree.drive_c() / "m/pipe").c_str(), 0600), 0);   // a system file: not listed

    open_c();
    HWND hWnd = open(FindTLWindow("c:"), "m");
    ASSERT_NE(hWnd, 0u);
    const std::string order = names(hWnd);
    const LONG count = record(hWnd).IconCount;
    ASSERT_EQ(count, 16);

    // Each item against GetIconImage on its path with nothing remembered from the listing.
    std::vector<std::string> shown;
    for (LONG n = 0; n < count; ++n) {
        IconRecord item = icon(hWnd, n);
        tolvar::dos::forget_listed_entry();
        IconRecord fresh{};
        char path[160];
        std::strcpy(path, item.Path);
        std::strcat(path, item.Name);
        HICON image = GetIconImage(program_instance, &fresh, path, 0);
        EXPECT_EQ(image_name(item.hIcon), image_name(image)) << path;
        EXPECT_EQ(item.Kind, fresh.Kind) << item.Name;
        if (image > 1 && !SharedImage(image))
            DestroyIcon(image);
        shown.push_back(std::string(item.Name) + "=" + image_name(item.hIcon) + "/" + std::to_string(item.Kind));
    }
    // And what that is: directories, programs, own icons and the pictures of each kind.
    for (const char* expected : { "..=parent/", "dirlink=dir/", "sub=dir/", "own.ico=own/", "iconlink.ico=own/",
                                  "tool.exe=exe/", "readme.txt=txt/", "upper.txt=txt/", "start.bat=batch/",
                                  "tune.mid=midi/", "win.ini=txt/" }) {
        std::string prefix = expected;
        bool found = std::any_of(shown.begin(), shown.end(),
                                 [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
        EXPECT_TRUE(found) << expected << " in\n" << ::testing::PrintToString(shown);
    }
    // The same order when the folder is read again with everything remembered.
    SendMessage(hWnd, WM_COMMAND, CMD_UPDATE, 0);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_EQ(names(hWnd), order);
}

namespace {

// A window of another class over the desktop: counts its paints and clicks, and at each paint
// notes how many items the folder window being read has so far.
struct witness {
    static inline int paints = 0, clicks = 0;
    static inline HWND folder = 0;
    static inline std::vector<LONG> items_at_paint;

    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_LBUTTONDOWN)
            ++clicks;
        if (msg != WM_PAINT)
            return DefWindowProc(hwnd, msg, wParam, lParam);
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        ++paints;
        if (LPWindowMem lpWin = LockWindow(folder)) {
            items_at_paint.push_back(lpWin->IconCount);
            UnlockWindow(folder);
        }
        return 0;
    }
};

// The folder window's own procedure, with its paints and erases counted.
struct counted_folder {
    static inline WNDPROCFN original = nullptr;
    static inline int paints = 0, erases = 0, frames = 0;

    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        paints += msg == WM_PAINT;
        erases += msg == WM_ERASEBKGND;
        frames += msg == WM_NCPAINT;
        return CallWindowProc(original, hwnd, msg, wParam, lParam);
    }
};

} // namespace

TEST_F(BigFolder, OtherWindowsArePaintedWhileALargeFolderIsRead)
{
    dir("big");
    for (int i = 0; i < 5000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "big/f%05d.txt", i);
        file(name);
    }
    open_c();
    HWND hWnd = open(FindTLWindow("c:"), "big");
    ASSERT_NE(hWnd, 0u);
    ASSERT_EQ(record(hWnd).IconCount, 5001);

    WNDCLASS wc{};
    wc.lpfnWndProc = witness::proc;
    wc.hInstance = program_instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "Witness";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND other = CreateWindow("Witness", "other", WS_POPUP | WS_VISIBLE, 10, 10, 80, 60, 0, 0, program_instance, nullptr);
    ASSERT_NE(other, 0u);
    ASSERT_TRUE(pump()) << desk->failure();
    witness::folder = hWnd;
    witness::paints = witness::clicks = 0;
    witness::items_at_paint.clear();
    counted_folder::original = reinterpret_cast<WNDPROCFN>(
        SetWindowLong(hWnd, GWL_WNDPROC, reinterpret_cast<LPARAM>(&counted_folder::proc)));
    ASSERT_NE(counted_folder::original, nullptr);

    // A click waits in the queue, the other window needs painting, and the folder is read again.
    desk->click(30, 30);
    InvalidateRect(other, nullptr, TRUE);
    InvalidateRect(hWnd, nullptr, TRUE);
    RedrawWindow(hWnd, nullptr, 0, RDW_FRAME | RDW_INVALIDATE);
    counted_folder::paints = counted_folder::erases = counted_folder::frames = 0;
    SendMessage(hWnd, WM_COMMAND, CMD_UPDATE, 0);
    const int folder_paints = counted_folder::paints;

    ASSERT_GE(witness::paints, 1) << "nothing was painted during the read";
    EXPECT_LT(witness::items_at_paint.front(), 5001) << "painted only after the read";
    // The window being read: its frame and background, its own painting only after the read.
    EXPECT_EQ(folder_paints, 0);
    EXPECT_GE(counted_folder::erases, 1);
    EXPECT_GE(counted_folder::frames, 1);
    EXPECT_EQ(witness::clicks, 0) << "input was delivered during the read";
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_EQ(witness::clicks, 1);
    EXPECT_EQ(record(hWnd).IconCount, 5001);
    EXPECT_GE(counted_folder::paints, 1);
    DestroyWindow(other);
}
