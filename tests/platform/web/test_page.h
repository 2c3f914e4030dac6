// A scripted stand-in for the page (test_page.js): it records what the
// platform asks of it and plays input and answers at set times, so the
// tests see the platform exactly as page_bridge.js drives a real page.
#pragma once

#include <string>

extern "C" {
void testpage_reset(int viewportWidth, int viewportHeight);
// Every call the platform made since the last reset, one line each.
char* testpage_log(void);
// Input the page delivers to a window (its page id; 0: the window with the
// page's frame) once the program next lets the browser run (after `afterMs`
// milliseconds; at once when negative): a click on the close control, or a
// key going down or up.
void testpage_click_close(int window, int afterMs);
void testpage_key(int window, int afterMs, int down, int keyCode, int altHeld, int repeat);
// Message boxes are answered this long after they are shown.
void testpage_answer_boxes_after(int ms);
// Milliseconds since the page started.
double testpage_now(void);
// What the page shows of a window (its page id: the handle's number).
int testpage_visible(int window);
int testpage_client_area(int window, int component);
// The count of presented frames the platform last gave the page.
int testpage_frames(void);
// Boxes shown since the last reset, and the title of the last one (malloc'd).
int testpage_box_count(void);
char* testpage_last_box_title(void);
}

namespace testpage {

// The log as one string (testpage_log's lines).
std::string log();

}  // namespace testpage
