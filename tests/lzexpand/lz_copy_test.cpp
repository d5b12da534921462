// The expanding copy on host descriptors: files compressed by mscompress come out identical,
// other files unchanged, damaged and cut compressed files give LZERROR_READ, a full disk or
// the file-size limit LZERROR_WRITE.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mspack.h>

#include "lzexpand/lz_copy.h"

extern char** environ;

namespace fs = std::filesystem;
using tolvar::lzexpand::copy_descriptors;

namespace {

constexpr long lz_bad_out = -2, lz_read = -3, lz_write = -4;

class LzCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tolvar-lz-XXXXXX";
        dir = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // mscompress writes NAME_ beside NAME.
    std::string compress(const std::string& name, const std::string& bytes)
    {
        const std::string path = write(name, bytes);
        char* argv[] = { const_cast<char*>("mscompress"), const_cast<char*>(path.c_str()), nullptr };
        pid_t pid;
        int status = -1;
        if (posix_spawnp(&pid, "mscompress", nullptr, nullptr, argv, environ) == 0)
            ::waitpid(pid, &status, 0);
        return status == 0 ? path + "_" : std::string();
    }

    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Copies source to a new file `target`, giving CopyLZFile's result.
    long copy(const std::string& source, const std::string& target)
    {
        const int in = ::open(source.c_str(), O_RDONLY | O_NONBLOCK);
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        long result = copy_descriptors(in, out);
        ::close(in);
        ::close(out);
        return result;
    }

    std::string dir;
};

std::string random_text(size_t size, unsigned seed)
{
    // Words from a small list compress well; random bytes mixed in keep literals in the stream.
    static const char* words[] = { "folder ", "icon ", "window ", "copy ", "drive ", "\r\n", "trash " };
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size)
        text += random() % 5 ? std::string(words[random() % 7]) : std::string(1, static_cast<char>(random()));
    text.resize(size);
    return text;
}

} // namespace

TEST_F(LzCopy, CompressedFilesComeOutIdentical)
{
    // mscompress is wrong below 16 bytes, so the smallest sample has 16.
    const size_t sizes[] = { 16, 17, 100, 4095, 4096, 4097, 70000, 1024 * 1024 + 5 };
    for (size_t size : sizes) {
        const std::string original = random_text(size, static_cast<unsigned>(size));
        const std::string packed = compress("f" + std::to_string(size), original);
        ASSERT_FALSE(packed.empty()) << "mscompress failed for " << size;
        ASSERT_NE(read(packed), original);
        const std::string target = dir + "/out" + std::to_string(size);
        EXPECT_EQ(copy(packed, target), static_cast<long>(size)) << size;
        EXPECT_TRUE(read(target) == original) << size << ": expanded bytes differ";
    }
}

TEST_F(LzCopy, OtherFilesAreCopiedUnchanged)
{
    std::string almost_signature("SZDD\x88\xF0\x27", 7);
    std::string wrong_last("SZDD\x88\xF0\x27\x34 and more bytes", 22);
    const std::string cases[] = { "", "x", almost_signature, wrong_last, random_text(5 * 1024 * 1024 + 3, 9) };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string source = write("plain" + std::to_string(i), cases[i]);
        const std::string target = dir + "/copy" + std::to_string(i);
        EXPECT_EQ(copy(source, target), static_cast<long>(cases[i].size())) << "case " << i;
        EXPECT_TRUE(read(target) == cases[i]) << "case " << i;
    }
}

TEST_F(LzCopy, DamagedCompressedFilesGiveReadErrors)
{
    const std::string original = random_text(20000, 3);
    const std::string packed = read(compress("orig", original));
    ASSERT_GT(packed.size(), 100u);
    // Every cut loses bytes the header promises: an error, never a short "success".
    for (size_t cut : { size_t{8}, size_t{10}, size_t{13}, size_t{14}, size_t{15}, size_t{100}, packed.size() / 2, packed.size() - 1 }) {
        const std::string source = write("cut" + std::to_string(cut), packed.substr(0, cut));
        EXPECT_EQ(copy(source, dir + "/cutout"), lz_read) << "cut at " << cut;
    }
    // A header promising fewer bytes than the data holds: the rest is dropped.
    std::string shorter = packed;
    const uint32_t length = 1000;
    std::memcpy(&shorter[10], &length, 4);
    EXPECT_EQ(copy(write("shorter", shorter), dir + "/shorterout"), 1000);
    EXPECT_TRUE(read(dir + "/shorterout") == original.substr(0, 1000));
    // A header promising more than the data holds.
    std::string longer = packed;
    const uint32_t more = 20001;
    std::memcpy(&longer[10], &more, 4);
    EXPECT_EQ(copy(write("longer", longer), dir + "/longerout"), lz_read);
    // The QBasic form's signature with data that is not that form.
    std::string qbasic("SZ \x88\xF0\x27\x33\xD1\xFF\xFF\xFF\x7F", 12);
    EXPECT_EQ(copy(write("qbasic", qbasic + "junk"), dir + "/qout"), lz_read);
}

