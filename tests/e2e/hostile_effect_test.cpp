// Hostile effect files, each given to the demo binary as its shader.bin on a
// private X display: every one must end in the shader-compile box naming the
// file (and the line, where there is one), then the start-up box, exit code
// 0, within seconds and within a bounded memory. The boxes are found by
// their titles and answered through X as a person would; the text they drew
// is recorded by a preloaded library (box_recorder_preload.cpp).
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/demo_process.h"
#include "tests/e2e/demo_watch.h"
#include "tests/e2e/x11_probe.h"
#include "tests/support/costly_effects.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kBinary = VANDRETH_BINARY;
const std::string kEffect = VANDRETH_EFFECT_FILE;
const std::string kRecorder = VANDRETH_BOX_RECORDER;
const std::string kFrameCounter = VANDRETH_FRAME_COUNTER;

const std::string kCompileCaption = u8"シェーダーコンパイルエラー";
const std::string kStartUpText = u8"Render初期化エラー";
// A box without a caption is titled so.
const std::string kUntitled = "Error";

// The demo on Mesa's software GL peaks at about 85 MB (185 MB with the
// sanitizers' bookkeeping) whatever file it refuses: the loader reads at most
// 1 MiB and refuses the rest before the driver's compiler sees it. A macro
// or function doubled 39 times grows the compiler by about 1 GB a second,
// and a local array of 10^8 floats takes 1.6 GB, so 512 MB is far above
// every refusal and far below every blow-up.
constexpr long kPeakResidentLimitKilobytes = 512 * 1024;

std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

std::string repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

// The line (from 1) on which piece first stands in text.
int lineOf(const std::string& text, const std::string& piece) {
    const std::size_t at = text.find(piece);
    return at == std::string::npos ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

using testeffects::kSmallEffect;

std::string spoiled(const std::string& from, const std::string& to) {
    std::string text = kSmallEffect;
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Text as a box draws it, without the spaces and line breaks it may add or
// drop where it wraps: pieces are compared in the same form.
std::string squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') {
            out += c;
        }
    }
    return out;
}

// The demo in folder with its boxes' text recorded into record. The
// recorder is not linked into the demo; in the sanitizer build the
// AddressSanitizer runtime is told that it may come second.
DemoProcess::Options recordingBoxes(const std::string& folder, const std::string& record) {
    DemoProcess::Options options;
    options.workingDirectory = folder;
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.environment = {"LD_PRELOAD=" + kRecorder, "VANDRETH_BOX_RECORD_FILE=" + record,
                           "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") +
                               (asan != nullptr && *asan != '\0' ? ":" : "") + "verify_asan_link_order=0"};
    return options;
}

struct HostileFile {
    const char* name;
    // Puts shader.bin (or whatever stands in its place) into the folder, and
    // says which pieces the compile box's text must hold.
    std::function<std::vector<std::string>(const std::string& folder)> make;
    bool unreadable = false;  // the demo runs without root's permission override
};

std::vector<std::string> withFile(const std::string& folder, const std::string& contents,
                                  std::vector<std::string> pieces) {
    writeFile(folder + "/shader.bin", contents);
    return pieces;
}

