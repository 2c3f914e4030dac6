// The Win32 user-interface operations: a window class registry, windows that
// are never drawn, a message queue fed by the test's script, and message
// boxes that are written down and answered with IDOK at once.
#include "platform/recording/internal.h"

#include "platform/common/key_character.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

using namespace rec::detail;

namespace {

// Bit 29 of a key message's lParam: Alt was held.
constexpr LPARAM kAltHeldBit = LPARAM{1} << 29;

// Past this many message calls with no end in sight the loop is stuck
// (for instance peeking without ever removing); the process is stopped
// rather than left to spin.
constexpr unsigned long long kMessageCallLimit = 10'000'000ULL;

// A fixed, recognisable module handle; it points at nothing.
char moduleTag;

// Implements the Win32 calls the system makes against a process-wide registry of classes and
// windows. Each entry point logs itself first, then acts on the shared State and writes its result
// into that same log entry. A window handle is the address of its WindowData, found again by
// scanning the window list. Destroyed windows stay listed with a flag, so later calls on them
// fail. Posted and scripted messages share one queue: PeekMessageA and GetMessageA release
// scripted messages as empty peeks accumulate. DispatchMessageA and DefWindowProcA reach the class
// procedure through sendMessage, which logs a WindowProc entry as a platform call.
std::string className(LPCSTR name) {
    if (name == nullptr) return "NULL";
    const auto value = reinterpret_cast<std::uintptr_t>(name);
    if (value < 0x10000) return "#" + std::to_string(value);
    return quoted(name);
}

// Compares handles against the list instead of casting them, so a foreign handle gives null
// instead of being read. Destroyed windows are still found; callers that need a live one use
// liveWindow.
WindowData* windowOf(HWND window) {
    for (WindowData* data : state().windows) {
        if (reinterpret_cast<HWND>(data) == window) return data;
    }
    return nullptr;
}

WindowData* liveWindow(HWND window) {
    WindowData* data = windowOf(window);
    return data != nullptr && !data->destroyed ? data : nullptr;
}

std::string messageText(const MSG* msg) {
    if (msg == nullptr) return "NULL";
    return "{" + handle(msg->hwnd) + ", " + messageName(msg->message) + ", " +
           decimal(static_cast<long long>(msg->wParam)) + ", " + decimal(static_cast<long long>(msg->lParam)) + "}";
}

// Calls the window procedure as Windows does for a sent message.
LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The WindowProc entry is logged even when the window is gone or has no procedure, with result
    // 0, so every attempted delivery shows. It is logged before the procedure runs, so the calls
    // the procedure makes come after it in the log.
    WindowData* data = liveWindow(window);
    const std::size_t index =
        logCall("", "WindowProc",
                handle(window) + ", " + messageName(message) + ", " + decimal(static_cast<long long>(wParam)) + ", " +
                    decimal(static_cast<long long>(lParam)),
                true);
    if (data == nullptr || data->procedure == nullptr) {
        setResult(index, "0");
        return 0;
    }
    const LRESULT result = data->procedure(window, message, wParam, lParam);
    setResult(index, decimal(result));
    return result;
}

// byPlatform marks the DestroyWindow done by default WM_CLOSE processing. A second DestroyWindow
// on the same handle finds no live window and returns FALSE.
BOOL destroyWindow(HWND window, bool byPlatform) {
    const std::size_t index = logCall("", "DestroyWindow", handle(window), byPlatform);
    WindowData* data = liveWindow(window);
    if (data == nullptr) {
        setResult(index, "0");
        return FALSE;
    }
    // visible is cleared before WM_DESTROY, so a message box shown from the procedure sees a
    // hidden owner. destroyed is set only after the message, so the window still counts as live
    // while its procedure handles it.
    data->visible = false;
    sendMessage(window, WM_DESTROY, 0, 0);
    data->destroyed = true;
    // Messages still queued for the window go with it.
    state().queue.discardFor(window);
    setResult(index, "1");
    return TRUE;
}

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    State& s = state();
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // Each posted message takes the next tick of the clock as its time; PostQuitMessage reads the
    // clock without advancing it.
    msg.time = ++s.clock;
    s.queue.post(msg);
}

