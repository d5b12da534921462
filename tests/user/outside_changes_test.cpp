// The message loop waits on the DOS services' inotify descriptor: a file that another program
// makes in a listed directory reaches the file-change slot from inside the program's own loop.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <dos_runtime.h>
#include <windows.h>

#include "testing/desktop.h"
#include "testing/host_tree.h"
#include "user/event_loop.h"

namespace {

std::vector<std::string> reported_paths;

HGLOBAL CALLBACK record_change(WORD action, LPCSTR path)
{
    if (action == 0x3C00)
        reported_paths.push_back(path);
    return 0;
}

void set_slot(FILECHANGEPROC procedure)
{
    auto* block = reinterpret_cast<unsigned char*>(GetProcAddress(GetModuleHandle("KERNEL"), "THHOOK"));
    std::memcpy(block + 254, &procedure, sizeof procedure);
}

} // namespace

TEST(OutsideChanges, ReachTheSlotThroughTheMessageLoop)
{
    tolvar::testing::host_tree tree;
    ASSERT_TRUE(tree.ready()) << tree.error();
    tolvar::testing::test_desktop desktop;
    std::filesystem::create_directory(tree.drive_c() / "inbox");

    struct ffblk found;
    findfirst("c:\\inbox\\*.*", &found, 0x37);   // a listing: the directory is watched from now on
    reported_paths.clear();
    set_slot(record_change);

    std::ofstream(tree.drive_c() / "inbox" / "Letter.txt") << "from another program";
    for (int round = 0; round < 20 && reported_paths.empty(); ++round)
        tolvar::user::wait_outside(50);
    set_slot(nullptr);

    ASSERT_EQ(reported_paths.size(), 1u);
    EXPECT_EQ(reported_paths[0], "c:\\inbox\\letter.txt");
}
