// The recording platform: an implementation of every Win32, Direct3D 9 and
// D3DX operation the system declares (platform/api/: win32_api.h, d3d9_api.h,
// d3dx9_api.h) that draws nothing and writes down each call with its
// arguments. Tests script failures and window messages before running the
// system, then read the log, the message boxes and the reference counts.
//
// Everything here is process-wide and single-threaded, like the system. The
// system's globals live as long as the process, so a scenario normally runs
// in a fresh child process (tests/support/fresh_process.h). A child starts
// with a copy of its parent's state: a test program whose parent process
// also drives the platform calls reset() at the start of each child.
#pragma once

#include "platform/api/d3dx9_api.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rec {

// ---------------------------------------------------------------------------
// The log
// ---------------------------------------------------------------------------

// One call, as the platform saw it.
//
// Objects are named by kind and creation number: module#1, cursor#1,
// window#1, d3d#1, device#1, declaration#1, texture#1, surface#1, effect#1,
// buffer#1. Arguments are formatted as follows:
// - null pointers and handles: NULL; our objects and handles: their names;
//   small integers passed as handles (a brush COLOR_WINDOW + 1): decimal;
//   any other pointer: "0x…" (never stable between runs);
// - strings: double-quoted; code page 932 bytes are shown as UTF-8, bytes
//   that do not decode as \xNN;
// - enumerations with a name (D3DRS_*, D3DPT_*, D3DFMT_*, D3DPOOL_*,
//   D3DDEVTYPE_*, WM_*, SW_*, SM_*, PM_*): the name, else the number;
// - flag sets (D3DCLEAR_*, D3DUSAGE_*, D3DXFX_*, D3DXSHADER_*, MB_*):
//   names joined by '|', an unnamed rest in hex, 0 as "0" (MB_OK for MB_*);
// - styles (WS_*, CS_*) and colours: hex "0x…" in capitals;
// - render-state values and other counts: decimal; floats: shortest form
//   that reads back exactly ("1", "0.5");
// - a vertex pointer given to DrawPrimitiveUP: the name given to its memory
//   with nameMemory(), else hex;
// - an effect parameter handle obtained from GetParameterByName: the bare
//   parameter name (matProj); a string given directly as a handle: quoted
//   ("TStandard").
// Examples of text():
//   RegisterClassExA(cbSize=48, style=0x40, lpfnWndProc=proc, cbClsExtra=0,
//     cbWndExtra=0, hInstance=module#1, hIcon=NULL, hCursor=cursor#1,
//     hbrBackground=6, lpszMenuName=NULL, lpszClassName="sampleClass",
//     hIconSm=NULL)                                  (on one line)
//   AdjustWindowRect({0, 0, 640, 480}, 0xCF0000, 0)
//   CreateWindowExA(0x0, "sampleClass", "Vandreth", 0xCF0000, 632, 280, 656,
//     519, NULL, NULL, module#1, NULL)
//   PeekMessageA(msg, NULL, 0, 0, PM_NOREMOVE)
//   DispatchMessageA({window#1, WM_CLOSE, 0, 0})
//   MessageBoxA(window#1, "Render初期化エラー", NULL, MB_OK)
//   CreateDevice(0, D3DDEVTYPE_HAL, window#1, 0x40, {BackBufferWidth=640,
//     BackBufferHeight=480, BackBufferFormat=D3DFMT_A8R8G8B8,
//     BackBufferCount=2, MultiSampleType=0, MultiSampleQuality=0,
//     SwapEffect=1, hDeviceWindow=NULL, Windowed=1,
//     EnableAutoDepthStencil=1, AutoDepthStencilFormat=D3DFMT_D16, Flags=0x0,
//     FullScreen_RefreshRateInHz=0, PresentationInterval=1}, out)
//   CreateVertexDeclaration({{0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT,
//     D3DDECLUSAGE_POSITION, 0}, {0, 16, D3DDECLTYPE_D3DCOLOR,
//     D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0}, D3DDECL_END}, out)
//   CreateTexture(640, 480, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F,
//     D3DPOOL_DEFAULT, out, NULL)
//   SetRenderState(D3DRS_ZWRITEENABLE, 1)
//   SetRenderTarget(1, surface#1)          SetRenderTarget(1, NULL)
//   Clear(0, NULL, D3DCLEAR_TARGET|D3DCLEAR_ZBUFFER, 0xFF404040, 1, 0)
//   DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, kWallStrips[0], 20)
//   Present(NULL, NULL, NULL, NULL)
//   GetSurfaceLevel(0, out)                Release()
//   D3DXCreateEffectFromFileA(device#1, "shader.bin", NULL, NULL,
//     D3DXSHADER_SKIPVALIDATION, NULL, out, out)
//   GetParameterByName(NULL, "matProj")    SetMatrix(matProj)
//   SetVector(eyePosition)                 SetTexture(Texture, texture#1)
//   SetTechnique("TStandard")              Begin(out, D3DXFX_DONOTSAVESTATE)
//   BeginPass(2)   EndPass()   End()       GetBufferPointer()
//   WindowProc(window#1, WM_DESTROY, 0, 0) (a call into the class's window
//     procedure, made by the platform)
// The log records in call order: a call is entered before the calls it
// causes (DispatchMessageA before the WindowProc it leads to).
struct Call {
    std::size_t index = 0;    // position in the whole log
    std::string object;       // receiving object ("device#1"); empty for free functions
    std::string name;         // operation name ("SetRenderState")
    std::string args;         // formatted arguments, see above
    std::string result;       // formatted return value: "0", "1", "NULL", "window#1", "0x8876086A",
                              // "" for void; a creating call adds what it made: "0, device#1",
                              // "0x80004005, buffer#1"; GetParameterByName gives the name or NULL;
                              // AddRef/Release the new count
    bool byPlatform = false;  // made by the platform itself (calls into the window procedure, the
                              // DestroyWindow of default WM_CLOSE processing), not by the code under test.
                              // References the platform takes or drops itself are not logged.