void postScripted(const ScriptedMessage& scripted) {
    State& s = state();
    HWND target = nullptr;
    // Script window numbers are 1-based positions in the window list, so 1 is the first window
    // created. A number past the list, or a destroyed window, records an error and drops the
    // message; 0 posts a thread message with a null hwnd.
    if (scripted.window != 0) {
        WindowData* data = scripted.window <= s.windows.size() ? s.windows[scripted.window - 1] : nullptr;
        if (data == nullptr || data->destroyed) {
            error("scripted " + messageName(scripted.message) + " for window#" + std::to_string(scripted.window) +
                  ", which does not exist (any more)");
            return;
        }
        target = reinterpret_cast<HWND>(data);
    }
    post(target, scripted.message, scripted.wParam, scripted.lParam);
}

// Posts every scripted message that is due.
void deliverDueMessages() {
    State& s = state();
    // The script is sorted by due count, so the loop can stop at the first entry not yet due. With
    // emptyPeeks at 3, entries due at 0 to 3 are posted, and one due at 4 waits.
    while (!s.script.empty() && s.script.front().emptyPeeks <= s.emptyPeeks) {
        const ScriptedMessage scripted = s.script.front();
        s.script.erase(s.script.begin());
        postScripted(scripted);
    }
}

void guardAgainstEndlessLoop() {
    // A peek that finds a message never increments emptyPeeks, so the empty-peek limit cannot stop
    // a loop that keeps finding the same unremoved message. This count of every PeekMessageA and
    // GetMessageA call can.
    if (++state().messageCalls > kMessageCallLimit) {
        std::fprintf(stderr, "recording platform: the message loop made %llu calls without ending; stopping\n",
                     kMessageCallLimit);
        std::fflush(stderr);
        std::abort();
    }
}

bool takeMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove) {
    return state().queue.take(msg, window, filterMin, filterMax, remove);
}

// A call without PM_REMOVE logs as PM_NOREMOVE, e.g. PeekMessageA(msg, NULL, 0, 0, PM_NOREMOVE).
std::string peekOptions(UINT removeMessage) { return flags(removeMessage, {{PM_REMOVE, "PM_REMOVE"}}, "PM_NOREMOVE"); }

}  // namespace

