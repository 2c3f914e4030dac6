// The browser build end to end: drive_demo.js serves build-web/site on
// 127.0.0.1, plays a scenario in headless Chromium (WebGL 2 in software)
// and reports what the page showed; the pictures are judged as the desktop
// end-to-end test judges its window.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/frame_analysis.h"
#include "tools/capture/png_file.h"

namespace {

using namespace e2e;

// What the driver saw: its result.txt, text values unquoted.
struct PageRun {
    int exitStatus = -1;
    std::string out;
    std::map<std::string, std::string> values;

    std::string operator[](const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? std::string("(missing)") : it->second;
    }
    std::string console() const {
        std::ifstream in(out + "/console.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// JSON's quoted form of the page's texts: only \" \\ \n and \uXXXX of
// control characters can occur in them.
std::string unquote(const std::string& value) {
    if (value.size() < 2 || value.front() != '"') {
        return value;
    }
    std::string text;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == '\\' && i + 2 < value.size()) {
            ++i;
            text += value[i] == 'n' ? '\n' : value[i];
        } else {
            text += value[i];
        }
    }
    return text;
}

PageRun drive(const std::string& scenario, int frames) {
    PageRun run;
    run.out = std::string(::testing::TempDir()) + "web_e2e_" + scenario;
    const std::string command = std::string("rm -rf '") + run.out + "' && timeout 280 '" VANDRETH_NODE "' '" +
                                VANDRETH_WEB_DRIVER "' --site '" VANDRETH_WEB_SITE_DIR "' --out '" + run.out +
                                "' --scenario " + scenario + " --frames " + std::to_string(frames);
    const int status = std::system(command.c_str());
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(run.out + "/result.txt");
    for (std::string line; std::getline(in, line);) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            run.values[line.substr(0, equals)] = unquote(line.substr(equals + 1));
        }
    }
    return run;
}

xprobe::Image toImage(const RgbImage& picture) {
    xprobe::Image image;
    image.width = static_cast<int>(picture.width);
    image.height = static_cast<int>(picture.height);
    image.rgb = picture.pixels;
    return image;
}

// A few hundred frames in, the canvas shows the box from inside, each sphere
// in its own colour where the camera and the rotation put it, and coloured
// light on the walls; the page's close control then ends the demo with 0.
TEST(WebDemoTest, FramesShowTheSpheresAndLitWallsAndTheCloseControlEndsWithZero) {
    const PageRun run = drive("run", 300);
    ASSERT_EQ(run.exitStatus, 0) << "the driver failed; page console:\n" << run.console();
    EXPECT_EQ(run["title"], "Vandreth");
    EXPECT_EQ(run["windowVisible"], "true");
    EXPECT_EQ(run["canvasWidth"], "640");
    EXPECT_EQ(run["canvasHeight"], "480");

    RgbImage picture;
    std::string error;
    ASSERT_TRUE(readPng(run.out + "/canvas.png", picture, error)) << error;
    ASSERT_EQ(picture.width, 640u);
    ASSERT_EQ(picture.height, 480u);
    const xprobe::Image image = toImage(picture);

    for (const auto& corner : {image.at(2, 2), image.at(637, 2), image.at(2, 477), image.at(637, 477)}) {
        EXPECT_TRUE(isGrey(corner, 24)) << corner.r << "," << corner.g << "," << corner.b;
    }
    const int before = std::atoi(run["framesBeforeScreenshot"].c_str());
    const int presented = std::atoi(run["framesAfterScreenshot"].c_str());
    ASSERT_GE(presented, 300);
    const FrameMatch match = matchFrame(image, presented + 5);
    std::cout << "[ measured ] the screenshot matches frame " << match.frame << " (weakest sphere share "
              << match.weakestShare << "); " << before << " to " << presented << " frames presented around it\n";
    ASSERT_GT(match.frame, 0) << "no frame places the spheres";
    // The box turns so slowly that a few dozen frames place the spheres
    // equally well, and the match is the earliest of them: so the picture is
    // judged against the frames the page reports around the screenshot.
    int shown = 0;
    float bestShare = -1.0f;
    for (int n = std::max(1, before - 5); n <= presented + 5; ++n) {
        float share = 0.0f;
        for (int s = 0; s < kSphereCount; ++s) {
            share += sphereColourShare(image, n, s);
        }
        if (share > bestShare) {
            bestShare = share;
            shown = n;
        }
    }
    for (int s = 0; s < kSphereCount; ++s) {
        EXPECT_GE(sphereColourShare(image, shown, s), 0.6f) << "sphere " << s << " on frame " << shown;
    }
    const int lit = litWallPixels(image, shown);
    std::cout << "[ measured ] lit wall pixels " << lit << "\n";
    EXPECT_GE(lit, 40);

    EXPECT_EQ(run["exitCode"], "0");
    EXPECT_EQ(run["windowVisibleAfterExit"], "false");
    EXPECT_EQ(run["status"], "The demo has ended (exit code 0).");
}

// A start-up failure: each dialog answered with Enter, in order; the window
// is never shown and the demo ends with 0. Without shader.bin in the page's
// folder the effect cannot load, and without WebGL there is no device: the
// cause's dialog, then the start-up one. Without float render targets the
// device comes up and the float buffer cannot be made: its one dialog.
struct Dialog {
    const char* caption;
    const char* textStart;
};

struct StartUpFailure {
    const char* name;
    const char* scenario;
    std::vector<Dialog> dialogs;
};

void PrintTo(const StartUpFailure& failure, std::ostream* os) { *os << failure.name; }

class WebStartUpFailureTest : public ::testing::TestWithParam<StartUpFailure> {};

TEST_P(WebStartUpFailureTest, TheDialogsComeInOrderAndTheWindowStaysHidden) {
    const StartUpFailure& failure = GetParam();
    const PageRun run = drive(failure.scenario, 1);
    ASSERT_EQ(run.exitStatus, 0) << "the driver failed; page console:\n" << run.console();
    ASSERT_EQ(run["dialogs"], std::to_string(failure.dialogs.size()));
    for (std::size_t i = 0; i < failure.dialogs.size(); ++i) {
        const std::string dialog = "dialog." + std::to_string(i);
        EXPECT_EQ(run[dialog + ".caption"], failure.dialogs[i].caption) << dialog;
        EXPECT_EQ(run[dialog + ".text"].rfind(failure.dialogs[i].textStart, 0), 0u) << run[dialog + ".text"];
        EXPECT_EQ(run[dialog + ".windowVisible"], "false") << dialog;
    }
    EXPECT_EQ(run["windowEverShown"], "false");
    EXPECT_EQ(run["framesPresented"], "0");
    EXPECT_EQ(run["exitCode"], "0");
    EXPECT_EQ(run["status"], "The demo has ended (exit code 0).");
}

const Dialog kRenderStartFailed = {"Error", "Render初期化エラー"};

INSTANTIATE_TEST_SUITE_P(
    Causes, WebStartUpFailureTest,
    ::testing::Values(
        StartUpFailure{"NoEffect", "no-effect", {{"シェーダーコンパイルエラー", "shader.bin: "}, kRenderStartFailed}},
        StartUpFailure{
            "NoWebGl", "no-webgl", {{"エラー", "Direct3Dデバイスを初期化できませんでした."}, kRenderStartFailed}},
        StartUpFailure{"NoFloatTargets", "no-float-target", {{"Error", "浮動小数点バッファの作成に失敗しました."}}}),
    [](const ::testing::TestParamInfo<StartUpFailure>& param) { return std::string(param.param.name); });

}  // namespace
