// A kill -9 at any moment of a copy, a move across file systems, a delete, a move into the
// trash or a recycling never leaves a file cut or lost: every file is whole at its source or at
// its destination afterwards, no leftover of the copy is shown, and none keeps a delete from
// succeeding. The operation runs in a child process that is killed part way.
#include "tests/fileops/fixture.h"

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "trash/trash.h"

using namespace fileops_test;

namespace {

class KillTest : public FileOpsTest {
protected:
    // 120 files of 8 KiB to 512 KiB in three levels, each of its own contents.
    std::map<std::string, std::string> make(const std::string& top)
    {
        std::map<std::string, std::string> files;
        for (int i = 0; i < 120; i++) {
            std::string rel = "d" + std::to_string(i % 3) + "/s" + std::to_string(i % 4) + "/f" + std::to_string(i) + ".bin";
            std::string contents((size_t)(8 << 10) << (i % 7), static_cast<char>('a' + i % 26));
            contents += std::to_string(i);
            put(top + "/" + rel, contents);
            files[rel] = contents;
        }
        return files;
    }
    // Runs `work` in a child and kills it after `delay` microseconds.
    void killed_after(int delay, const std::function<void()>& work)
    {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            work();
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(delay));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    // Every file whole in one of the two trees (or both).
    void whole(const std::map<std::string, std::string>& files, const fs::path& a, const fs::path& b,
               const std::string& what)
    {
        for (const auto& [rel, contents] : files) {
            bool in_a = fs::exists(a / rel), in_b = fs::exists(b / rel);
            EXPECT_TRUE(in_a || in_b) << what << ": " << rel << " is lost";
            if (in_a)
                EXPECT_EQ(read(a / rel), contents) << what << ": " << (a / rel);
            if (in_b)
                EXPECT_EQ(read(b / rel), contents) << what << ": " << (b / rel);
        }
    }
    std::string read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // No leftover is shown, and the tree then goes with a delete.
    void no_leftover(const std::string& dos, const std::string& host)
    {
        if (!exists(host))
            return;
        struct ffblk f;
        for (int d = findfirst((dos + "\\*.*").c_str(), &f, 0x37); d == 0; d = findnext(&f))
            EXPECT_EQ(std::string(f.ff_name).find("tolvar"), std::string::npos) << f.ff_name;
        EXPECT_EQ(DirDelete(dos.c_str()), 0) << dos;
        EXPECT_FALSE(exists(host));
    }
};

} // namespace

TEST_F(KillTest, AKillAtAnyMomentLosesNothing)
{
    const int delays[] = { 1000, 5000, 20000, 60000 };
    for (int delay : delays) {
        std::string at = " (killed after " + std::to_string(delay) + " us)";
        fs::remove_all(tree.drive_c() / "src");
        fs::remove_all(tree.drive_c() / "dst");
        auto files = make("src");
        // Half the destination exists already: the copy replaces through named temporaries.
        for (const auto& [rel, contents] : files)
            if (rel.back() % 2)
                put("dst/" + rel, "old");
        killed_after(delay, [] {
            ReplaceFile = 2;
            DirCopy("c:\\src", "c:\\dst");
        });
        for (const auto& [rel, contents] : files) {
            EXPECT_EQ(read(tree.drive_c() / "src" / rel), contents) << "copy" << at;
            if (exists("dst/" + rel)) {
                std::string now = read(tree.drive_c() / "dst" / rel);
                EXPECT_TRUE(now == contents || now == "old") << "copy" << at << ": " << rel << " is cut";
            }
        }
        no_leftover("c:\\dst", "dst");

        // A delete.
        killed_after(delay, [] { DirDelete("c:\\src"); });
        for (const auto& [rel, contents] : files)
            if (exists("src/" + rel))
                EXPECT_EQ(read(tree.drive_c() / "src" / rel), contents) << "delete" << at;
        no_leftover("c:\\src", "src");

        // A move into the trash (a rename on one disk), then a recycling.
        files = make("src");
        fs::create_directories(tree.windows() / "trash");
        killed_after(delay, [] {
            ReplaceFile = 2;
            MoveItem("c:\\src", "c:\\windows\\trash\\src", TRUE);
        });
        whole(files, tree.drive_c() / "src", tree.windows() / "trash/src", "trash move" + at);
        killed_after(delay, [] { EmptyTrash(0, 0); });
        for (const auto& [rel, contents] : files)
            if (exists("windows/trash/src/" + rel))
                EXPECT_EQ(read(tree.windows() / "trash/src" / rel), contents) << "recycling" << at;
        no_leftover("c:\\windows\\trash\\src", "windows/trash/src");
        fs::remove_all(tree.drive_c() / "src");
    }
}

TEST_F(KillTest, AMoveAcrossFileSystemsKilledLosesNothing)
{
    fs::path shm = "/dev/shm";
    struct stat here, there;
    if (::stat(tree.drive_c().c_str(), &here) != 0 || ::stat(shm.c_str(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system: /dev/shm is missing or on the same device";
    char name[] = "/dev/shm/tolvar-kill-XXXXXX";
    ASSERT_TRUE(::mkdtemp(name));
    fs::path other = name;
    fs::create_directory_symlink(other, tree.drive_c() / "other");
    for (int delay : { 2000, 10000, 40000, 120000 }) {
        std::string at = " (killed after " + std::to_string(delay) + " us)";
        fs::remove_all(tree.drive_c() / "src");
        fs::remove_all(other / "src");
        auto files = make("src");
        killed_after(delay, [] {
            ReplaceFile = 2;
            MoveItem("c:\\src", "c:\\other\\src", TRUE);
        });
        whole(files, tree.drive_c() / "src", other / "src", "move across file systems" + at);
        no_leftover("c:\\other\\src", "other/src");
    }
    fs::remove_all(other);
}
