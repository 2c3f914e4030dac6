// Watching the demo on a display: its window, its first drawn frame, its
// message boxes, its drawing. Each wait ends early when the demo ends.
//
// No wait depends on how fast the machine is. A wait for something that
// comes once (a window, a box, the end) is bounded only by kHangLimit, far
// beyond what any machine takes (start-up is a second or two with Mesa's
// software renderer, under AddressSanitizer a few more); a wait for
// something the drawing reaches fails only when the demo stops drawing.
#pragma once

#include <chrono>
#include <functional>

#include "tests/e2e/demo_process.h"
#include "tests/e2e/x11_probe.h"

namespace e2e {

inline constexpr std::chrono::milliseconds kHangLimit{std::chrono::minutes(2)};
// No frame presented for this long: the demo has stopped drawing.
inline constexpr std::chrono::milliseconds kStallLimit{std::chrono::minutes(1)};

// The demo's window ("Vandreth", its process) once it is viewable; 0 when the
// demo ended first or the time ran out.
xprobe::XWindow waitForDemoWindow(const xprobe::Probe& probe, DemoProcess& demo, std::chrono::milliseconds limit);

// The first capture of the window that shows a drawn frame (spheres and
// lights, not an empty window); an empty image when none came in time.
xprobe::Image waitForDrawnFrame(const xprobe::Probe& probe, xprobe::XWindow window, std::chrono::milliseconds limit);

// A message box of the demo's once one is viewable; 0 when the demo ended
// first or the time ran out.
xprobe::XWindow waitForDemoBox(const xprobe::Probe& probe, DemoProcess& demo, std::chrono::milliseconds limit);

// Calls done every few milliseconds until it returns true (true), or until
// the demo has ended or has presented no frame for kStallLimit (false). The
// demo must run with a frame counter (DemoProcess::Options::frameCounter).
bool waitWhileDrawing(DemoProcess& demo, const std::function<bool()>& done);

}  // namespace e2e
