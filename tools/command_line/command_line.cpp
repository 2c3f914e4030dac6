#include "tools/command_line/command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace toolcli {

namespace {

// getopt_long's value for the option at index i of the caller's list; far
// above every character, so that it never meets a short option.
constexpr int kFirstOptionValue = 0x1000;
constexpr int kHelpValue = 'h';

// '+': stop at the first word that is not an option (it is an error here,
// not something to move aside); ':': report a missing value apart from an
// unknown option.
constexpr const char* kShortOptions = "+:h";

std::string nameOf(const std::string& word) { return word.substr(0, word.find('=')); }

// How many of the options `word` (an unknown long option as getopt_long saw
// it) is an abbreviation of.
std::size_t optionsStartingWith(const std::string& word, const std::vector<ValueOption>& options) {
    const std::string prefix = nameOf(word).substr(2);
    std::size_t count = 0;
    for (const ValueOption& option : options) {
        count += std::string(option.name).compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    }
    count += std::string("help").compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return count;
}

}  // namespace

Parsed parseOptions(const std::vector<std::string>& arguments, const std::vector<ValueOption>& options,
                    std::string& error) {
    std::vector<struct option> table;
    for (std::size_t i = 0; i < options.size(); ++i) {
        table.push_back({options[i].name, required_argument, nullptr, kFirstOptionValue + static_cast<int>(i)});
    }
    table.push_back({"help", no_argument, nullptr, kHelpValue});
    table.push_back({nullptr, 0, nullptr, 0});

    // getopt_long wants writable words, with a program name in front.
    std::vector<std::string> words = {"tool"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    opterr = 0;  // the messages are ours
    optind = 0;  // 0, not 1: glibc starts afresh, forgetting any earlier parse
    for (;;) {
        const int found = getopt_long(argc, argv.data(), kShortOptions, table.data(), nullptr);
        if (found == -1) {
            break;
        }
        // The word just read; getopt_long has moved past it.
        const std::string word = optind >= 1 && optind <= argc ? words[static_cast<std::size_t>(optind - 1)] : "";
        if (found == kHelpValue) {
            return Parsed::Help;
        }
        if (found == ':') {
            error = nameOf(word) + " needs a value";
            return Parsed::Fail;
        }
        if (found == '?') {
            if (optopt == kHelpValue && word.rfind("--", 0) == 0) {
                error = "--help takes no value";
            } else if (optopt != 0) {
                error = std::string("unknown option '-") + static_cast<char>(optopt) + "'";
            } else if (optionsStartingWith(word, options) > 1) {
                error = "ambiguous option '" + nameOf(word) + "'";
            } else {
                error = "unknown option '" + word + "'";
            }
            return Parsed::Fail;
        }
        const ValueOption& option = options[static_cast<std::size_t>(found - kFirstOptionValue)];
        if (optarg == nullptr || optarg[0] == '\0') {
            error = std::string("--") + option.name + " needs a non-empty value";
            return Parsed::Fail;
        }
        *option.value = optarg;
    }
    if (optind < argc) {
        error = "unexpected argument '" + words[static_cast<std::size_t>(optind)] + "'";
        return Parsed::Fail;
    }
    return Parsed::Run;
}

bool parseWholeNumber(const std::string& text, int low, int high, int& value) {
    // Nine digits stay below 2^31 whatever they are.
    if (text.empty() || text.size() > 9) {
        return false;
    }
    long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        number = number * 10 + (c - '0');
    }
    if (number < low || number > high) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

std::string wholeNumberError(const std::string& option, const std::string& text, int low, int high) {
    return option + ": '" + text + "' is not a whole number from " + std::to_string(low) + " to " +
           std::to_string(high);
}

std::vector<std::string> argumentsOf(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

std::string programName(int argc, char** argv, const char* fallback) {
    if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0') {
        return fallback;
    }
    const std::string invoked = argv[0];
    return invoked.substr(invoked.rfind('/') + 1);
}

void printError(const std::string& program, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
}

int usageError(const std::string& program, const std::string& message) {
    printError(program, message);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", program.c_str());
    return kExitUsage;
}

int finishStandardOutput(const std::string& program, int exitCode) {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return exitCode;
    }
    printError(program, std::string("cannot write standard output: ") + std::strerror(errno));
    // A run that failed already keeps its own exit code.
    return exitCode == kExitDone ? kExitFailed : exitCode;
}

}  // namespace toolcli
