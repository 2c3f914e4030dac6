/*
 * Turns the recording platform's log into the lines the shell's tests compare. fold drops
 * platform-made calls and MARK entries and collapses each BeginScene..EndScene run into one kFrame
 * line. systemCalls and systemCallsAfterMark apply fold to the whole log or to the part after a
 * marker. The other functions build failure text from these views and from the recorder's leak and
 * error lists.
 */
#include "tests/app/run_log.h"

#include "platform/recording/recording.h"

namespace runlog {
namespace {

std::vector<std::string> fold(const std::vector<rec::Call>& calls) {
    std::vector<std::string> lines;
    bool inFrame = false;
    for (const rec::Call& call : calls) {
        if (call.byPlatform || call.name == "MARK") continue;
        // Every call inside a frame is swallowed, EndScene included, since only EndScene turns
        // inFrame false again.
        if (inFrame) {
            inFrame = call.name != "EndScene";
            continue;
        }
        if (call.name == "BeginScene") {
            inFrame = true;
            lines.push_back(kFrame);
            continue;
        }
        lines.push_back(call.qualified());
    }
    return lines;
}

}  // namespace

std::vector<std::string> systemCalls() { return fold(rec::log()); }

std::vector<std::string> systemCallsAfterMark(const std::string& label) { return fold(rec::betweenMarks(label)); }

std::string difference(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    std::size_t i = 0;
    // Stops at the first unequal index or the shorter end: actual {a, b} against expected {a, b,
    // c} gives i = 2 and prints "(end)" against c.
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    if (i == actual.size() && i == expected.size()) return "no difference";
    return "first difference at call " + std::to_string(i) +
           ":\n  actual:   " + (i < actual.size() ? actual[i] : "(end)") +
           "\n  expected: " + (i < expected.size() ? expected[i] : "(end)");
}

std::string problemsAtProcessEnd(const std::string& label) {
    std::string problems;
    for (const std::string& call : systemCallsAfterMark(label))
        problems += "called after " + label + ": " + call + "\n";
    for (const std::string& leak : rec::leaks())
        problems += "still referenced: " + leak + "\n";
    for (const std::string& error : rec::errors())
        problems += "platform error: " + error + "\n";
    return problems;
}

std::string everything() { return rec::dump(rec::log()); }

}  // namespace runlog