// Only the calling module is known. A null name gives the one fixed handle, always named module#1;
// any named module gives NULL.
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    const std::size_t index = logCall("", "GetModuleHandleA", quoted(moduleName));
    if (moduleName != nullptr) {
        setResult(index, "NULL");
        return nullptr;
    }
    auto module = reinterpret_cast<HMODULE>(&moduleTag);
    state().handleNames[module] = "module#1";
    setResult(index, "module#1");
    return module;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
    const auto id = reinterpret_cast<std::uintptr_t>(cursorName);
    const std::string nameText = cursorName == nullptr ? "NULL"
                                 : id == 32512         ? "IDC_ARROW"
                                 : id < 0x10000        ? "#" + std::to_string(id)
                                                       : quoted(cursorName);
    const std::size_t index = logCall("", "LoadCursorA", handle(instance) + ", " + nameText);
    // Only system cursors load: instance must be null and the name an integer id below 0x10000,
    // with 32512 logged as IDC_ARROW.
    if (instance != nullptr || cursorName == nullptr || id >= 0x10000) {
        // Only the system's own cursors exist here.
        setResult(index, "NULL");
        return nullptr;
    }
    // One handle per system cursor, the same on every call.
    static auto* const cursors = new std::map<std::uintptr_t, std::unique_ptr<char>>();
    auto& slot = (*cursors)[id];
    if (!slot) slot = std::make_unique<char>();
    auto cursor = reinterpret_cast<HCURSOR>(slot.get());
    State& s = state();
    if (!s.handleNames.count(cursor)) s.handleNames[cursor] = "cursor#" + std::to_string(nextNumber("cursor"));
    setResult(index, s.handleNames[cursor]);
    return cursor;
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (windowClass == nullptr) {
        const std::size_t index = logCall("", "RegisterClassExA", "NULL");
        setResult(index, "0");
        return 0;
    }
    const WNDCLASSEXA& c = *windowClass;
    std::string args = "cbSize=" + decimal(c.cbSize) + ", style=" + hex(c.style) +
                       ", lpfnWndProc=" + (c.lpfnWndProc != nullptr ? "proc" : "NULL") +
                       ", cbClsExtra=" + decimal(c.cbClsExtra) + ", cbWndExtra=" + decimal(c.cbWndExtra) +
                       ", hInstance=" + handle(c.hInstance) + ", hIcon=" + handle(c.hIcon) +
                       ", hCursor=" + handle(c.hCursor) + ", hbrBackground=" + handle(c.hbrBackground) +
                       ", lpszMenuName=" + className(c.lpszMenuName) + ", lpszClassName=" + className(c.lpszClassName) +
                       ", hIconSm=" + handle(c.hIconSm);
    const std::size_t index = logCall("", "RegisterClassExA", std::move(args));
    // The raw procedure pointer goes into Call::pointer, so a test can compare it with the
    // system's procedure; the text shows only proc or NULL.
    state().log[index].pointer = reinterpret_cast<const void*>(c.lpfnWndProc);

    // Windows refuses a record of the wrong size, a class without a name or
    // a procedure, and a name already taken.
    if (takeFailure(rec::Op::RegisterClassExA)) {
        setResult(index, "0");
        return 0;
    }
    const ATOM atom = state().classes.add(windowClass);
    // A nonzero atom is logged in hex, a refusal from the registry as 0.
    setResult(index, atom != 0 ? hex(atom) : "0");
    return atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE instance) {
    const std::size_t index = logCall("", "UnregisterClassA", className(name) + ", " + handle(instance));
    // A class with live windows stays registered, as in Windows.
    const auto hasWindows = [](const std::string& registered) {
        const auto& windows = state().windows;
        return std::any_of(windows.begin(), windows.end(),
                           [&](WindowData* w) { return !w->destroyed && w->registeredClass == registered; });
    };
    const bool removed = state().classes.remove(name, hasWindows);
    setResult(index, removed ? "1" : "0");
    return removed ? TRUE : FALSE;
}

BOOL WINAPI AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
    const std::string rectText = rect == nullptr ? "NULL"
                                                 : "{" + decimal(rect->left) + ", " + decimal(rect->top) + ", " +
                                                       decimal(rect->right) + ", " + decimal(rect->bottom) + "}";
    const std::size_t index = logCall("", "AdjustWindowRect", rectText + ", " + hex(style) + ", " + decimal(menu));
    if (rect == nullptr) {
        setResult(index, "0");
        return FALSE;
    }
    const State& s = state();
    // Only WS_CAPTION or WS_THICKFRAME styles get the frame. With the default frame, {0, 0, 640,
    // 480} with style 0xCF0000 becomes {-8, -31, 648, 488}, a 656 × 519 window; a menu then lowers
    // top by 20 more.
    if ((style & (WS_CAPTION | WS_THICKFRAME)) != 0) {
        rect->left -= s.frame.left;
        rect->top -= s.frame.top;
        rect->right += s.frame.right;
        rect->bottom += s.frame.bottom;
    }
    if (menu) rect->top -= s.menuHeight;
    setResult(index, "1");
    return TRUE;
}

