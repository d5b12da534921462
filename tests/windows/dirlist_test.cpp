// Reading a directory into icon records (GetDirList, InitIcons) and choosing each item's image
// and kind (GetIconImage), on drive c: of a temporary host tree.
#include "folder_fixture.h"

#include <cstdlib>
#include <cstring>

#include "dos_runtime.h"
#include "kernel/failure_injection.h"

using namespace folder_test;

namespace {

// A DOS program: "MZ" and no new header, so it carries no icons.
std::string dos_program() { return "MZ" + std::string(126, '\0'); }

fs::path picture(const char* name) { return fs::path(TOLVAR_PICTURE_DIR) / name; }

// The tests here open no folder window: folder() builds a WindowMem by value, GetDirList hangs a
// chain of icon records on it, and names_of() and named() read that chain back. The chain lives in
// global memory, not in the struct, so each filled record needs FreeIconMem before it goes out of
// scope.
class DirList : public FolderTest {
protected:
    // A record for the folder `path`, on the drive window's window (for its instance), with
    // no icons yet.
    WindowMem folder(const char* path, WORD sort = SORT_NAME)
    {
        WindowMem w = record(drive_window());
        // The copy still carries the drive window's list handles. Without this reset a walk would
        // show the drive icons, and FreeIconMem on the copy would be handed the handles the real
        // window still uses.
        w.hFirstIcon = w.hFirstSel = 0;
        w.IconCount = 0;
        w.Type = WIN_FOLDER;
        w.Sort = sort;
        std::strcpy(w.Path, path);
        return w;
    }
    std::string names_of(const WindowMem& w)
    {
        std::string out;
        for (HGLOBAL h = w.hFirstIcon; h;) {
            auto* icon = static_cast<LPIconRecord>(GlobalLock(h));
            out += (out.empty() ? "" : " ") + std::string(icon->Name);
            // The link is read while the record is locked, because the pointer from GlobalLock
            // must not be used after GlobalUnlock.
            HGLOBAL next = icon->hNextIcon;
            GlobalUnlock(h);
            h = next;
        }
        return out;
    }
    IconRecord named(const WindowMem& w, const char* name)
    {
        // Stays all zero when no icon has the name, so a missing item shows up as a failed check
        // on its fields. The walk does not stop at a match; with equal names the last one would be
        // returned.
        IconRecord found{};
        for (HGLOBAL h = w.hFirstIcon; h;) {
            auto* icon = static_cast<LPIconRecord>(GlobalLock(h));
            if (std::strcmp(icon->Name, name) == 0)
                found = *icon;
            HGLOBAL next = icon->hNextIcon;
            GlobalUnlock(h);
            h = next;
        }
        return found;
    }
};

} // namespace

TEST_F(DirList, ParentEntryInSubdirectoriesOnlyAndNamesInLowerCase)
{
    // The mixed case on the host lets the expected lower-case names prove the conversion.
    file("Docs/README.TXT");
    dir("Docs/Sub");
    WindowMem root = folder("c:"), docs = folder("c:\\docs");
    size_t messages = box_count();

    EXPECT_EQ(GetDirList(&root), 0);
    EXPECT_EQ(names_of(root), "docs windows") << "a root lists neither . nor ..";
    EXPECT_EQ(GetDirList(&docs), 0);
    // Containers come before files even in name order: by name alone "sub" would follow
    // "readme.txt".
    EXPECT_EQ(names_of(docs), ".. sub readme.txt");
    EXPECT_EQ(docs.IconCount, 3);
    IconRecord readme = named(docs, "readme.txt");
    EXPECT_STREQ(readme.Path, "c:\\docs\\");
    EXPECT_EQ(readme.Size, 1);
    EXPECT_EQ(named(docs, "..").hIcon, PAR_Img);
    EXPECT_EQ(named(docs, "..").Kind, KIND_CONTAINER);
    EXPECT_EQ(named(docs, "sub").hIcon, DIR_Img);
    EXPECT_EQ(box_count(), messages) << "no message on success";
    FreeIconMem(&root);
    FreeIconMem(&docs);
}