// The ways a file can be hostile, each with what the box must say.
std::vector<HostileFile> hostileFiles() {
    std::vector<HostileFile> files;
    auto add = [&](const char* name, std::function<std::vector<std::string>(const std::string&)> make,
                   bool unreadable = false) {
        files.push_back({name, std::move(make), unreadable});
    };

    add("Missing", [](const std::string&) { return std::vector<std::string>{"shader.bin: cannot open the file"}; });
    add("Empty", [](const std::string& f) { return withFile(f, "", {"shader.bin: empty file"}); });
    add("Directory", [](const std::string& f) {
        mkdir((f + "/shader.bin").c_str(), 0755);
        return std::vector<std::string>{"shader.bin: not a regular file (a directory)"};
    });
    add("SymbolicLinkLoop", [](const std::string& f) {
        EXPECT_EQ(symlink("shader.bin", (f + "/shader.bin").c_str()), 0);
        return std::vector<std::string>{"shader.bin: cannot open the file: Too many levels of symbolic links"};
    });
    add(
        "Unreadable",
        [](const std::string& f) {
            writeFile(f + "/shader.bin", kSmallEffect);
            chmod((f + "/shader.bin").c_str(), 0);
            return std::vector<std::string>{"shader.bin: cannot open the file: Permission denied"};
        },
        true);
    add("Fifo", [](const std::string& f) {
        EXPECT_EQ(mkfifo((f + "/shader.bin").c_str(), 0644), 0);
        return std::vector<std::string>{"shader.bin: not a regular file (a pipe)"};
    });
    add("Socket", [](const std::string& f) {
        const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const std::string path = f + "/shader.bin";
        EXPECT_LT(path.size(), sizeof address.sun_path);
        std::memcpy(address.sun_path, path.c_str(), std::min(path.size(), sizeof address.sun_path - 1));
        EXPECT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        close(listening);  // the socket file stays
        return std::vector<std::string>{"shader.bin: not a regular file (a socket)"};
    });
    add("OldMacLineEnds", [](const std::string& f) {
        std::string text = kSmallEffect;
        std::replace(text.begin(), text.end(), '\n', '\r');
        return withFile(f, text, {"shader.bin:1: the line ends are carriage returns alone (old Mac line ends)"});
    });
    add("Extension", [](const std::string& f) {
        const std::string text = spoiled("void main() {\n    outColor",
                                         "#extension GL_ARB_gpu_shader5 : enable\nvoid main() {\n    outColor");
        return withFile(f, text,
                        {"shader.bin:" + std::to_string(lineOf(text, "#extension")) + ": #extension is not allowed"});
    });
    add("Binary", [](const std::string& f) {
        return withFile(f,
                        std::string("\x7F"
                                    "ELF\x02\x01\x01\x00\x00",
                                    9),
                        {"shader.bin:1: binary data"});
    });
    add("NulBytes", [](const std::string& f) {
        return withFile(f, std::string("@effect 1\n@tech\0nique T\n", 24), {"shader.bin:2: binary data: NUL byte"});
    });
    add("InvalidUtf8", [](const std::string& f) {
        return withFile(f, "@effect 1\n// caf\xE9\n", {"shader.bin:2: invalid text: not UTF-8"});
    });
    add("HundredMegabytes", [](const std::string& f) {
        writeFile(f + "/shader.bin", "@effect 1\n");
        EXPECT_EQ(truncate((f + "/shader.bin").c_str(), 100L * 1024 * 1024), 0);
        return std::vector<std::string>{"shader.bin: the file is larger than 1 MiB"};
    });
    add("Truncated", [](const std::string& f) {
        const std::string whole = readAll(kEffect);
        return withFile(f, whole.substr(0, whole.size() / 2), {"shader.bin:", "truncated"});
    });
    add("BrokenGlsl", [](const std::string& f) {
        const std::string text = spoiled("outColor = eyePosition;", "outColor = eyePosition +;");
        return withFile(f, text,
                        {"technique TStandard, pass 0, fragment stage (line 11) does not compile",
                         "shader.bin:" + std::to_string(lineOf(text, "eyePosition +;")) + ":"});
    });
    add("LinkFailure", [](const std::string& f) {
        return withFile(f, spoiled("void main() {\n    outColor", "void notMain() {\n    outColor"),
                        {"technique TStandard, pass 0 (line 5) does not link"});
    });
    add("DuplicateNames", [](const std::string& f) {
        return withFile(f, spoiled("@parameter vec4 eyePosition", "@parameter vec4 matWorldViewProj"),
                        {"shader.bin:3: parameter \"matWorldViewProj\" declared twice"});
    });
    add("BadPasses", [](const std::string& f) {
        return withFile(f, spoiled("@pass 0", "@pass 1"), {"shader.bin:5:", "expected pass 0"});
    });
    add("KeywordAsParameterName", [](const std::string& f) {
        return withFile(f, spoiled("@parameter vec4 eyePosition", "@parameter vec4 input"),
                        {"shader.bin:3: parameter name \"input\" is a GLSL keyword"});
    });
    add("JapaneseInTheMessage", [](const std::string& f) {
        return withFile(f, spoiled("TStandard", u8"T名前"), {u8"shader.bin:4: bad technique name \"T名前\""});
    });
    add("DeepExpression", [](const std::string& f) {
        // 20 000 terms, 90 KB: the driver's compiler recursed off an 8 MB stack.
        const std::string text =
            spoiled("outColor = eyePosition;", "outColor = vec4(1.0" + repeated(" + 1.0", 20000) + ");");
        return withFile(f, text, {"shader.bin:11:", "too much GLSL for one stage"});
    });
    add("MacroDoubling", [](const std::string& f) {
        // 11 KB that expand to 2^39 tokens.
        std::string macros = "#define A0 x\n";
        for (int i = 1; i <= 39; ++i) {
            macros +=
                "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1) + "\n";
        }
        const std::string text = spoiled("layout(location = 0) out vec4 outColor;",
                                         macros + "layout(location = 0) out vec4 outColor;\nfloat A39;");
        return withFile(f, text, {"shader.bin:12: #define is not allowed"});
    });
    add("FunctionDoubling", [](const std::string& f) {
        std::string functions = "float f0(float x) { return x * 1.5; }\n";
        for (int i = 1; i <= 39; ++i) {
            const std::string callee = "f" + std::to_string(i - 1);
            functions += "float f" + std::to_string(i) + "(float x) { return " + callee + "(" + callee + "(x)); }\n";
        }
        const std::string text = spoiled("void main() {\n    outColor = eyePosition;",
                                         functions + "void main() {\n    outColor = vec4(f39(1.0));");
        return withFile(f, text, {"shader.bin:11:", "too much GLSL for one stage"});
    });
    add("HugeLocalArray", [](const std::string& f) {
        const std::string text = spoiled("outColor = eyePosition;", "float a[100000000];\n    outColor = vec4(a[7]);");
        return withFile(f, text, {"shader.bin:14:", "larger than the loader allows"});
    });
    add("ManyPassesAndABigCommonBlock", [](const std::string& f) {
        // 64 techniques of 64 passes with a 600 KB common block: 17 to 40 s.
        std::string text = "@effect 1\n@common\n";
        for (int i = 0; text.size() < 600 * 1024; ++i) {
            text += "float f" + std::to_string(i) + "(float x) { return x * " + std::to_string(i) + ".0; }\n";
        }
        for (int t = 0; t < 64; ++t) {
            text += "@technique T" + std::to_string(t) + "\n";
            for (int p = 0; p < 64; ++p) {
                text += "@pass " + std::to_string(p) + "\n@vertex\nvoid main(){}\n@fragment\nvoid main(){}\n";
            }
        }
        return withFile(f, text + "@end\n", {"shader.bin:2:", "the common block"});
    });
    return files;
}