int WINAPI GetSystemMetrics(int index) {
    const std::size_t entry = logCall(
        "", "GetSystemMetrics",
        enumName(static_cast<std::uint64_t>(index), {{SM_CXSCREEN, "SM_CXSCREEN"}, {SM_CYSCREEN, "SM_CYSCREEN"}}));
    const State& s = state();
    // Only the two screen sizes are modelled; every other index returns 0.
    const int value = index == SM_CXSCREEN ? s.screenWidth : index == SM_CYSCREEN ? s.screenHeight : 0;
    setResult(entry, decimal(value));
    return value;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR name, LPCSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    const std::size_t index =
        logCall("", "CreateWindowExA",
                hex(exStyle) + ", " + className(name) + ", " + quoted(windowName) + ", " + hex(style) + ", " +
                    decimal(x) + ", " + decimal(y) + ", " + decimal(width) + ", " + decimal(height) + ", " +
                    handle(parent) + ", " + handle(menu) + ", " + handle(instance) + ", " + handle(param));
    State& s = state();
    std::string registered;
    const WNDPROC procedure = s.classes.procedure(name, &registered);
    // An unknown class yields a null procedure and fails before takeFailure runs, so a scripted
    // failure is consumed only when the class exists.
    if (procedure == nullptr || takeFailure(rec::Op::CreateWindowExA)) {
        setResult(index, "NULL");
        return nullptr;
    }
    auto data = std::make_unique<WindowData>();
    data->number = nextNumber("window");
    data->registeredClass = registered;
    // A class given as an atom is recorded by its registered name, a string as passed.
    data->className = platformcommon::WindowClassRegistry::isAtom(name) ? registered : name;
    data->procedure = procedure;
    data->title = windowName != nullptr ? windowName : "";
    data->exStyle = exStyle;
    data->style = style;
    data->x = x;
    data->y = y;
    data->width = width;
    data->height = height;
    // WS_VISIBLE makes the window visible at once, with no ShowWindow and no message.
    data->visible = (style & WS_VISIBLE) != 0;
    data->everShown = data->visible;
    // windowStorage owns the data, and reset keeps that storage, so an old handle never dangles
    // even once it no longer matches a listed window.
    auto window = reinterpret_cast<HWND>(data.get());
    s.windows.push_back(data.get());
    s.handleNames[window] = "window#" + std::to_string(data->number);
    s.windowStorage.push_back(std::move(data));
    setResult(index, handle(window));
    return window;
}

BOOL WINAPI ShowWindow(HWND window, int showCommand) {
    const std::size_t index = logCall("", "ShowWindow",
                                      handle(window) + ", " +
                                          enumName(static_cast<std::uint64_t>(showCommand),
                                                   {{SW_HIDE, "SW_HIDE"}, {SW_SHOWDEFAULT, "SW_SHOWDEFAULT"}}));
    WindowData* data = liveWindow(window);
    if (data == nullptr) {
        error("ShowWindow(" + handle(window) + ") on a window that does not exist");
        setResult(index, "0");
        return FALSE;
    }
    const bool wasVisible = data->visible;
    // Any command but SW_HIDE shows the window. The result is the earlier visibility: 1 only if
    // the window was already visible.
    data->visible = showCommand != SW_HIDE;
    data->everShown = data->everShown || data->visible;
    setResult(index, wasVisible ? "1" : "0");
    return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI UpdateWindow(HWND window) {
    const std::size_t index = logCall("", "UpdateWindow", handle(window));
    // Only checks that the window exists; nothing is painted and no message is sent.
    const bool valid = liveWindow(window) != nullptr;
    if (!valid) error("UpdateWindow(" + handle(window) + ") on a window that does not exist");
    setResult(index, valid ? "1" : "0");
    return valid ? TRUE : FALSE;
}

BOOL WINAPI DestroyWindow(HWND window) { return destroyWindow(window, false); }

BOOL WINAPI PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage) {
    const std::size_t index = logCall("", "PeekMessageA",
                                      outPointer(msg) + ", " + handle(window) + ", " + decimal(filterMin) + ", " +
                                          decimal(filterMax) + ", " + peekOptions(removeMessage));
    guardAgainstEndlessLoop();
    State& s = state();
    if (window != nullptr && liveWindow(window) == nullptr) {
        // Windows fails a look at a window that does not exist.
        setResult(index, "0");
        return FALSE;
    }
    // Due messages are posted before the look, so a message scripted at 0 is seen by the very
    // first peek.
    deliverDueMessages();
    MSG found{};
    // A null msg can never take a message, so such a peek counts as empty.
    if (msg != nullptr && takeMessage(&found, window, filterMin, filterMax, (removeMessage & PM_REMOVE) != 0)) {
        *msg = found;
        setResult(index, "1");
        return TRUE;
    }
    // postAfterEmptyPeeks(3, WM_CLOSE) becomes due here on the third empty peek and is posted at
    // the start of the fourth peek, i.e. after three frames of a peek loop.
    ++s.emptyPeeks;
    // Equality fires once, on the peek that reaches the limit; later empty peeks keep counting
    // without further errors.
    if (s.emptyPeeks == s.emptyPeekLimit) {
        error("the queue was found empty " + std::to_string(s.emptyPeeks) +
              " times and nothing ended the loop; WM_QUIT posted");
        s.queue.postQuit(0, s.clock);
    }
    setResult(index, "0");
    return FALSE;
}

