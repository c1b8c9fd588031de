// The graded exercise in examples/: the reference solution passes, the wrong one fails two.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/CliRun.h"

namespace fs = std::filesystem;

namespace {

TEST(GradedExercise, TheReferencePassesAndTheWrongSolutionFailsTwoCases) {
    const fs::path exercise = fs::path(ZOK_EXAMPLES) / "treppenhaus";
    ASSERT_TRUE(fs::exists(exercise / "aufgabe.md"));
    // Runs in the examples folder itself and not in a scratch copy, so the commands here must not
    // write files.
    const auto r = zok::test::runCli("grade bewertung.zok loesung.awl falsch.awl -j 2", exercise);
    EXPECT_EQ(r.out, "loesung.awl: passed (5 tests, 10 of 10 points)\n"
                     "falsch.awl: failed (2 of 5 tests, 6 of 10 points)\n"
                     "1 passed, 1 failed\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.code, 1);

    const auto reference = zok::test::runCli("run loesung.awl bewertung.zok", exercise);
    EXPECT_EQ(reference.out, "10 of 10 points\n5 passed, 0 failed\n");
    EXPECT_EQ(reference.code, 0);
    const auto wrong = zok::test::runCli("run falsch.awl bewertung.zok", exercise);
    // Takes the last line only: the search starts before the final newline, finds the newline
    // ahead of it and steps one further. The details of the failed cases printed earlier are left
    // open.
    EXPECT_EQ(wrong.out.substr(wrong.out.rfind('\n', wrong.out.size() - 2) + 1),
              "3 passed, 2 failed\n");
    EXPECT_EQ(wrong.code, 1);
}

} // namespace