// Waits for the demo's next box, checks its title and presses Return on it;
// true once it has gone. Its window id may be the next box's too (a new
// connection can reuse ids), so it is told gone by its title.
bool answerBox(const xprobe::Probe& probe, const std::string& title, DemoProcess& demo) {
    const xprobe::XWindow box = waitForDemoBox(probe, demo, kHangLimit);
    if (box == 0) {
        return false;
    }
    EXPECT_EQ(probe.title(box), title);
    probe.sendKey(box, "Return");
    return xprobe::pollUntil(
        [&] {
            for (xprobe::XWindow candidate : probe.windowsTitled(title)) {
                if (probe.state(candidate).viewable) {
                    return false;
                }
            }
            return true;
        },
        kHangLimit);
}

class HostileEffectTest : public ::testing::TestWithParam<HostileFile> {
protected:
    void SetUp() override { ASSERT_TRUE(probe_.connected()) << "no X display"; }

    bool answerBox(const std::string& title, DemoProcess& demo) { return e2e::answerBox(probe_, title, demo); }

    xprobe::Probe probe_;
};

TEST_P(HostileEffectTest, GivesItsBoxesAndEndsWithZeroInSecondsAndBoundedMemory) {
    const HostileFile& file = GetParam();
    const std::string folder = makeFolder(std::string("hostile_") + file.name);
    const std::vector<std::string> pieces = file.make(folder);
    const std::string record = folder + "/boxes.txt";

    DemoProcess::Options options = recordingBoxes(folder, record);
    options.withoutPermissionOverride = file.unreadable;
    const auto start = Clock::now();
    DemoProcess demo(kBinary, options);
    ASSERT_TRUE(demo.started());

    EXPECT_TRUE(answerBox(kCompileCaption, demo)) << "no compile box; stderr: " << demo.standardError();
    EXPECT_TRUE(answerBox(kUntitled, demo)) << "no start-up box; stderr: " << demo.standardError();
    ASSERT_TRUE(demo.waitForExit(kHangLimit)) << "still running";
    const long milliseconds =
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    std::cout << "[ measured ] " << file.name << ": ended " << milliseconds << " ms after start, peak "
              << demo.peakResidentKilobytes() / 1024 << " MB resident\n";

    EXPECT_EQ(demo.exitCode(), 0) << demo.standardError();
    EXPECT_LT(demo.peakResidentKilobytes(), kPeakResidentLimitKilobytes);
    // What the boxes drew, in order; a box that could show only part of its
    // text writes the whole of it to standard error as well.
    const std::string drawn = squeezed(readAll(record) + demo.standardError());
    std::size_t at = 0;
    for (const std::string& piece : pieces) {
        const std::size_t found = drawn.find(squeezed(piece), at);
        EXPECT_NE(found, std::string::npos) << "\"" << piece << "\" not in what the boxes showed:\n"
                                            << readAll(record) << "\n"
                                            << demo.standardError();
        at = found == std::string::npos ? at : found;
    }
    EXPECT_NE(drawn.find(squeezed(kStartUpText), at), std::string::npos) << "the start-up box comes last";
}