TEST_F(DirList, EmptyRootMissingDirectoryAndOutOfMemory)
{
    // The directory lies beside the tree of c:, not in it, and becomes the root of its own drive,
    // so nothing from the fixture can appear in the listing.
    fs::path empty = tree.root() / "empty";
    fs::create_directories(empty);
    ASSERT_TRUE(tolvar::dos::add_drive('e', empty.string(), tolvar::dos::drive_kind::removable));
    WindowMem e = folder("e:"), missing = folder("c:\\nothere");
    size_t messages = box_count();

    EXPECT_EQ(GetDirList(&e), 0) << "an empty root is a success";
    EXPECT_EQ(e.hFirstIcon, 0u);
    EXPECT_EQ(e.IconCount, 0);
    // A missing directory is told from an empty one by the return value alone: -1 here, 0 above.
    EXPECT_EQ(GetDirList(&missing), -1);
    EXPECT_EQ(box_count(), messages) << "a missing directory shows no message";

    // Memory runs out at the third record: the two read so far stay, counted and unsorted.
    for (const char* name : { "c.txt", "a.txt", "b.txt", "d.txt" })
        file(std::string("mem/") + name);
    WindowMem mem = folder("c:\\mem");
    // The order in which the search finds the files is not fixed by the test, so it is read from a
    // full listing first and used as the expected value below.
    std::string search_order;
    {
        WindowMem all = folder("c:\\mem", 99);   // an unknown order leaves the search order
        ASSERT_EQ(GetDirList(&all), 0);
        search_order = names_of(all);
        FreeIconMem(&all);
    }
    // Armed only after folder() has built the record, so the count of three starts with the
    // allocations of GetDirList itself. The return value is still 0; only the message box and the
    // short list tell of the failure.
    tolvar::kernel::fail_nth_call(tolvar::kernel::failure_point::global_alloc, 3);
    EXPECT_EQ(GetDirList(&mem), 0);
    tolvar::kernel::fail_nth_call(tolvar::kernel::failure_point::global_alloc, 0);
    EXPECT_EQ(last_box().text, "Error initializing directory.  Most probable cause is insufficient memory.");
    EXPECT_EQ(last_box().caption, "Error");
    EXPECT_EQ(mem.IconCount, 2);
    // Cuts the full listing before its second blank, which leaves two names. With ".. c.txt a.txt
    // b.txt d.txt" the blanks are at 2 and 8, and substr(0, 8) gives ".. c.txt".
    EXPECT_EQ(names_of(mem), search_order.substr(0, search_order.find(' ', search_order.find(' ') + 1)));
    FreeIconMem(&mem);
}

TEST_F(DirList, HiddenAndSystemItemsFollowShowHidden)
{
    file("h/shown.txt");
    file("h/hidden.txt");
    file("h/system.sys");
    dir("h/hiddir");
    ASSERT_EQ(_dos_setfileattr("c:\\h\\hidden.txt", FA_HIDDEN), 0u);
    ASSERT_EQ(_dos_setfileattr("c:\\h\\system.sys", FA_SYSTEM), 0u);
    ASSERT_EQ(_dos_setfileattr("c:\\h\\hiddir", FA_HIDDEN), 0u);

    // 55 is 49 plus 6, the sum of the DOS attribute bits for hidden (2) and system (4), so the
    // second case adds the three marked items to the first. The hidden directory still sorts ahead
    // of the files.
    struct {
        WORD flags;
        const char* names;
    } cases[] = {
        { 49, ".. shown.txt" },
        { 55, ".. hiddir hidden.txt shown.txt system.sys" },
    };
    for (const auto& c : cases) {
        READFLAGS = c.flags;
        WindowMem w = folder("c:\\h");
        EXPECT_EQ(GetDirList(&w), 0);
        EXPECT_EQ(names_of(w), c.names) << "READFLAGS " << c.flags;
        FreeIconMem(&w);
    }
    // READFLAGS is a global, so the value of the last case would otherwise outlast the loop.
    READFLAGS = 49;
}

TEST_F(DirList, IconChoicesChangeTheImageButNeverTheKind)
{
    file("o/letter.doc");
    file("o/keep.txt");
    file("o/plain.txt");
    fs::copy_file(picture("app.ico"), tree.drive_c() / "o/own.ico");
    // The sections are keyed by the item's full path, and they must be in the profile before
    // GetDirList runs, since the images are chosen while the directory is read.
    write_profile("[c:\\o\\letter.doc]\nIconName=c:\\o\\own.ico\nIconNum=0\n"
                  "[c:\\o\\keep.txt]\nIconName=xxx\nIconNum=0\n");
    WindowMem w = folder("c:\\o");
    ASSERT_EQ(GetDirList(&w), 0);

    IconRecord letter = named(w, "letter.doc"), keep = named(w, "keep.txt"), own = named(w, "own.ico");
    // 0 and 1 are what ExtractIcon returns in place of an icon, so a real handle must be greater.
    // Together with the next check this shows that the image came from own.ico and is not one of
    // the shared pictures.
    EXPECT_GT(letter.hIcon, 1u);
    EXPECT_FALSE(SharedImage(letter.hIcon)) << "the chosen file's own icon";
    EXPECT_EQ(letter.Kind, KIND_FILE) << "a document with a program's icon still opens as a document";
    EXPECT_STREQ(letter.IconFile, "c:\\o\\letter.doc") << "the choice is not stored in the record";
    EXPECT_EQ(keep.hIcon, TXT_Img) << "\"xxx\" is no choice";
    EXPECT_FALSE(SharedImage(own.hIcon));
    EXPECT_EQ(own.Kind, KIND_OWNICON);
    FreeIconMem(&w);
}