BOOL WINAPI GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    const std::size_t index =
        logCall("", "GetMessageA",
                outPointer(msg) + ", " + handle(window) + ", " + decimal(filterMin) + ", " + decimal(filterMax));
    guardAgainstEndlessLoop();
    State& s = state();
    if (window != nullptr && liveWindow(window) == nullptr) {
        // A wait on a window that does not exist fails with -1, as in Windows.
        setResult(index, "-1");
        return -1;
    }
    deliverDueMessages();
    MSG found{};
    // GetMessageA always removes what it finds.
    bool have = takeMessage(&found, window, filterMin, filterMax, true);
    // Waiting lets time pass: the next scripted messages arrive.
    while (!have && !s.script.empty()) {
        const ScriptedMessage scripted = s.script.front();
        s.script.erase(s.script.begin());
        postScripted(scripted);
        have = takeMessage(&found, window, filterMin, filterMax, true);
    }
    // With queue and script both empty, an error is recorded and a zeroed WM_QUIT is returned, so
    // a GetMessageA loop ends with 0 instead of spinning.
    if (!have) {
        error("GetMessageA would wait forever: no message is queued or scripted");
        found = MSG{};
        found.message = WM_QUIT;
    }
    if (msg != nullptr) *msg = found;
    // Any WM_QUIT returns 0, whether it came from PostQuitMessage, the empty-peek limit or the
    // fallback above.
    const BOOL result = found.message == WM_QUIT ? 0 : 1;
    setResult(index, decimal(result));
    return result;
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    const std::size_t index = logCall("", "TranslateMessage", messageText(msg));
    // Letter, digit and space keys produce a character message, as with a
    // keyboard that has no modifier held. It is posted, so it comes before
    // any input still waiting.
    if (msg != nullptr && msg->message == WM_KEYDOWN) {
        // The WM_CHAR keeps the key's lParam and goes to the same window. A key with no character,
        // such as a WM_KEYUP or a function key, returns TRUE with nothing posted; non-key messages
        // return FALSE.
        const WPARAM character = platformcommon::characterOf(msg->wParam, false, false);
        if (character != 0) {
            post(msg->hwnd, WM_CHAR, character, msg->lParam);
            setResult(index, "1");
            return TRUE;
        }
    }
    const bool keyMessage = msg != nullptr && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP ||
                                               msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSKEYUP);
    setResult(index, keyMessage ? "1" : "0");
    return keyMessage ? TRUE : FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    const std::size_t index = logCall("", "DispatchMessageA", messageText(msg));
    // Thread messages with a null hwnd, and messages for destroyed windows, reach no procedure and
    // return 0. Otherwise the procedure's result is logged twice, on WindowProc and here.
    if (msg == nullptr || msg->hwnd == nullptr || liveWindow(msg->hwnd) == nullptr) {
        setResult(index, "0");
        return 0;
    }
    const LRESULT result = sendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    setResult(index, decimal(result));
    return result;
}