    // Raw data for the checks text cannot express well:
    std::vector<float> floats;         // SetMatrix: 16 values row by row; SetVector: 4 values
    const void* pointer = nullptr;     // DrawPrimitiveUP: the vertices; RegisterClassExA: lpfnWndProc;
                                       // CreateDevice: the presentation record; SetMatrix/SetVector: the source
    std::vector<unsigned char> bytes;  // DrawPrimitiveUP: a copy of the vertices drawn;
                                       // CreateDevice: a copy of the presentation record

    std::string text() const;       // "name(args)"
    std::string qualified() const;  // "object.name(args)", or text() for free functions
};

// The whole log, oldest first.
const std::vector<Call>& log();

// Adds a marker entry (object "", name "MARK", args the label) so that a
// test can cut the log around the code it drives.
void mark(std::string_view label);

// Log selection helpers; each returns calls in log order.
using CallFilter = std::function<bool(const Call&)>;
std::vector<Call> select(const std::vector<Call>& calls, const CallFilter& keep);
// Calls received by one object ("device#1") or by every object of a kind ("surface").
std::vector<Call> callsOn(const std::vector<Call>& calls, std::string_view objectOrKind);
// Calls received by the device, its textures and surfaces, and the effect, i.e. what a frame does.
std::vector<Call> graphicsCalls(const std::vector<Call>& calls);
// Calls made by the code under test (byPlatform false) to free functions: the Win32 calls,
// Direct3DCreate9 and D3DXCreateEffectFromFileA.
std::vector<Call> freeFunctionCalls(const std::vector<Call>& calls);
// Calls strictly between the first marker `from` and the next marker `to` after it
// (`to` empty: up to the end of the log).
std::vector<Call> betweenMarks(std::string_view from, std::string_view to = {});
// Every run from a call named `first` to the next call named `last`, both included
// (for instance "BeginScene" .. "EndScene" gives one run per frame).
std::vector<std::vector<Call>> runs(const std::vector<Call>& calls, std::string_view first, std::string_view last);
// text() / qualified() of each call, for comparison with a table.
std::vector<std::string> texts(const std::vector<Call>& calls);
std::vector<std::string> qualifiedTexts(const std::vector<Call>& calls);
// The whole log, one qualified call per line with its result, for failure messages.
std::string dump(const std::vector<Call>& calls);

// Names a range of memory so that pointers into it print as "name" (offset 0),
// "name+offset" or, when elementBytes is given, "name[i]". Later names win
// where ranges overlap.
void nameMemory(const void* begin, std::size_t bytes, std::string name, std::size_t elementBytes = 0);

// Whether vertex data given to DrawPrimitiveUP is copied into Call::bytes (default true).
void setCaptureVertices(bool capture);

// ---------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------

struct MessageBoxRecord {
    HWND owner = nullptr;
    std::string ownerName;      // "window#1", or "NULL"
    bool ownerVisible = false;  // whether the owner window was visible when the box was shown
    std::string text;           // exact bytes (code page 932)
    bool hasCaption = false;    // false when the caption pointer was null
    std::string caption;        // exact bytes; empty when hasCaption is false
    UINT type = 0;
};
// Every box shown, oldest first. Each returns IDOK at once.
const std::vector<MessageBoxRecord>& messageBoxes();

// ---------------------------------------------------------------------------
// Reference counts and misuse
// ---------------------------------------------------------------------------

// Every reference-counted object ever created stays in memory until the
// process ends, so a Release too many is recorded as an error and is never a
// use after free. Direct3D-like holds: a surface bound with SetRenderTarget
// is held by the device until unbound (or until the device's last Release);
// a texture keeps its surfaces alive, and GetSurfaceLevel returns the same
// surface, with one more reference, each time. Nothing else holds
// references behind the caller's back.
struct ObjectRecord {
    std::string name;  // "device#1"
    std::string kind;  // "device"
    long references = 0;
};
std::vector<ObjectRecord> objects();
// The reference count of one of our objects; -1 for a pointer that is not ours.
long references(const IUnknown* object);
long references(std::string_view name);
// The object with that name (null when there is none), e.g. for checking a pointer held by the system.
IUnknown* objectNamed(std::string_view name);
// The name of one of our objects or handles ("texture#1"), or "" when not ours.
std::string nameOf(const void* objectOrHandle);
// "name (count)" of every object still referenced; empty when nothing leaks.
std::vector<std::string> leaks();

