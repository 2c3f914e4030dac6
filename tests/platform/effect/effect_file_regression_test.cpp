// Replays the inputs kept in fuzz/regressions/ through the reader and the
// parser. A file named accepted_* must parse; rejected_* must be refused with
// a message and a line that exists; either way nothing may be left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/effect/effect_file.h"

namespace platformeffect {
namespace {

namespace fs = std::filesystem;

// Sorting keeps test indexes and names the same from run to run, whatever order the directory
// yields. The error_code overload turns a missing directory into an empty list instead of an
// exception. That matters because this runs while the parameterised suite is built.
std::vector<fs::path> regressionFiles() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(VANDRETH_FUZZ_REGRESSIONS, error)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Newlines plus one, so "a\nb" gives 2. Text ending in a newline also counts the empty line after
// it, and that is the highest line a refusal may name.
int lineCount(const std::string& text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Without this, an empty folder would pass silently, because the parameterised suite would have no
// instances at all.
TEST(EffectFileRegressionTest, TheFolderHoldsInputs) {
    EXPECT_FALSE(regressionFiles().empty()) << "no files in " << VANDRETH_FUZZ_REGRESSIONS;
}

class EffectFileRegression : public ::testing::TestWithParam<fs::path> {};

TEST_P(EffectFileRegression, GetsItsVerdict) {
    const fs::path& path = GetParam();
    const std::string name = path.filename().string();
    // rfind with position 0 can only match at the start, so this is a starts-with test on the file
    // name.
    const bool accepted = name.rfind("accepted_", 0) == 0;
    ASSERT_TRUE(accepted || name.rfind("rejected_", 0) == 0) << name << ": name it accepted_* or rejected_*";

    std::string text;
    std::string readError;
    ASSERT_TRUE(readFile(path.c_str(), text, readError)) << readError;
    Effect effect;
    Error error;
    if (accepted) {
        ASSERT_TRUE(parse(text, effect, error)) << error.line << ": " << error.message;
        EXPECT_FALSE(effect.techniques.empty());
        return;
    }
    ASSERT_FALSE(parse(text, effect, error));
    EXPECT_FALSE(error.message.empty());
    EXPECT_GE(error.line, 0);
    EXPECT_LE(error.line, lineCount(text));
    // A refused parse must leave every part of the effect empty, not just the techniques.
    EXPECT_TRUE(effect.parameters.empty() && effect.techniques.empty() && !effect.common.present);
}

// Every character other than an ASCII letter or digit becomes an underscore, which gtest accepts
// in parameter names. The index keeps names unique when two stems map to one string, as
// "rejected_x-1" and "rejected_x+1" both give "rejected_x_1".
std::string testName(const ::testing::TestParamInfo<fs::path>& info) {
    std::string name = info.param.stem().string();
    for (char& c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            c = '_';
        }
    }
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(FuzzInputs, EffectFileRegression, ::testing::ValuesIn(regressionFiles()), testName);

}  // namespace
}  // namespace platformeffect