TEST_F(LzCopy, SourcesThatAreNotRegularFiles)
{
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    const int fifo = ::open((dir + "/fifo").c_str(), O_RDONLY | O_NONBLOCK);
    const int directory = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    const int out = ::open((dir + "/out").c_str(), O_WRONLY | O_CREAT, 0600);
    EXPECT_EQ(copy_descriptors(fifo, out), lz_read);
    EXPECT_EQ(copy_descriptors(directory, out), lz_read);
    EXPECT_EQ(copy_descriptors(-1, out), lz_read);
    ::close(fifo);
    ::close(directory);
    ::close(out);
    // A destination opened for reading only is a bad output, not a full disk.
    const std::string source = write("source", "some bytes to copy");
    const int in = ::open(source.c_str(), O_RDONLY);
    const int read_only = ::open(source.c_str(), O_RDONLY);
    EXPECT_EQ(copy_descriptors(in, read_only), lz_bad_out);
    ::close(in);
    ::close(read_only);
}

TEST_F(LzCopy, FullDiskGivesWriteError)
{
    const std::string plain = write("plain", random_text(300000, 1));
    const std::string packed = compress("packed", random_text(300000, 2));
    ASSERT_FALSE(packed.empty());
    // A small file goes out in one write: a full disk still says so.
    {
        const int in = ::open(write("small", random_text(5000, 4)).c_str(), O_RDONLY);
        const int full = ::open("/dev/full", O_WRONLY);
        ASSERT_GE(full, 0);
        EXPECT_EQ(copy_descriptors(in, full), lz_write) << "a small file to /dev/full";
        ::close(in);
        ::close(full);
    }
    for (const std::string& source : { plain, packed }) {
        const int in = ::open(source.c_str(), O_RDONLY);
        const int full = ::open("/dev/full", O_WRONLY);
        ASSERT_GE(full, 0);
        EXPECT_EQ(copy_descriptors(in, full), lz_write) << source << " to /dev/full";
        ::close(in);
        ::close(full);

        // The file-size limit, in a child so that the limit stays there.
        pid_t child = ::fork();
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{ 100000, 100000 };
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const int from = ::open(source.c_str(), O_RDONLY);
            const int to = ::open((dir + "/limited").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::_exit(static_cast<int>(-copy_descriptors(from, to)));
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << source;
        EXPECT_EQ(-WEXITSTATUS(status), lz_write) << source << " past the file-size limit";
        EXPECT_LE(fs::file_size(dir + "/limited"), 100000u);
    }
}

// libmspack's reading of the same bytes: what it writes out, cut at the length the header
// promises; "error" when it cannot read the header.
std::string expanded_by_libmspack(const std::string& source, const std::string& target)
{
    msszdd_decompressor* d = mspack_create_szdd_decompressor(nullptr);
    std::string out = "error";
    if (msszddd_header* header = d->open(d, const_cast<char*>(source.c_str()))) {
        fs::remove(target);
        d->extract(d, header, const_cast<char*>(target.c_str()));
        std::ifstream in(target, std::ios::binary);
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (out.size() > static_cast<size_t>(header->length))
            out.resize(static_cast<size_t>(header->length));
        d->close(d, header);
    }
    mspack_destroy_szdd_decompressor(d);
    return out;
}

// The decoder against libmspack on damaged streams of both forms: bytes changed at random,
// streams cut anywhere, matches reaching back a whole window and into the window's first
// spaces. Whatever the result, the bytes written are the ones libmspack expands.
TEST_F(LzCopy, DamagedStreamsExpandAsLibmspackExpandsThem)
{
    const std::string packed = read(compress("orig", random_text(60000, 7)));
    ASSERT_GT(packed.size(), 100u);
    std::mt19937 random(26);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = packed;
        if (round % 3 == 1) {
            // The QBasic form: a 12-byte header and the window written from 18 before its end.
            bytes = std::string("SZ \x88\xF0\x27\x33\xD1", 8) + packed.substr(10, 4) + packed.substr(14);
        }
        const int changes = round % 3 == 2 ? 0 : 1 + static_cast<int>(random() % 20);
        for (int k = 0; k < changes; ++k)
            bytes[14 + random() % (bytes.size() - 14)] = static_cast<char>(random());
        if (round % 2 == 0)
            bytes.resize(12 + random() % (bytes.size() - 12));
        const std::string source = write("damaged", bytes);
        const std::string reference = expanded_by_libmspack(source, dir + "/reference");
        const long result = copy(source, dir + "/ours");
        const std::string ours = read(dir + "/ours");
        if (reference == "error") {
            EXPECT_EQ(result, lz_read) << "round " << round;
            continue;
        }
        ASSERT_TRUE(ours == reference) << "round " << round << ": " << ours.size() << " bytes, libmspack "
                                       << reference.size();
        if (result >= 0) {
            EXPECT_EQ(static_cast<size_t>(result), ours.size()) << "round " << round;
        }
    }
}
