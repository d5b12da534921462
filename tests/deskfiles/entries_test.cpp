// DeskFile entries: the written form and its round trip, reading by order and by tag, the
// existence test, and the buttons start-up makes from them.
#include "desk_fixture.h"

namespace deskfile_test {
namespace {

class DeskFileEntries : public DeskTest {};

std::string item(WORD n, const char* key)
{
    char out[256] = "sentinel";
    if (GetDFData(out, n, key) == -1)
        return "<-1>";
    return out;
}

TEST_F(DeskFileEntries, WrittenInOrderAndReadBackWhateverTheArgumentsHold)
{
    file("docs/edit.exe");
    // Arguments with blanks, with a tag of another item, with "]" and a tag after it.
    const char* cases[] = { "one two", "/X=5 /Y=7", "a] Icon=b", "" };
    int n = 0;
    for (const char* args : cases) {
        std::string key = "Edit" + std::to_string(n++);
        make(key, "edit.exe", "c:\\docs\\", args, 120, 40);
        SCOPED_TRACE(args);
        EXPECT_EQ(item(DFI_ARGS, key.c_str()), args);
        EXPECT_EQ(item(DFI_X, key.c_str()), "120");
        EXPECT_EQ(item(DFI_Y, key.c_str()), "40");
        EXPECT_EQ(item(DFI_NAME, key.c_str()), "edit.exe");
        EXPECT_EQ(item(DFI_PATH, key.c_str()), "c:\\docs\\");
        EXPECT_EQ(item(DFI_ICON, key.c_str()), "c:\\docs\\edit.exe");
        EXPECT_EQ(item(DFI_INUM, key.c_str()), "0");
        EXPECT_EQ(item(DFI_LOCK, key.c_str()), "OFF");
        EXPECT_EQ(item(DFI_CAP, key.c_str()), "OFF");
    }
    EXPECT_EQ(entry("Edit1"), "Name=edit.exe Path=c:\\docs\\ Args=[/X=5 /Y=7] Icon=c:\\docs\\edit.exe "
                              "INum=0 Lock=OFF Cap=OFF X=120 Y=40");
    EXPECT_EQ(box_count(), 0u);
}

TEST_F(DeskFileEntries, HandEditedEntriesAreReadByTag)
{
    write_profile("[deskfiles]\n"
                  "Moved=Y=7 X=5 Name=a.exe Path=c:\\ Args=[one two] Icon=c:\\a.exe INum=2 Lock=on Cap=ON\n"
                  "NoClose=Name=a.exe Path=c:\\ Args=[one Icon=c:\\a.exe INum=0 Lock=OFF Cap=OFF X=1 Y=2\n"
                  "NoX=Name=a.exe Path=c:\\ Args=[] Icon=c:\\a.exe INum=0 Lock=OFF Cap=ON\n"
                  "Empty=\n");
    EXPECT_EQ(item(DFI_X, "Moved"), "5");
    EXPECT_EQ(atoi(item(DFI_Y, "Moved").c_str()), 7) << "Y runs to the end, cut to its field";
    EXPECT_EQ(item(DFI_ARGS, "Moved"), "one two");
    EXPECT_EQ(item(DFI_LOCK, "Moved"), "on");
    EXPECT_EQ(item(DFI_ARGS, "NoClose"), "");          // no "]": empty
    EXPECT_EQ(item(DFI_CAP, "NoX"), "");               // nothing after Cap=ON: empty
    EXPECT_EQ(box_count(), 0u);
    EXPECT_EQ(item(DFI_X, "NoX"), "<-1>");
    ASSERT_EQ(box_count(), 1u);
    EXPECT_EQ(last_box().text, "Incompatible TOLVAR.INI!");
    EXPECT_EQ(last_box().caption, "Error");
    EXPECT_EQ(item(DFI_NAME, "Empty"), "<-1>");
    EXPECT_EQ(item(DFI_NAME, "Missing"), "<-1>");
    EXPECT_EQ(box_count(), 1u) << "an empty or missing entry shows nothing";
    EXPECT_EQ(DeskFileExists("Empty"), 0);
    EXPECT_EQ(DeskFileExists("moved"), 1);
    EXPECT_EQ(DeskFileExists("Missing"), 0);
}

TEST_F(DeskFileEntries, AnEntryTooLongForTheReaderIsNeverWritten)
{
    HWND b = make("Long", "a.exe", "c:\\", "x");
    ASSERT_NE(b, (HWND)0);
    std::string before = entry("Long");
    with_record(b, [&](LPWindowMem lpWin) {
        auto* icon = static_cast<LPIconRecord>(GlobalLock(lpWin->hFirstIcon));
        strcpy(icon->Args, std::string(127, 'a').c_str());
        strcpy(icon->IconFile, ("c:\\" + std::string(140, 'b')).c_str());
        GlobalUnlock(lpWin->hFirstIcon);
        EXPECT_EQ(UpdateDFData(lpWin), -1);
    });
    EXPECT_EQ(entry("Long"), before);
}

class DeskFileStartUp : public DeskTest {
protected:
    std::string profile_text() override
    {
        return "[deskfiles]\n"
               "Right=Name=a.exe Path=c:\\ Args=[] Icon=c:\\a.exe INum=-1 Lock=On Cap=OFF X=630 Y=470\n"
               "Left=Name=a.exe Path=c:\\ Args=[] Icon=c:\\a.exe INum=0 Lock=yes Cap=OFF X=-20 Y=-300\n"
               "Drive=Name=c: Path=c: Args=[] Icon=c:\\ INum=0 Lock=OFF Cap=OFF X=0 Y=0\n"
               "Docs=Name=docs Path=c:\\ Args=[] Icon=c:\\docs INum=0 Lock=OFF Cap=OFF X=40 Y=0\n";
    }
};

TEST_F(DeskFileStartUp, ButtonsArePulledOntoTheDesktopAndTheirEntriesKeepTheStoredPlace)
{
    dir("docs");
    for (int tiny = 0; tiny < 2; tiny++) {
        SCOPED_TRACE(tiny ? "tiny" : "normal");
        TinyButtons = (WORD)tiny;
        InitDeskFiles = 1;
        ASSERT_EQ(ShowDeskFiles(program_instance), 0);
        InitDeskFiles = 0;
        ASSERT_TRUE(pump()) << desk->failure();
        int size = tiny ? 26 : 40;
        RECT right = place(button("Right")), left = place(button("Left"));
        EXPECT_EQ(right.left, 640 - size);
        EXPECT_EQ(right.top, 480 - size);
        EXPECT_EQ(right.right - right.left, size);
        EXPECT_EQ(left.left, -20) << "partly off the left edge stays";
        EXPECT_EQ(left.top, 0) << "wholly above the desktop comes down";
        EXPECT_NE(entry("Right").find("Lock=ON Cap=OFF X=630 Y=470"), std::string::npos) << entry("Right");
        EXPECT_NE(entry("Right").find("INum=0"), std::string::npos) << "a negative index reads as 0";
        EXPECT_NE(entry("Left").find("Lock=OFF Cap=OFF X=-20 Y=-300"), std::string::npos) << entry("Left");
        EXPECT_EQ(record(button("Right")).Locked, 1);
        EXPECT_EQ(record(button("Drive")).Type, WIN_DFFOLDER);
        EXPECT_EQ(record(button("Docs")).Type, WIN_DFFOLDER);
        EXPECT_EQ(record(button("Right")).Type, WIN_DFPROGRAM);
        EXPECT_EQ(icon(button("Docs"), 0).Kind, KIND_CONTAINER);
        EXPECT_EQ(buttons(), 4);
        EXPECT_EQ(UpdateQuickIcons(program_instance), 0) << "the rebuild frees every button once";
        ASSERT_TRUE(pump()) << desk->failure();
        EXPECT_EQ(buttons(), 4);
        EXPECT_NE(entry("Right").find("X=630 Y=470"), std::string::npos) << "a rebuild is no move";
        Cleanup();
        hFirstWin = hLastWin = 0;
        ASSERT_EQ(OpenDFPWindow(program_instance), 0);
    }
    EXPECT_EQ(box_count(), 0u);
}

// Every key is seen, however many; an entry that cannot be read is passed over alone, named on
// stderr, and its line is left as it is.
TEST_F(DeskFileStartUp, AnUnreadableEntryIsPassedOverAloneAndEveryKeyIsSeen)
{
    std::string text = "[deskfiles]\n";
    for (int n = 0; n < 60; n++) {
        char key[32];
        std::snprintf(key, sizeof key, "Button number %06d", n);  // 20 characters
        text += std::string(key) + "=Name=a.exe Path=c:\\ Args=[] Icon=c:\\a.exe INum=0 Lock=OFF Cap=OFF X=" +
                std::to_string(n * 5) + " Y=0\n";
        if (n == 20)
            text += "Broken=Name=a.exe Path=c:\\ Args=[] Icon=c:\\a.exe INum=0 Lock=OFF Cap=ON\n";
    }
    write_profile(text);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowDeskFiles(program_instance), -1);
    std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_EQ(buttons(), 60);
    EXPECT_NE(button("Button number 000021"), (HWND)0);
    EXPECT_NE(button("Button number 000059"), (HWND)0);
    EXPECT_EQ(place(button("Button number 000059")).left, 295);
    EXPECT_EQ(button("Broken"), (HWND)0);
    EXPECT_NE(said.find("\"Broken\""), std::string::npos) << said;
    EXPECT_EQ(said.find("Button number"), std::string::npos) << said;
    EXPECT_EQ(entry("Broken"), "Name=a.exe Path=c:\\ Args=[] Icon=c:\\a.exe INum=0 Lock=OFF Cap=ON");
    ASSERT_EQ(box_count(), 2u);
    EXPECT_EQ(answers->boxes()[0].text, "Incompatible TOLVAR.INI!");
    EXPECT_EQ(answers->boxes()[1].text, "Couldn't create DeskFile!");
    EXPECT_EQ(answers->boxes()[1].caption, "Error");
}

// An argument text that holds another item's tag never stands in for that item: the entry that
// lacks its own X is passed over and kept as it is, and one out of order keeps its stored X.
TEST_F(DeskFileStartUp, TagsInsideTheArgumentsAreNoItems)
{
    const std::string lacking = "Name=a.exe Path=c:\\ Args=[/X=5 /Lock=ON] Icon=c:\\a.exe INum=0 Lock=OFF Cap=OFF Y=40";
    write_profile("[deskfiles]\n"
                  "Lacking=" + lacking + "\n"
                  "Shuffled=Name=a.exe Path=c:\\ Args=[/X=5 /Y=7 /Cap=ON] Icon=c:\\a.exe Lock=OFF INum=0 Cap=OFF X=100 Y=40\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowDeskFiles(program_instance), -1);
    std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_EQ(button("Lacking"), (HWND)0);
    EXPECT_EQ(entry("Lacking"), lacking);
    EXPECT_NE(said.find("\"Lacking\""), std::string::npos) << said;
    ASSERT_NE(button("Shuffled"), (HWND)0);
    EXPECT_EQ(place(button("Shuffled")).left, 100);
    EXPECT_EQ(place(button("Shuffled")).top, 40);
    EXPECT_EQ(record(button("Shuffled")).CapOn, 0);
    EXPECT_EQ(entry("Shuffled"), "Name=a.exe Path=c:\\ Args=[/X=5 /Y=7 /Cap=ON] Icon=c:\\a.exe INum=0 Lock=OFF "
                                 "Cap=OFF X=100 Y=40");
    ASSERT_EQ(box_count(), 2u);
    EXPECT_EQ(answers->boxes()[0].text, "Incompatible TOLVAR.INI!");
    EXPECT_EQ(answers->boxes()[1].text, "Couldn't create DeskFile!");
}

TEST_F(DeskFileStartUp, RemovingADeskFileTakesItsEntryCaptionAndRecords)
{
    ASSERT_EQ(ShowDeskFiles(program_instance), 0);
    ASSERT_TRUE(pump()) << desk->failure();
    HWND b = button("Docs");
    SendMessage(b, WM_COMMAND, DFC_SHOWCAPTION, 0);
    HWND caption = record(b).hCapWnd;
    ASSERT_TRUE(IsWindow(caption));
    SendMessage(b, WM_COMMAND, DFC_REMOVE, 0);
    ASSERT_TRUE(pump()) << desk->failure();
    EXPECT_FALSE(IsWindow(b));
    EXPECT_FALSE(IsWindow(caption));
    EXPECT_EQ(entry("Docs"), "");
    EXPECT_EQ(keys(), "Right|Left|Drive");
    EXPECT_EQ(buttons(), 3);
    EXPECT_EQ(box_count(), 0u);
}

} // namespace
} // namespace deskfile_test