INSTANTIATE_TEST_SUITE_P(Files, HostileEffectTest, ::testing::ValuesIn(hostileFiles()),
                         [](const ::testing::TestParamInfo<HostileFile>& param) {
                             return std::string(param.param.name);
                         });

using testeffects::CostlyEffect;
using testeffects::neverTrueLoops;

// The bound itself is 5 s on an idle machine of two cores; the test's limit
// is generous so that it holds on a loaded one too, and still far below
// what these effects took before (38 s to many minutes; the quicker ones
// need the sum with the probe's own time to stay under it).
constexpr auto kStartUpLimit = 20s;

class CostlyEffectTest : public ::testing::TestWithParam<CostlyEffect> {
protected:
    void SetUp() override { ASSERT_TRUE(probe_.connected()) << "no X display"; }

    xprobe::Probe probe_;
};

TEST_P(CostlyEffectTest, ShowsTheWindowPromptlyOrIsRefusedAsTooCostly) {
    const CostlyEffect& effect = GetParam();
    const std::string folder = makeFolder(std::string("costly_") + effect.name);
    writeFile(folder + "/shader.bin", effect.make());
    const std::string record = folder + "/boxes.txt";

    // Both preloads: the boxes' recorder and the frame counter.
    DemoProcess::Options options = recordingBoxes(folder, record);
    options.frameCounter = kFrameCounter;
    options.environment.front() += " " + kFrameCounter;
    // Every run meets the driver cold, as a user's first run of an edited
    // effect does: what an earlier run left in Mesa's shader cache would
    // otherwise decide the outcome. In the sanitizer build, freed memory is
    // held back for a while to catch its use; for the driver's compiler that
    // is hundreds of megabytes the demo does not itself hold, so the hold is
    // kept small.
    options.environment.push_back("MESA_SHADER_CACHE_DISABLE=true");
    for (std::string& variable : options.environment) {
        if (variable.rfind("ASAN_OPTIONS=", 0) == 0) {
            variable += ":quarantine_size_mb=16";
        }
    }
    const auto start = Clock::now();
    DemoProcess demo(kBinary, options);
    ASSERT_TRUE(demo.started());
    xprobe::XWindow window = 0;
    xprobe::pollUntil(
        [&] {
            for (xprobe::XWindow candidate : probe_.windowsTitled("Vandreth")) {
                if (probe_.processId(candidate) == demo.pid() && probe_.state(candidate).viewable) {
                    window = candidate;
                }
            }
            return window != 0 || !probe_.dialogsOf(demo.pid()).empty() || !demo.running();
        },
        kHangLimit);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);

    if (window != 0) {
        // The window shows once the first frame is on its way: it must come.
        const unsigned long frames = demo.framesPresented();
        EXPECT_TRUE(xprobe::pollUntil([&] { return demo.framesPresented() > frames || !demo.running(); }, kHangLimit));
        const auto firstFrame = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        std::cout << "[ measured ] " << effect.name << ": window " << elapsed.count() << " ms, a frame "
                  << firstFrame.count() << " ms after start\n";
        EXPECT_LT(firstFrame, kStartUpLimit);
        probe_.sendCloseRequest(window);
    } else {
        std::cout << "[ measured ] " << effect.name << ": refused " << elapsed.count() << " ms after start\n";
        EXPECT_LT(elapsed, kStartUpLimit);
        EXPECT_TRUE(answerBox(probe_, kCompileCaption, demo)) << "no compile box; stderr: " << demo.standardError();
        EXPECT_TRUE(answerBox(probe_, kUntitled, demo)) << "no start-up box; stderr: " << demo.standardError();
        const std::string drawn = readAll(record);
        EXPECT_TRUE(drawn.find("too costly") != std::string::npos || drawn.find("too much GLSL") != std::string::npos)
            << "the box does not say the effect costs too much:\n"
            << drawn;
    }
    ASSERT_TRUE(demo.waitForExit(kHangLimit)) << "still running";
    std::cout << "[ measured ] " << effect.name << ": peak " << demo.peakResidentKilobytes() / 1024 << " MB resident\n";
    EXPECT_EQ(demo.exitCode(), 0) << demo.standardError();
    EXPECT_LT(demo.peakResidentKilobytes(), kPeakResidentLimitKilobytes);
}