// Misuse seen by the platform, oldest first: a Release or AddRef on an object
// already at zero, a call on an object nobody holds, passes begun out of
// order, a scene not opened, a message loop that would wait forever, …
// Each message names the call and the object.
const std::vector<std::string>& errors();

// ---------------------------------------------------------------------------
// Scripted failures and inputs
// ---------------------------------------------------------------------------

enum class Op {
    Direct3DCreate9,          // returns null
    CreateDevice,             // returns the given HRESULT, device pointer set to null
    CreateVertexDeclaration,  // same
    CreateTexture,            // same
    GetSurfaceLevel,          // same
    CreateEffect,             // D3DXCreateEffectFromFileA: see failEffectLoad for the message buffer
    RegisterClassExA,         // returns 0
    CreateWindowExA,          // returns null
};
// The next `times` calls of `op` fail with `result` (for HRESULT operations;
// any value other than 0, positive ones included).
void failNext(Op op, int times = 1, HRESULT result = E_FAIL);
// The next D3DXCreateEffectFromFileA fails with `result`; with compileMessages
// non-null it also returns a compile-message buffer holding that text and its
// terminating NUL, else it leaves the buffer pointer null.
void failEffectLoad(const char* compileMessages, HRESULT result = E_FAIL);

// The primary display's size, as GetSystemMetrics reports it (default 1920 × 1080).
void setScreenSize(int width, int height);
// What AdjustWindowRect adds on each side for a framed window (default left 8,
// top 31, right 8, bottom 8, a 656 × 519 window for a 640 × 480 client area);
// a menu adds menuHeight (default 20) at the top.
void setWindowFrame(LONG left, LONG top, LONG right, LONG bottom, LONG menuHeight = 20);

// The parameter names the effect knows; GetParameterByName returns null for
// any other name. Default: the six names of platform/api/effect_names.h.
void setEffectParameters(std::vector<std::string> names);
// The pass count Begin reports (default 4); BeginPass beyond it is an error.
void setEffectPassCount(UINT passes);

// Window behaviour, the same as every platform's (tests/contract states it):
// DispatchMessageA calls the class's window procedure; DefWindowProcA posts
// WM_SYSCOMMAND SC_CLOSE for WM_SYSKEYDOWN VK_F4 with the Alt bit (Alt+F4),
// sends WM_CLOSE for that command, and destroys the window on WM_CLOSE;
// DestroyWindow sends WM_DESTROY and drops the window's queued messages.
// Looks take posted messages first, then WM_QUIT once PostQuitMessage has
// asked for it (whatever the filters; GetMessageA returns 0 for it), then
// key and mouse input, each kind in arrival order; a look at a window that
// does not exist fails (GetMessageA returns -1). TranslateMessage of a
// WM_KEYDOWN for a letter, digit or space posts the WM_CHAR. Creating,
// showing or updating a window sends no message.
//
// Scripted window messages. A message is posted to the queue once
// PeekMessageA has found the queue empty `emptyPeeks` times in all (0: before
// the first look). Window 1 is the first window created, 0 means no window (a
// thread message). "After three frames, close the window" is
// postAfterEmptyPeeks(3, WM_CLOSE). A GetMessageA that finds nothing to
// return delivers the next scripted message at once (time passes while it
// waits); with none left it records an error and returns 0 as for WM_QUIT.
void postAfterEmptyPeeks(unsigned emptyPeeks, UINT message, WPARAM wParam = 0, LPARAM lParam = 0, unsigned window = 1);
// Safety net for loops that never end: once PeekMessageA has found the queue
// empty this many times (default 1000), the platform records an error and
// posts WM_QUIT.
void setEmptyPeekLimit(unsigned emptyPeeks);
// How many times PeekMessageA has found the queue empty so far (the frame count of a peek loop).
unsigned emptyPeeks();

// ---------------------------------------------------------------------------
// Windows and classes
// ---------------------------------------------------------------------------

struct WindowRecord {
    HWND handle = nullptr;
    std::string name;  // "window#1"
    std::string className;
    std::string title;  // exact bytes
    DWORD exStyle = 0;
    DWORD style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    // The client area on the screen: the window less the frame that
    // AdjustWindowRect adds for its style (setWindowFrame).
    RECT client{};
    bool visible = false;  // shown and not destroyed
    bool everShown = false;
    bool destroyed = false;
};
std::vector<WindowRecord> windows();
bool classRegistered(std::string_view className);

// ---------------------------------------------------------------------------
// Whole state
// ---------------------------------------------------------------------------

// Forgets the log, boxes, errors, scripts, windows, classes and the message
// queue, and starts numbering objects from 1 again. Objects already handed
// out stay in memory (and stop counting as leaks).
void reset();

}  // namespace rec
