// The command line as every tool here reads it, so that they all behave
// alike: GNU-style long options (getopt_long) taking their value as the next
// word or after '=' (--frames 5, --frames=5), a repeated option keeping its
// last value, -h and --help for the usage text. A bad command line gets one
// line saying what is wrong and a hint to --help, and exit code 2.
#pragma once

#include <string>
#include <vector>

namespace toolcli {

// The exit codes every tool uses.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;  // the run could not start or did not finish
constexpr int kExitUsage = 2;   // bad command line, or a path it names that cannot be used

// An option that takes a value; the value is stored in `*value`, which keeps
// what it held (a default) when the option is not given.
struct ValueOption {
    const char* name;  // without the leading dashes
    std::string* value;
};

enum class Parsed { Run, Help, Fail };

// Parses the words that follow the program name. Every option takes a
// non-empty value; anything that is not an option is an error, and so is an
// unknown or ambiguous option (unambiguous abbreviations are taken). On Fail,
// `error` says what is wrong.
Parsed parseOptions(const std::vector<std::string>& arguments, const std::vector<ValueOption>& options,
                    std::string& error);

// A decimal whole number of digits alone (no sign, no blanks) within
// [low, high].
bool parseWholeNumber(const std::string& text, int low, int high, int& value);

// "--frames: 'abc' is not a whole number from 1 to 1000000".
std::string wholeNumberError(const std::string& option, const std::string& text, int low, int high);

// The arguments after the program name.
std::vector<std::string> argumentsOf(int argc, char** argv);

// The program's name as it was invoked, without its directory; `fallback`
// when the system gave none.
std::string programName(int argc, char** argv, const char* fallback);

// "program: message" on standard error.
void printError(const std::string& program, const std::string& message);

// printError, then "Try 'program --help' for more information."; returns
// kExitUsage.
int usageError(const std::string& program, const std::string& message);

// Flushes standard output. Returns exitCode when all that was printed there
// got out; otherwise says so on standard error and returns kExitFailed in
// place of kExitDone, so that a full disk never passes for a finished run.
int finishStandardOutput(const std::string& program, int exitCode);

}  // namespace toolcli
