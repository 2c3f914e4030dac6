// Views of the recording platform's log that the shell's tests compare with
// tables: the system's own calls in order, with each drawn frame folded into
// one line, since the frame's content is tested with the scene.
#pragma once

#include <string>
#include <vector>

namespace runlog {

// The line that stands for one BeginScene .. EndScene run.
constexpr const char* kFrame = "FRAME";

// Every call the system made (none made by the platform itself), qualified
// ("device#1.Present(NULL, NULL, NULL, NULL)"), each frame folded to kFrame.
std::vector<std::string> systemCalls();

// The same, after the first marker `label` only.
std::vector<std::string> systemCallsAfterMark(const std::string& label);

// Where two call sequences first differ, for a failure message.
std::string difference(const std::vector<std::string>& actual, const std::vector<std::string>& expected);

// For the end of a fresh process, once every static destructor has run: a
// description of anything the system did after the marker `label` (Render's
// destructor should find nothing left), of leaked references and of misuse
// the platform saw; empty when there is none.
std::string problemsAtProcessEnd(const std::string& label);

// The log printed for a failure message.
std::string everything();

}  // namespace runlog