void WINAPI PostQuitMessage(int exitCode) {
    logCall("", "PostQuitMessage", decimal(exitCode));
    State& s = state();
    // The quit request is stamped with the current clock without advancing it.
    s.queue.postQuit(exitCode, s.clock);
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::size_t index =
        logCall("", "DefWindowProcA",
                handle(window) + ", " + messageName(message) + ", " + decimal(static_cast<long long>(wParam)) + ", " +
                    decimal(static_cast<long long>(lParam)));
    // The default processing that matters for closing a window: Alt+F4 posts
    // the close command, the close command sends WM_CLOSE, and WM_CLOSE
    // destroys the window.
    if (message == WM_SYSKEYDOWN && wParam == VK_F4 && (lParam & kAltHeldBit) != 0) {
        // The close command is posted, not sent, so it reaches the procedure through a later look
        // and DispatchMessageA.
        if (liveWindow(window) != nullptr) post(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        // The low four bits of wParam are masked off first, so an SC_CLOSE with those bits set
        // still closes the window.
        sendMessage(window, WM_CLOSE, 0, 0);
    } else if (message == WM_CLOSE) {
        // The destroy is logged as the platform's. Every message returns 0 from this function,
        // handled or not.
        destroyWindow(window, true);
    }
    setResult(index, "0");
    return 0;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const std::size_t index =
        logCall("", "MessageBoxA",
                handle(owner) + ", " + quoted(text) + ", " + quoted(caption) + ", " + flags(type, {}, "MB_OK"));
    // The box is recorded even when its owner is not a live window; that case also adds an error
    // and leaves ownerVisible false. Text and caption keep the caller's bytes unconverted.
    WindowData* data = liveWindow(owner);
    if (owner != nullptr && data == nullptr) error("MessageBoxA owned by " + handle(owner) + ", which is no window");
    rec::MessageBoxRecord box;
    box.owner = owner;
    box.ownerName = handle(owner);
    box.ownerVisible = data != nullptr && data->visible;
    box.text = text != nullptr ? text : "";
    box.hasCaption = caption != nullptr;
    box.caption = caption != nullptr ? caption : "";
    box.type = type;
    state().boxes.push_back(box);
    setResult(index, "IDOK");
    return IDOK;
}

namespace rec {

std::vector<WindowRecord> windows() {
    std::vector<WindowRecord> out;
    for (WindowData* data : detail::state().windows) {
        WindowRecord record;
        record.handle = reinterpret_cast<HWND>(data);
        record.name = "window#" + std::to_string(data->number);
        record.className = data->className;
        record.title = data->title;
        record.exStyle = data->exStyle;
        record.style = data->style;
        record.x = data->x;
        record.y = data->y;
        record.width = data->width;
        record.height = data->height;
        // With the default frame, a framed window at 632, 280 sized 656 × 519 gives the client
        // {640, 311, 1280, 791}; menuHeight plays no part here.
        const bool framed = (data->style & (WS_CAPTION | WS_THICKFRAME)) != 0;
        const RECT& frame = detail::state().frame;
        record.client = RECT{data->x + (framed ? frame.left : 0), data->y + (framed ? frame.top : 0),
                             data->x + data->width - (framed ? frame.right : 0),
                             data->y + data->height - (framed ? frame.bottom : 0)};
        record.visible = data->visible;
        record.everShown = data->everShown;
        record.destroyed = data->destroyed;
        out.push_back(record);
    }
    return out;
}

bool classRegistered(std::string_view name) {
    // A class counts as registered while the registry still yields a procedure for its name.
    return detail::state().classes.procedure(std::string(name).c_str(), nullptr) != nullptr;
}

}  // namespace rec