INSTANTIATE_TEST_SUITE_P(Effects, CostlyEffectTest, ::testing::ValuesIn(testeffects::costlyEffects()),
                         [](const ::testing::TestParamInfo<CostlyEffect>& param) {
                             return std::string(param.param.name);
                         });

// The demo's start-up probe child: the process whose parent is demo, or 0.
pid_t probeChildOf(pid_t demo) {
    DIR* processes = opendir("/proc");
    if (processes == nullptr) {
        return 0;
    }
    pid_t found = 0;
    while (const dirent* entry = readdir(processes)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) {
            continue;
        }
        // The parent is the first number after the command name's last ')'.
        const std::string stat = readAll("/proc/" + std::to_string(pid) + "/stat");
        const std::size_t nameEnd = stat.rfind(')');
        int parent = 0;
        if (nameEnd != std::string::npos && std::sscanf(stat.c_str() + nameEnd + 1, " %*c %d", &parent) == 1 &&
            parent == demo) {
            found = pid;
            break;
        }
    }
    closedir(processes);
    return found;
}

// True while the demo's main thread sleeps in the probe's wait: a poll of
// 10 ms between two samples of the child (the kernel shows the system call
// a thread is blocked in, with its arguments in hexadecimal).
bool waitingForProbe(pid_t demo) {
    long number = -1;
    unsigned long arguments[3] = {};
    const std::string call = readAll("/proc/" + std::to_string(demo) + "/syscall");
    return std::sscanf(call.c_str(), "%ld %lx %lx %lx", &number, &arguments[0], &arguments[1], &arguments[2]) == 4 &&
           number == SYS_poll && arguments[2] == 10;
}

struct SignalDuringProbe {
    const char* name;
    int signal;
};

class SignalDuringProbeTest : public ::testing::TestWithParam<SignalDuringProbe> {
protected:
    void SetUp() override { ASSERT_TRUE(probe_.connected()) << "no X display"; }

    xprobe::Probe probe_;
};

