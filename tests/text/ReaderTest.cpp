/*
 * Checks the two byte sources behind the Reader interface, which deliver one byte per get() and -1
 * at the end. FRead is tested on real files that the fixture writes into a temporary folder for
 * each test and removes afterwards; StringRead is tested on a string in memory. The difference
 * that matters is the line ending: FRead folds carriage return and line feed into one, StringRead
 * changes nothing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/CPUException.h"
#include "text/Reader.h"

namespace zok {
namespace {

namespace fs = std::filesystem;

class FReadTest : public ::testing::Test {
protected:
    // Readers are locals of the test bodies and are gone by now, which matters on Windows, where
    // an open file cannot normally be deleted. A folder that was never created is no error.
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const std::string& bytes) {
        fs::create_directories(dir);
        const fs::path path = dir / name;
        // Binary mode keeps "\r\n" as written on every platform. The temporary stream is closed at
        // the end of this statement, so the bytes are in the file before a reader opens it.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    static std::string readAll(Reader& reader) {
        std::string out;
        for (int c = reader.get(); c != -1; c = reader.get()) {
            // Bytes must arrive unsigned: a sign-extended 0xFF would be -1 and look like the end.
            EXPECT_GE(c, 0);
            EXPECT_LE(c, 255);
            out += static_cast<char>(c);
        }
        // The end must be repeatable, not reported just once.
        EXPECT_EQ(reader.get(), -1);
        return out;
    }

    // The test's name in the path keeps tests that run at the same time out of each other's
    // folder.
    fs::path dir =
        fs::temp_directory_path() /
        ("zok-fread-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// "\r\r\n" shrinks to "\r\n" and is not folded a second time; the lone return inside the text and
// the one at the very end both stay.
TEST_F(FReadTest, DropsOnlyTheCarriageReturnBeforeALineFeed) {
    FRead reader(write("a.awl", "a\r\nb\rc\r\r\n\r"));
    EXPECT_EQ(readAll(reader), "a\nb\rc\r\n\r");
}

// Includes 0, 26, which ends a text-mode read on Windows, and 255, which must not be taken for the
// end.
TEST_F(FReadTest, DeliversEveryByteValue) {
    std::string all;
    for (int i = 0; i < 256; ++i)
        if (i != '\r') all += static_cast<char>(i);
    FRead reader(write("bytes.awl", all));
    EXPECT_EQ(readAll(reader), all);
}

// The folder needs its own case because some platforms let a directory be opened like a file.
TEST_F(FReadTest, MissingFileAndFolderAreNotFound) {
    const std::string missing = (dir / "none.awl").string();
    fs::create_directories(dir / "sub.awl");
    for (const std::string& path : {missing, (dir / "sub.awl").string()}) {
        try {
            FRead reader(path);
            ADD_FAILURE() << path << " opened";
        } catch (const CPUException& e) {
            EXPECT_EQ(e.message(), "File " + path + " not found\n");
        }
    }
}

// The explicit length keeps the final NUL in the input; it must come out as 0, with -1 only after
// it.
TEST(StringRead, DeliversBytesAsTheyStand) {
    StringRead reader(std::string("\r\n\xFF\0", 4));
    EXPECT_EQ(reader.get(), '\r');
    EXPECT_EQ(reader.get(), '\n');
    EXPECT_EQ(reader.get(), 255);
    EXPECT_EQ(reader.get(), 0);
    EXPECT_EQ(reader.get(), -1);
}

} // namespace
} // namespace zok
