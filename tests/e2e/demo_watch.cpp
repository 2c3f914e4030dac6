/*
 * Polling helpers that put xprobe queries of the X server together with DemoProcess state. The
 * window and box waits check on every poll whether the demo is still running, so they end early
 * and return 0 when it exits. waitForDrawnFrame judges captures by how many sampled pixels are
 * clearly coloured. waitWhileDrawing has no fixed limit; it fails only when the frame count stops
 * changing or the demo ends.
 */
#include "tests/e2e/demo_watch.h"

#include <cstdlib>
#include <thread>

namespace e2e {

xprobe::XWindow waitForDemoWindow(const xprobe::Probe& probe, DemoProcess& demo, std::chrono::milliseconds limit) {
    xprobe::XWindow found = 0;
    xprobe::pollUntil(
        [&] {
            // Only this process's window counts, not one a previous run left.
            for (xprobe::XWindow window : probe.windowsTitled("Vandreth")) {
                // A window counts only when its owning pid is this child's and it is mapped and
                // viewable.
                if (probe.processId(window) == demo.pid() && probe.state(window).viewable) {
                    found = window;
                    return true;
                }
            }
            // The poll also ends when the demo has exited; found then stays 0.
            return !demo.running();
        },
        limit);
    return found;
}

xprobe::Image waitForDrawnFrame(const xprobe::Probe& probe, xprobe::XWindow window, std::chrono::milliseconds limit) {
    xprobe::Image image;
    const bool drawn = xprobe::pollUntil(
        [&] {
            image = probe.capture(window);
            if (image.rgb.empty()) {
                return false;
            }
            int coloured = 0;
            // Every fourth pixel is sampled; (200,120,60) gives 80+60=140 and counts, while a grey
            // (100,100,100) gives 0.
            for (int y = 0; y < image.height; y += 4) {
                for (int x = 0; x < image.width; x += 4) {
                    const auto pixel = image.at(x, y);
                    coloured += std::abs(pixel.r - pixel.g) + std::abs(pixel.g - pixel.b) > 40;
                }
            }
            return coloured > 100;  // spheres and lights are on it
        },
        limit);
    // On timeout the last capture is thrown away.
    return drawn ? image : xprobe::Image{};
}

xprobe::XWindow waitForDemoBox(const xprobe::Probe& probe, DemoProcess& demo, std::chrono::milliseconds limit) {
    xprobe::XWindow found = 0;
    xprobe::pollUntil(
        [&] {
            const auto boxes = probe.dialogsOf(demo.pid());
            // When the demo has several dialogs, the first one listed is taken.
            found = boxes.empty() ? 0 : boxes.front();
            return found != 0 || !demo.running();
        },
        limit);
    return found;
}

bool waitWhileDrawing(DemoProcess& demo, const std::function<bool()>& done) {
    // The stall clock restarts on each change in the count; done() is tried before running(), so a
    // condition met just as the demo exits still returns true.
    unsigned long frames = demo.framesPresented();
    auto lastProgress = std::chrono::steady_clock::now();
    for (;;) {
        if (done()) {
            return true;
        }
        if (!demo.running()) {
            return false;
        }
        const unsigned long now = demo.framesPresented();
        if (now != frames) {
            frames = now;
            lastProgress = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - lastProgress > kStallLimit) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace e2e