// While the demo waits for the verdict on a costly effect, a signal ends it
// at once with exit code 0 and no box; the probe child is killed and reaped
// before the demo ends, so it leaves nothing behind.
TEST_P(SignalDuringProbeTest, EndsTheDemoPromptlyAndTheChildWithIt) {
    const std::string folder = makeFolder(std::string("signal_during_probe_") + GetParam().name);
    writeFile(folder + "/shader.bin", neverTrueLoops(40));
    DemoProcess::Options options;
    options.workingDirectory = folder;
    DemoProcess demo(kBinary, options);
    ASSERT_TRUE(demo.started());

    pid_t child = 0;
    ASSERT_TRUE(xprobe::pollUntil(
        [&] {
            child = probeChildOf(demo.pid());
            return (child != 0 && waitingForProbe(demo.pid())) || !demo.running();
        },
        kHangLimit));
    ASSERT_TRUE(demo.running()) << "ended before its probe's verdict; stderr: " << demo.standardError();
    ASSERT_NE(child, 0);

    const auto sent = Clock::now();
    demo.signal(GetParam().signal);
    bool boxShown = false;
    const bool ended = xprobe::pollUntil(
        [&] {
            boxShown = boxShown || !probe_.dialogsOf(demo.pid()).empty();
            return !demo.running();
        },
        kHangLimit);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
    ASSERT_TRUE(ended) << "still running";
    std::cout << "[ measured ] ended " << took.count() << " ms after the signal\n";
    // A bound against a hang, not a measurement: the end takes a fraction
    // of a second. That the wait was cut short, not sat out, the message
    // tells whatever the machine's load.
    EXPECT_LT(took, 10s);
    EXPECT_EQ(demo.termSignal(), 0) << "ended by signal " << demo.termSignal();
    EXPECT_EQ(demo.exitCode(), 0) << demo.standardError();
    EXPECT_NE(demo.standardError().find("shader.bin: start-up was interrupted"), std::string::npos)
        << demo.standardError();
    EXPECT_FALSE(boxShown) << "a box came up after the signal";
    errno = 0;
    EXPECT_TRUE(kill(child, 0) != 0 && errno == ESRCH) << "the probe child " << child << " outlived the demo";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringProbeTest,
                         ::testing::Values(SignalDuringProbe{"Terminate", SIGTERM},
                                           SignalDuringProbe{"Interrupt", SIGINT}),
                         [](const ::testing::TestParamInfo<SignalDuringProbe>& param) {
                             return std::string(param.param.name);
                         });

// Not hostile, but what editors write: a byte order mark before "@effect".
// The demo starts and shows its window, and nothing is said.
TEST(AcceptedEffectTest, AByteOrderMarkIsSkipped) {
    xprobe::Probe probe;
    ASSERT_TRUE(probe.connected());
    const std::string folder = makeFolder("effect_with_byte_order_mark");
    writeFile(folder + "/shader.bin", "\xEF\xBB\xBF" + readAll(kEffect));
    DemoProcess::Options options;
    options.workingDirectory = folder;
    DemoProcess demo(kBinary, options);
    const xprobe::XWindow window = waitForDemoWindow(probe, demo, kHangLimit);
    ASSERT_NE(window, 0u) << "no window; stderr: " << demo.standardError();
    probe.sendCloseRequest(window);
    ASSERT_TRUE(demo.waitForExit(kHangLimit));
    EXPECT_EQ(demo.exitCode(), 0);
    EXPECT_EQ(demo.standardError(), "");
}

// An effect without the technique the frame asks for: the demo runs on what
// the effect has, as designed, and the effect says once what it lacks.
TEST(AcceptedEffectTest, AMissingTechniqueIsNotedOnceAndTheDemoRuns) {
    xprobe::Probe probe;
    ASSERT_TRUE(probe.connected());
    const std::string folder = makeFolder("effect_without_the_technique");
    std::string text = readAll(kEffect);
    text.replace(text.find("@technique TStandard"), 20, "@technique TOther");
    writeFile(folder + "/shader.bin", text);
    DemoProcess::Options options;
    options.workingDirectory = folder;
    DemoProcess demo(kBinary, options);
    const xprobe::XWindow window = waitForDemoWindow(probe, demo, kHangLimit);
    ASSERT_NE(window, 0u) << "no window; stderr: " << demo.standardError();
    // Every frame asks for the technique; once the note is out, a few more
    // frames are let through before the window is closed.
    EXPECT_TRUE(xprobe::pollUntil([&] { return !demo.standardError().empty() || !demo.running(); }, kHangLimit));
    std::this_thread::sleep_for(200ms);
    probe.sendCloseRequest(window);
    ASSERT_TRUE(demo.waitForExit(kHangLimit));
    EXPECT_EQ(demo.exitCode(), 0);
    EXPECT_EQ(demo.standardError(), "Vandreth: effect shader.bin has no technique \"TStandard\"\n");
}

}  // namespace
}  // namespace e2e