TEST_F(DirList, ImagesAndKindsByTheOrderedTables)
{
    // The table keeps pointers from c_str(), so this string must outlive it. Its 2 + 126
    // characters are the 128 bytes that the loop writes.
    std::string mz = dos_program();
    struct {
        const char* path;        // created under c:\k (a trailing "/" makes a directory)
        const char* contents;    // nullptr: one byte
        HICON* image;
        short kind;
    } cases[] = {
        { "sub/", nullptr, &DIR_Img, KIND_CONTAINER },
        { "readme.txt", nullptr, &TXT_Img, KIND_FILE },
        { "win.ini", nullptr, &TXT_Img, KIND_FILE },
        { "help.hlp", nullptr, &HLP_Img, KIND_FILE },
        { "help.hlp.exe", nullptr, &HLP_Img, KIND_FILE },       // .hlp is tested first
        { "tool.exe", nullptr, &EXE_Img, KIND_PROGRAM },        // not a program file at all
        { "font.fon", nullptr, &FNT_Img, KIND_FILE },
        { "start.bat", nullptr, &Batch_Img, KIND_FILE },
        { "ding.wav", nullptr, &WAV_Img, KIND_FILE },
        { "tune.mid", nullptr, &MID_Img, KIND_FILE },
        { "pic.pcx", nullptr, &GRF_Img, KIND_FILE },
        { "data.dat", nullptr, &GEN_Img, KIND_FILE },
        { "games.com/readme.txt", nullptr, &EXE_Img, KIND_PROGRAM },   // the whole path counts
        { "dosprog.exe", mz.c_str(), &EXE_Img, KIND_PROGRAM },         // a program without icons
        { "dosprog.com", mz.c_str(), &EXE_Img, KIND_PROGRAM },
        { "noicon.ttf", mz.c_str(), &FNT_Img, KIND_FILE },
        // A program under a name of another kind is not opened: it shows the picture of its kind.
        { "noicon.txt", mz.c_str(), &TXT_Img, KIND_FILE },
        { "noicon.hlp", mz.c_str(), &HLP_Img, KIND_FILE },
        { "noicon.fon", mz.c_str(), &FNT_Img, KIND_FILE },   // opened: no icon, the font row
    };
    for (const auto& c : cases) {
        std::string rel = std::string("k/") + c.path;
        // Contents are copied with an explicit length of 128, because they hold null bytes; a
        // plain conversion from the pointer would stop after "MZ".
        if (rel.back() == '/')
            dir(rel);
        else
            std::ofstream(file(rel), std::ios::binary) << (c.contents ? std::string(c.contents, 128) : "x");
        // The upper-case prefix gives the lower-casing something to change in every row, even
        // where the name is lower case already.
        std::string dos = "C:\\K\\" + std::string(c.path);
        for (char& ch : dos)
            if (ch == '/')
                ch = '\\';
        // "C:\K\sub\" becomes "C:\K\sub", so the directory row is tested without a trailing
        // backslash; the second table covers a path that ends in one.
        if (dos.back() == '\\')
            dos.pop_back();
        char buffer[160];
        std::strcpy(buffer, dos.c_str());
        IconRecord r{};
        // A preset other than 0 keeps a call that never writes Kind from passing for one that
        // stored 0.
        r.Kind = 7;
        HICON image = GetIconImage(program_instance, &r, buffer, 0);
        EXPECT_EQ(image, *c.image) << c.path;
        EXPECT_EQ(r.Kind, c.kind) << c.path;
        std::string lower = dos;
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_STREQ(buffer, lower.c_str()) << "the path is lower-cased in place";
    }

    // Drives, the parent entry and directories by path.
    struct {
        const char* path;
        HICON* image;
    } containers[] = {
        { "a:", &DSK_Img }, { "c:", &DSK_Img }, { "c:\\", &DSK_Img },
        { "c:\\k\\sub\\..", &PAR_Img }, { "c:\\k\\sub", &DIR_Img }, { "c:\\k\\", &DIR_Img },
    };
    // Must follow the loop above, whose first row creates c:\k\sub. "c:\" and "c:\k\" both end in
    // a backslash, yet one is a drive and the other a directory, so the ending alone does not
    // decide.
    for (const auto& c : containers) {
        char buffer[64];
        std::strcpy(buffer, c.path);
        IconRecord r{};
        EXPECT_EQ(GetIconImage(program_instance, &r, buffer, 0), *c.image) << c.path;
        EXPECT_EQ(r.Kind, KIND_CONTAINER) << c.path;
    }

    // A file with an icon of its own keeps the record's Kind as it was.
    fs::copy_file(picture("hd.ico"), tree.drive_c() / "k/drive.ico");
    char buffer[64] = "c:\\k\\drive.ico";
    IconRecord r{};
    r.Kind = 5;
    HICON own = GetIconImage(program_instance, &r, buffer, 0);
    EXPECT_GT(own, 1u);
    EXPECT_EQ(r.Kind, 5);
    // This icon was made for the call and is held only here, so the test destroys it; the shared
    // images returned in the tables above must not be destroyed.
    DestroyIcon(own);
}
