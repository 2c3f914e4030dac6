/*
 * Starts a child process in a given working folder and lets tests watch it from outside: whether
 * it runs, its exit code, its main window and its visible dialog boxes. The windows are found by
 * enumerating every top-level window and keeping those whose owner is the child's process id.
 * Screen reads copy desktop pixels into a top-down 32-bit DIB section. captureClientArea turns
 * those pixels into RGB bytes, inkPixelsOfBoxText counts the non-background pixels of a box's
 * text, and boxFontHasGlyphsFor compares glyph renderings with the rendering of a private-use
 * character. The destructor ends a child that still runs.
 */
#include "tests/platform/win32/e2e/demo_process_win32.h"

#include <algorithm>

namespace wine_e2e {

namespace {

// The static control that holds a message box's text.
constexpr int kBoxTextId = 0xFFFF;

struct ProcessWindows {
    DWORD processId;
    std::vector<HWND> windows;
};

std::vector<HWND> topLevelWindowsOf(DWORD processId) {
    ProcessWindows search{processId, {}};
    // The captureless lambda gets the search struct back through LPARAM; returning TRUE keeps the
    // enumeration going, so every window the process owns is collected.
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* found = reinterpret_cast<ProcessWindows*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == found->processId) {
                found->windows.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.windows;
}

std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    // GetClassNameW returns the number of characters copied, or 0 on failure, so the string holds
    // exactly those; longer names are cut to 63 characters.
    const int length = GetClassNameW(window, name, 64);
    return std::wstring(name, static_cast<std::size_t>(length));
}

std::wstring textOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    // The buffer has room for the terminator; it is then shrunk to what GetWindowTextW actually
    // copied, which can be less if the text changed in between.
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

// A 32-bit bitmap whose rows run top first, and its pixels' memory.
HBITMAP topDownBitmap(HDC dc, int width, int height, void*& bits) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 of the bits is the top screen row.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// The pixels of a screen rectangle, top row first, as 32-bit BGRX.
std::vector<std::uint32_t> screenPixels(const RECT& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    std::vector<std::uint32_t> pixels;
    // An empty or inverted rectangle yields no pixels, which callers take to mean no capture.
    if (width <= 0 || height <= 0) {
        return pixels;
    }
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = topDownBitmap(screen, width, height, bits);
    if (bitmap != nullptr) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY)) {
            // The bits are read directly, so any batched GDI work must finish first.
            GdiFlush();
            const auto* first = static_cast<const std::uint32_t*>(bits);
            pixels.assign(first, first + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        }
        // The bitmap is deselected before it is deleted, since a bitmap still selected into a DC
        // cannot be deleted.
        SelectObject(memory, previous);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The rendering of text with the boxes' font in a small bitmap.
std::vector<std::uint32_t> drawnWithBoxFont(const std::wstring& text) {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    constexpr int kSize = 64;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = topDownBitmap(screen, kSize, kSize, bits);
    std::vector<std::uint32_t> pixels;
    if (bitmap != nullptr) {
        HGDIOBJ previousBitmap = SelectObject(memory, bitmap);
        HGDIOBJ previousFont = SelectObject(memory, font);
        RECT area = {0, 0, kSize, kSize};
        // Every rendering uses the same white ground, black text and fixed origin, so two
        // renderings of the same glyph compare equal pixel for pixel.
        FillRect(memory, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetTextColor(memory, RGB(0, 0, 0));
        SetBkMode(memory, TRANSPARENT);
        TextOutW(memory, 4, 4, text.c_str(), static_cast<int>(text.size()));
        GdiFlush();
        const auto* first = static_cast<const std::uint32_t*>(bits);
        pixels.assign(first, first + kSize * kSize);
        SelectObject(memory, previousFont);
        SelectObject(memory, previousBitmap);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    return pixels;
}

}  // namespace

DemoProcess::DemoProcess(const std::string& folder, const Options& options) {
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string effect = folder + "\\shader.bin";
    // A stale effect file is removed, so a child started without withEffect finds none there. If
    // the copy fails, process_ stays null, and running and waitForExit return false.
    DeleteFileA(effect.c_str());
    if (options.withEffect && !CopyFileA(VANDRETH_EFFECT_FILE, effect.c_str(), FALSE)) {
        return;
    }
    // The child takes this process's environment, switch included.
    SetEnvironmentVariableA("VANDRETH_FAIL_DEVICE", options.failDevice ? "1" : nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    // CreateProcessA may write into the command-line buffer, so it gets a mutable std::string.
    std::string commandLine = std::string("\"") + VANDRETH_DEMO_EXE + "\"";
    if (CreateProcessA(VANDRETH_DEMO_EXE, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                       &startup, &info)) {
        process_ = info.hProcess;
        processId_ = info.dwProcessId;
        CloseHandle(info.hThread);
    }
    // The switch is cleared again so that later children start without it.
    SetEnvironmentVariableA("VANDRETH_FAIL_DEVICE", nullptr);
}

DemoProcess::~DemoProcess() {
    if (process_ != nullptr) {
        if (running()) {
            TerminateProcess(process_, 1);
            // Waits up to 10 seconds after terminating the child, before its handle is closed.
            WaitForSingleObject(process_, 10000);
        }
        CloseHandle(process_);
    }
}

// A zero-wait timeout means the process handle is not yet signalled, so the child is still
// running.
bool DemoProcess::running() const { return process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

bool DemoProcess::waitForExit(std::chrono::milliseconds limit) {
    return process_ != nullptr && WaitForSingleObject(process_, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
}

DWORD DemoProcess::exitCode() const {
    // STILL_ACTIVE is returned both while the child runs and when GetExitCodeProcess fails.
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_, &code);
    return code;
}

HWND DemoProcess::mainWindow() const {
    for (HWND window : topLevelWindowsOf(processId_)) {
        // "#32770" is the dialog class, so the message boxes are skipped and the first other
        // window with this exact title wins.
        if (classOf(window) != L"#32770" && textOf(window) == L"Vandreth") {
            return window;
        }
    }
    return nullptr;
}

std::vector<HWND> DemoProcess::shownBoxes() const {
    std::vector<HWND> boxes;
    for (HWND window : topLevelWindowsOf(processId_)) {
        // Hidden dialogs are left out.
        if (classOf(window) == L"#32770" && IsWindowVisible(window)) {
            boxes.push_back(window);
        }
    }
    return boxes;
}

xprobe::Image captureClientArea(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    // The client rectangle always starts at 0,0, so right and bottom are its width and height,
    // offset here to screen coordinates.
    const RECT area = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    const std::vector<std::uint32_t> pixels = screenPixels(area);
    xprobe::Image image;
    if (pixels.empty()) {
        return image;
    }
    image.width = client.right;
    image.height = client.bottom;
    image.rgb.reserve(pixels.size() * 3);
    for (std::uint32_t pixel : pixels) {
        // Each pixel is BGRX in memory, so bits 16 to 23 hold red and bits 0 to 7 hold blue.
        image.rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
        image.rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
        image.rgb.push_back(static_cast<std::uint8_t>(pixel));
    }
    return image;
}

std::wstring boxCaption(HWND box) { return textOf(box); }

std::wstring boxText(HWND box) {
    HWND text = GetDlgItem(box, kBoxTextId);
    return text != nullptr ? textOf(text) : std::wstring();
}

bool boxFontHasGlyphsFor(const std::wstring& text) {
    // A character no font has (private use) shows as the font's empty square.
    const std::vector<std::uint32_t> missing = drawnWithBoxFont(std::wstring(1, wchar_t{0xE000}));
    for (wchar_t character : text) {
        // Characters below U+3000 are not checked, so for example "OK" returns true without any
        // rendering.
        if (character < 0x3000) {
            continue;
        }
        // A character that renders exactly like the empty square is taken as having no glyph.
        if (drawnWithBoxFont(std::wstring(1, character)) == missing) {
            return false;
        }
    }
    return true;
}

int inkPixelsOfBoxText(HWND box) {
    HWND text = GetDlgItem(box, kBoxTextId);
    RECT area = {};
    if (text == nullptr || !GetWindowRect(text, &area)) {
        return 0;
    }
    const std::vector<std::uint32_t> pixels = screenPixels(area);
    if (pixels.empty()) {
        return 0;
    }
    // The top-left pixel, with its fourth byte masked off, is taken as the background colour.
    const std::uint32_t background = pixels.front() & 0xFFFFFFu;
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(),
                                          [&](std::uint32_t pixel) { return (pixel & 0xFFFFFFu) != background; }));
}

}  // namespace wine_e2e
