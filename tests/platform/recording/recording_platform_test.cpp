// The recording platform driven by hand, the way an application would drive
// Win32, Direct3D 9 and D3DX: what it writes down, what it answers, and how it
// catches misuse.
#include "platform/recording/recording.h"
#include "tests/support/cp932.h"
#include "tests/support/fresh_process.h"
#include "tests/support/present_parameters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testsupport::toCp932;

LRESULT CALLBACK closingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Fills a class as an application would; the log spells out each field, so CS_CLASSDC shows as
// style=0x40 and the COLOR_WINDOW + 1 brush as hbrBackground=6.
WNDCLASSEXA windowClass(const char* name) {
    WNDCLASSEXA c{};
    c.cbSize = sizeof(WNDCLASSEXA);
    c.style = CS_CLASSDC;
    c.lpfnWndProc = closingWindowProc;
    // GetModuleHandleA and LoadCursorA are recorded calls too, which is why the hand-written
    // start-up log begins with them, ahead of RegisterClassExA.
    c.hInstance = GetModuleHandleA(nullptr);
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
    c.lpszClassName = name;
    return c;
}

HWND createWindow(const char* className = "sampleClass") {
    return CreateWindowExA(0, className, "Vandreth", WS_OVERLAPPEDWINDOW, 0, 0, 656, 519, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// Windowed 640 by 480 with a one-vblank interval; the CreateDevice records show the other fields
// this helper fills, such as two back buffers and a D16 depth buffer.
D3DPRESENT_PARAMETERS presentation() { return testsupport::systemLikePresentation(640, 480, D3DPRESENT_INTERVAL_ONE); }

// Runs a peek-and-draw loop like an application's until WM_QUIT; returns the quit code.
int runLoop(IDirect3DDevice9* device) {
    MSG msg{};
    for (;;) {
        // The peek leaves the message queued so GetMessageA can take it; GetMessageA returning 0
        // means WM_QUIT, and the loop returns its wParam as the quit code.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!GetMessageA(&msg, nullptr, 0, 0)) return static_cast<int>(msg.wParam);
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else if (device != nullptr) {
            device->BeginScene();
            device->EndScene();
            device->Present(nullptr, nullptr, nullptr, nullptr);
        }
    }
}

TEST(RecordingPlatform, HandWrittenStartUpIsRecordedCallByCall) {
    // Running in a new process means no objects exist yet, so names such as d3d#1, device#1 and
    // window#1 in the expected log are the first of their kind.
    testsupport::runInFreshProcess([] {
        rec::reset();  // other tests of this program use the platform in the parent process
        // Only the first CreateDevice fails, with D3DERR_NOTAVAILABLE; the retry below succeeds,
        // and both attempts appear in the log.
        rec::failNext(rec::Op::CreateDevice, 1, D3DERR_NOTAVAILABLE);
        // The next effect load fails and hands back a message buffer holding this text, which the
        // code then shows in a message box as an application would.
        rec::failEffectLoad("shader.bin(3): error X3000: syntax error");
        // WM_CLOSE becomes available only after two peeks have found the queue empty, so runLoop
        // draws exactly two frames before it closes, as the expected log shows.
        rec::postAfterEmptyPeeks(2, WM_CLOSE);

        const WNDCLASSEXA c = windowClass("sampleClass");
        ASSERT_NE(0, RegisterClassExA(&c));
        RECT rect{0, 0, 640, 480};
        AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
        HWND window = CreateWindowExA(0, "sampleClass", "Vandreth", WS_OVERLAPPEDWINDOW, x, y, width, height, nullptr,
                                      nullptr, c.hInstance, nullptr);
        ASSERT_NE(nullptr, window);

        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(nullptr, d3d);
        D3DPRESENT_PARAMETERS parameters = presentation();
        IDirect3DDevice9* device = nullptr;
        EXPECT_EQ(D3DERR_NOTAVAILABLE, d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                                         D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device));
        EXPECT_EQ(nullptr, device);
        ASSERT_EQ(D3D_OK, d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                            D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device));
        // Known states print by name but their values as numbers, so D3DCULL_NONE shows as 1.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* messages = nullptr;
        // The load fails as scripted: the effect stays null and a message buffer comes back, owned
        // by this code, which must release it for the leak list to stay empty.
        EXPECT_NE(D3D_OK, D3DXCreateEffectFromFileA(device, "shader.bin", nullptr, nullptr, D3DXSHADER_SKIPVALIDATION,
                                                    nullptr, &effect, &messages));
        EXPECT_EQ(nullptr, effect);
        ASSERT_NE(nullptr, messages);
        // MessageBoxA takes code page 932 bytes, so the caption is converted; the log prints it
        // back as text while the box record keeps the bytes.
        const std::string caption = toCp932("シェーダーコンパイルエラー");
        // The owner is still hidden at this point, which box.ownerVisible checks below.
        MessageBoxA(window, static_cast<const char*>(messages->GetBufferPointer()), caption.c_str(), MB_OK);
        messages->Release();

        // Showing only after the message box is what makes ownerVisible false while everShown ends
        // up true.
        ShowWindow(window, SW_SHOWDEFAULT);
        UpdateWindow(window);
        // The quit code is the 0 from PostQuitMessage in closingWindowProc, reached through
        // WM_CLOSE, DefWindowProcA and DestroyWindow.
        EXPECT_EQ(0, runLoop(device));

        device->Release();
        d3d->Release();
        d3d->Release();  // once too often, on purpose
        // This succeeds only because the loop destroyed the window; with a live window
        // UnregisterClassA returns FALSE, as the class-rules test shows.
        UnregisterClassA("sampleClass", c.hInstance);

        // Texts are qualified with the object a method ran on; out marks an out parameter and proc
        // the window procedure, whose real address is checked through log[2].pointer.
        const std::vector<std::string> expected = {
            "GetModuleHandleA(NULL)",
            "LoadCursorA(NULL, IDC_ARROW)",
            // The record's size is that of this build's WNDCLASSEXA (80 bytes on 64-bit targets).
            "RegisterClassExA(cbSize=" + std::to_string(sizeof(WNDCLASSEXA)) +
                ", style=0x40, lpfnWndProc=proc, cbClsExtra=0, cbWndExtra=0, "
                "hInstance=module#1, hIcon=NULL, hCursor=cursor#1, hbrBackground=6, lpszMenuName=NULL, "
                "lpszClassName=\"sampleClass\", hIconSm=NULL)",
            "AdjustWindowRect({0, 0, 640, 480}, 0xCF0000, 0)",
            "GetSystemMetrics(SM_CXSCREEN)",
            "GetSystemMetrics(SM_CYSCREEN)",
            "CreateWindowExA(0x0, \"sampleClass\", \"Vandreth\", 0xCF0000, 632, 280, 656, 519, NULL, NULL, "
            "module#1, NULL)",
            "Direct3DCreate9(32)",
            "d3d#1.CreateDevice(0, D3DDEVTYPE_HAL, window#1, 0x40, {BackBufferWidth=640, BackBufferHeight=480, "
            "BackBufferFormat=D3DFMT_A8R8G8B8, BackBufferCount=2, MultiSampleType=0, MultiSampleQuality=0, "
            "SwapEffect=1, hDeviceWindow=NULL, Windowed=1, EnableAutoDepthStencil=1, "
            "AutoDepthStencilFormat=D3DFMT_D16, Flags=0x0, FullScreen_RefreshRateInHz=0, "
            "PresentationInterval=1}, out)",
            "d3d#1.CreateDevice(0, D3DDEVTYPE_HAL, window#1, 0x40, {BackBufferWidth=640, BackBufferHeight=480, "
            "BackBufferFormat=D3DFMT_A8R8G8B8, BackBufferCount=2, MultiSampleType=0, MultiSampleQuality=0, "
            "SwapEffect=1, hDeviceWindow=NULL, Windowed=1, EnableAutoDepthStencil=1, "
            "AutoDepthStencilFormat=D3DFMT_D16, Flags=0x0, FullScreen_RefreshRateInHz=0, "
            "PresentationInterval=1}, out)",
            "device#1.SetRenderState(D3DRS_CULLMODE, 1)",
            "D3DXCreateEffectFromFileA(device#1, \"shader.bin\", NULL, NULL, D3DXSHADER_SKIPVALIDATION, NULL, out, "
            "out)",
            "buffer#1.GetBufferPointer()",
            "MessageBoxA(window#1, \"shader.bin(3): error X3000: syntax error\", \"シェーダーコンパイルエラー\", "
            "MB_OK)",
            "buffer#1.Release()",
            "ShowWindow(window#1, SW_SHOWDEFAULT)",
            "UpdateWindow(window#1)",
            // Two frames, then the scripted close.
            "PeekMessageA(out, NULL, 0, 0, PM_NOREMOVE)",
            "device#1.BeginScene()",
            "device#1.EndScene()",
            "device#1.Present(NULL, NULL, NULL, NULL)",
            "PeekMessageA(out, NULL, 0, 0, PM_NOREMOVE)",
            "device#1.BeginScene()",
            "device#1.EndScene()",
            "device#1.Present(NULL, NULL, NULL, NULL)",
            "PeekMessageA(out, NULL, 0, 0, PM_NOREMOVE)",
            "GetMessageA(out, NULL, 0, 0)",
            "TranslateMessage({window#1, WM_CLOSE, 0, 0})",
            "DispatchMessageA({window#1, WM_CLOSE, 0, 0})",
            "WindowProc(window#1, WM_CLOSE, 0, 0)",
            "DefWindowProcA(window#1, WM_CLOSE, 0, 0)",
            "DestroyWindow(window#1)",
            "WindowProc(window#1, WM_DESTROY, 0, 0)",
            "PostQuitMessage(0)",
            "PeekMessageA(out, NULL, 0, 0, PM_NOREMOVE)",
            "GetMessageA(out, NULL, 0, 0)",
            "device#1.Release()",
            "d3d#1.Release()",
            "d3d#1.Release()",
            "UnregisterClassA(\"sampleClass\", module#1)",
        };
        // On a mismatch dump prints the whole log, so the point of divergence can be seen.
        EXPECT_THAT(rec::qualifiedTexts(rec::log()), ElementsAreArray(expected)) << rec::dump(rec::log());

        // Results and raw data that the texts leave out.
        const auto& log = rec::log();
        // Indexes count from zero through the expected list: 8 and 9 are the two CreateDevice
        // calls, 11 the effect load, 29 to 31 the WM_CLOSE dispatch, DefWindowProcA and
        // DestroyWindow. A failed call's result is its HRESULT in hex; a successful creation
        // appends the new object's name.
        EXPECT_EQ("0x8876086A", log[8].result);
        EXPECT_EQ("0, device#1", log[9].result);
        // pointer holds the address of the presentation parameters, the same local for both
        // attempts.
        EXPECT_EQ(log[8].pointer, log[9].pointer) << "both attempts got the same presentation record";
        EXPECT_EQ(reinterpret_cast<const void*>(&closingWindowProc), log[2].pointer);
        // With only a text scripted, the load fails with E_FAIL, 0x80004005, and the result names
        // the message buffer it produced.
        EXPECT_EQ("0x80004005, buffer#1", log[11].result);
        EXPECT_TRUE(log[29].byPlatform && log[31].byPlatform) << "DefWindowProcA destroyed the window itself";
        EXPECT_FALSE(log[30].byPlatform);

        ASSERT_EQ(1u, rec::messageBoxes().size());
        const rec::MessageBoxRecord& box = rec::messageBoxes()[0];
        EXPECT_EQ(window, box.owner);
        EXPECT_FALSE(box.ownerVisible);
        EXPECT_EQ("shader.bin(3): error X3000: syntax error", box.text);
        EXPECT_TRUE(box.hasCaption);
        EXPECT_EQ(caption, box.caption);
        EXPECT_EQ(MB_OK, box.type);

        // Window records outlive their windows: one record, shown once and destroyed.
        ASSERT_EQ(1u, rec::windows().size());
        EXPECT_TRUE(rec::windows()[0].everShown);
        EXPECT_TRUE(rec::windows()[0].destroyed);
        EXPECT_FALSE(rec::classRegistered("sampleClass"));

        EXPECT_THAT(rec::leaks(), IsEmpty());
        // The second Release finds no reference left; it is reported as an error and the count
        // stays at 0.
        EXPECT_EQ(0, rec::references(d3d));
        ASSERT_EQ(1u, rec::errors().size());
        EXPECT_THAT(rec::errors()[0], HasSubstr("d3d#1.Release() with no reference left"));
    });
}

// Most tests drive the platform by hand in the test process and start from a clean slate.
class Recording : public ::testing::Test {
protected:
    // Each test starts from numbering #1 and from empty error and leak lists, which its
    // expectations rely on.
    void SetUp() override { rec::reset(); }
};

TEST_F(Recording, ArgumentsArePrintedReadably) {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters = presentation();
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(D3D_OK, d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x40, &parameters, &device));
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateTexture(640, 480, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &texture,
                                            nullptr));
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(D3D_OK, texture->GetSurfaceLevel(0, &surface));
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateVertexDeclaration(elements, &declaration));

    // Four floats and a 32-bit colour make 20 bytes, the stride printed in the draws below.
    struct Vertex {
        float x, y, z, w;
        std::uint32_t color;
    };
    static Vertex walls[6][4] = {};
    static Vertex lights[2048] = {};
    // With an element size, pointers into the block print as name[index]: walls[1] lies 80 bytes
    // in, 80 / 80 = 1, so kWallStrips[1]; &walls[0][1] lies 20 bytes in, not on an element
    // boundary, and prints as kWallStrips+20.
    rec::nameMemory(walls, sizeof walls, "kWallStrips", sizeof walls[0]);
    // Without an element size, offsets print in bytes, so &lights[1] shows as g_lightVolumes+20.
    rec::nameMemory(lights, sizeof lights, "g_lightVolumes");
    // Set before the draw, so the copied bytes of strip 1 must carry 1.5 in their third vertex.
    walls[1][2].w = 1.5f;
    // Memory nobody named prints as a raw hex address, hence the StartsWith match below.
    static const char* const anonymous = "x";

    // betweenMarks selects the calls logged after one marker and before another, so the setup
    // calls above are left out.
    rec::mark("formats");
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // A state without a known name prints as its number, and a value such as D3DBLEND_INVSRCALPHA
    // prints as plain 6.
    device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(999), 7);
    device->SetRenderTarget(1, surface);
    device->SetRenderTarget(1, nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF404040u, 1.0f, 0);
    // Known flag bits print by name joined with |, and a leftover bit prints in hex, here 0x10.
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | 0x10u, 0, 0.25f, 0);
    device->SetVertexDeclaration(declaration);
    device->BeginScene();
    // Two triangles of a strip take 2 + 2 = 4 vertices, 80 bytes copied; a point list copies one
    // vertex per point and a line list two per line.
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, walls[1], sizeof(Vertex));
    device->DrawPrimitiveUP(D3DPT_POINTLIST, 2048, lights, sizeof(Vertex));
    device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &lights[1], sizeof(Vertex));
    device->DrawPrimitiveUP(D3DPT_LINELIST, 1, &walls[0][1], sizeof(Vertex));
    device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, anonymous, 1);
    device->EndScene();
    // A null caption prints as NULL; the converted text is shown back as text in the log.
    MessageBoxA(nullptr, toCp932("ウィンドウクラスの登録に失敗.").c_str(), nullptr, MB_OK);
    // Bytes that do not form a character print as \x escapes, and tab and quotes are escaped too;
    // the type prints as 0x30.
    MessageBoxA(nullptr, "\x82\xA0 tab\t \"q\" \x81", "\xFF", 0x30);
    rec::mark("end");

    EXPECT_THAT(
        rec::texts(rec::betweenMarks("formats", "end")),
        ElementsAre("SetRenderState(D3DRS_ZWRITEENABLE, 1)", "SetRenderState(D3DRS_DESTBLEND, 6)",
                    "SetRenderState(999, 7)", "SetRenderTarget(1, surface#1)", "SetRenderTarget(1, NULL)",
                    "Clear(0, NULL, D3DCLEAR_TARGET|D3DCLEAR_ZBUFFER, 0xFF404040, 1, 0)",
                    "Clear(0, NULL, D3DCLEAR_ZBUFFER|0x10, 0x0, 0.25, 0)", "SetVertexDeclaration(declaration#1)",
                    "BeginScene()", "DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, kWallStrips[1], 20)",
                    "DrawPrimitiveUP(D3DPT_POINTLIST, 2048, g_lightVolumes, 20)",
                    "DrawPrimitiveUP(D3DPT_POINTLIST, 1, g_lightVolumes+20, 20)",
                    "DrawPrimitiveUP(D3DPT_LINELIST, 1, kWallStrips+20, 20)",
                    ::testing::StartsWith("DrawPrimitiveUP(D3DPT_POINTLIST, 1, 0x"), "EndScene()",
                    "MessageBoxA(NULL, \"ウィンドウクラスの登録に失敗.\", NULL, MB_OK)",
                    "MessageBoxA(NULL, \"あ tab\\t \\\"q\\\" \\x81\", \"\\xFF\", 0x30)"));

    // The vertices drawn are copied, so later changes to the arrays do not alter the record.
    const std::vector<rec::Call> draws =
        rec::select(rec::log(), [](const rec::Call& c) { return c.name == "DrawPrimitiveUP"; });
    // Selecting over the whole log finds all five draws made between the marks.
    ASSERT_EQ(5u, draws.size());
    // pointer keeps the address that was passed; bytes keeps the copied vertices.
    EXPECT_EQ(walls[1], draws[0].pointer);
    ASSERT_EQ(4 * sizeof(Vertex), draws[0].bytes.size());
    Vertex copied[4];
    std::memcpy(copied, draws[0].bytes.data(), sizeof copied);
    EXPECT_EQ(1.5f, copied[2].w);
    EXPECT_EQ(2048 * sizeof(Vertex), draws[1].bytes.size());
    EXPECT_EQ(2 * sizeof(Vertex), draws[3].bytes.size());

    // The log escapes, but the box record keeps what was passed.
    EXPECT_EQ("\x82\xA0 tab\t \"q\" \x81", rec::messageBoxes()[1].text) << "boxes keep the exact bytes";
    EXPECT_THAT(rec::errors(), IsEmpty());

    // Every object is released, surface before texture, so the leak list ends empty.
    surface->Release();
    declaration->Release();
    texture->Release();
    device->Release();
    d3d->Release();
    EXPECT_THAT(rec::leaks(), IsEmpty());
}

TEST_F(Recording, LogSelectionHelpersCutOutSections) {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters = presentation();
    IDirect3DDevice9* device = nullptr;
    // Results are ignored here; nothing in this test is scripted to fail.
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x40, &parameters, &device);
    ID3DXEffect* effect = nullptr;
    // A null message-buffer pointer is logged as NULL instead of out.
    D3DXCreateEffectFromFileA(device, "shader.bin", nullptr, nullptr, 0, nullptr, &effect, nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        device->BeginScene();
        effect->BeginPass(frame);
        // A Win32 call inside each frame shows that graphicsCalls drops it, so the frames hold
        // only device and effect calls.
        GetSystemMetrics(SM_CXSCREEN);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }

    // runs cuts each stretch from a BeginScene up to the next EndScene; three frames give three
    // runs, and the third carries BeginPass(2).
    const auto frames = rec::runs(rec::graphicsCalls(rec::log()), "BeginScene", "EndScene");
    ASSERT_EQ(3u, frames.size());
    EXPECT_THAT(rec::qualifiedTexts(frames[2]),
                ElementsAre("device#1.BeginScene()", "effect#1.BeginPass(2)", "device#1.EndScene()"));
    // Three frames of BeginScene, EndScene and Present make 9; CreateDevice ran on d3d#1 and does
    // not count.
    EXPECT_EQ(9u, rec::callsOn(rec::log(), "device#1").size());
    EXPECT_EQ(3u, rec::callsOn(rec::log(), "effect").size()) << "a kind selects every object of that kind";
    // Only calls not made on an object are kept, so CreateDevice and every per-frame method drop
    // out.
    EXPECT_THAT(
        rec::texts(rec::freeFunctionCalls(rec::log())),
        ElementsAre("Direct3DCreate9(32)",
                    "D3DXCreateEffectFromFileA(device#1, \"shader.bin\", NULL, NULL, 0, NULL, out, NULL)",
                    "GetSystemMetrics(SM_CXSCREEN)", "GetSystemMetrics(SM_CXSCREEN)", "GetSystemMetrics(SM_CXSCREEN)"));
    EXPECT_THAT(rec::betweenMarks("nothing"), IsEmpty()) << "an absent marker selects nothing";
}

TEST_F(Recording, ScriptedFailuresFailTheNextCallsOnly) {
    IDirect3D9* d3d = nullptr;
    // Without count or code, the next call fails once; Direct3DCreate9 fails by returning NULL.
    rec::failNext(rec::Op::Direct3DCreate9);
    EXPECT_EQ(nullptr, Direct3DCreate9(D3D_SDK_VERSION));
    // A version other than D3D_SDK_VERSION fails without any script, so the third call is the
    // first to succeed.
    EXPECT_EQ(nullptr, Direct3DCreate9(31)) << "another SDK version is refused";
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, d3d);

    D3DPRESENT_PARAMETERS parameters = presentation();
    IDirect3DDevice9* device = nullptr;
    // Two calls fail with result 1 each; the third attempt, after the loop, succeeds.
    rec::failNext(rec::Op::CreateDevice, 2, 1);  // a positive result is a failure too
    for (int attempt = 0; attempt < 2; ++attempt) {
        device = reinterpret_cast<IDirect3DDevice9*>(&parameters);  // must be overwritten
        EXPECT_EQ(1, d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x40, &parameters, &device));
        EXPECT_EQ(nullptr, device);
    }
    ASSERT_EQ(D3D_OK, d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x40, &parameters, &device));

    const D3DVERTEXELEMENT9 elements[] = {D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    rec::failNext(rec::Op::CreateVertexDeclaration, 1, E_OUTOFMEMORY);
    // The scripted code is returned as given and the out pointer set to NULL.
    EXPECT_EQ(E_OUTOFMEMORY, device->CreateVertexDeclaration(elements, &declaration));
    EXPECT_EQ(nullptr, declaration);

    IDirect3DTexture9* texture = nullptr;
    rec::failNext(rec::Op::CreateTexture, 1, D3DERR_NOTAVAILABLE);
    EXPECT_EQ(D3DERR_NOTAVAILABLE, device->CreateTexture(640, 480, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F,
                                                         D3DPOOL_DEFAULT, &texture, nullptr));
    EXPECT_EQ(nullptr, texture);
    // The script is used up, so the same call now succeeds.
    ASSERT_EQ(D3D_OK, device->CreateTexture(640, 480, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &texture,
                                            nullptr));

    IDirect3DSurface9* surface = nullptr;
    rec::failNext(rec::Op::GetSurfaceLevel, 1, D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->GetSurfaceLevel(0, &surface));
    EXPECT_EQ(nullptr, surface);

    // The effect fails without a message buffer, then loads.
    ID3DXEffect* effect = nullptr;
    // Pre-filled with a non-null value so the check below proves a failing load writes NULL when
    // no message text is scripted.
    ID3DXBuffer* messages = reinterpret_cast<ID3DXBuffer*>(&parameters);
    // No text, only a code: the load fails without producing a buffer.
    rec::failEffectLoad(nullptr, D3DERR_NOTAVAILABLE);
    EXPECT_EQ(D3DERR_NOTAVAILABLE,
              D3DXCreateEffectFromFileA(device, "shader.bin", nullptr, nullptr, 0, nullptr, &effect, &messages));
    EXPECT_EQ(nullptr, effect);
    EXPECT_EQ(nullptr, messages);
    ASSERT_EQ(D3D_OK,
              D3DXCreateEffectFromFileA(device, "shader.bin", nullptr, nullptr, 0, nullptr, &effect, &messages));

    // A buffer holds the text and its terminating NUL.
    ID3DXEffect* second = nullptr;
    // Text only: the load fails with the default failure code and hands back a buffer with this
    // text.
    rec::failEffectLoad("line 1: error");
    EXPECT_NE(D3D_OK,
              D3DXCreateEffectFromFileA(device, "shader.bin", nullptr, nullptr, 0, nullptr, &second, &messages));
    ASSERT_NE(nullptr, messages);
    EXPECT_STREQ("line 1: error", static_cast<const char*>(messages->GetBufferPointer()));
    // Thirteen characters plus the terminating NUL give 14.
    EXPECT_EQ(14u, messages->GetBufferSize());
    messages->Release();

    // Window functions.
    const WNDCLASSEXA c = windowClass("failing");
    // The scripted failure returns 0 and leaves the name unregistered, so the retry can still
    // register it.
    rec::failNext(rec::Op::RegisterClassExA);
    EXPECT_EQ(0, RegisterClassExA(&c));
    EXPECT_FALSE(rec::classRegistered("failing"));
    ASSERT_NE(0, RegisterClassExA(&c));
    // The creation fails with NULL once; the next call with the same class succeeds.
    rec::failNext(rec::Op::CreateWindowExA);
    EXPECT_EQ(nullptr, createWindow("failing"));
    EXPECT_NE(nullptr, createWindow("failing"));

    // The effect goes before the device and the device before d3d; the failed second effect was
    // never created and needs no Release.
    for (IUnknown* object : std::initializer_list<IUnknown*>{effect, texture, device, d3d})
        object->Release();
    EXPECT_THAT(rec::leaks(), IsEmpty());
    EXPECT_THAT(rec::errors(), IsEmpty());
}

TEST_F(Recording, WindowClassesFollowWindowsRules) {
    WNDCLASSEXA wrongSize = windowClass("sampleClass");
    // A cbSize that does not match this build's WNDCLASSEXA is refused with 0.
    wrongSize.cbSize = sizeof(WNDCLASSEXA) - 4;
    EXPECT_EQ(0, RegisterClassExA(&wrongSize));

    const WNDCLASSEXA c = windowClass("sampleClass");
    EXPECT_NE(0, RegisterClassExA(&c));
    // A second registration of the same name fails with 0.
    EXPECT_EQ(0, RegisterClassExA(&c)) << "a name is registered once";
    EXPECT_TRUE(rec::classRegistered("SAMPLECLASS")) << "class names ignore case";

    // An unregistered class name yields no window.
    EXPECT_EQ(nullptr, createWindow("unknownClass"));
    // Mixed case still finds the class, while the record keeps the spelling passed, SampleClass.
    HWND window = createWindow("SampleClass");
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(FALSE, UnregisterClassA("sampleClass", c.hInstance)) << "its window still exists";
    // ShowWindow returns the previous visibility: FALSE while hidden, TRUE once shown.
    EXPECT_EQ(FALSE, ShowWindow(window, SW_SHOWDEFAULT)) << "it was hidden before";
    EXPECT_EQ(TRUE, ShowWindow(window, SW_SHOWDEFAULT));
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(DestroyWindow(window)) << "a destroyed window is no window";
    // Succeeds once the window is gone; the second attempt fails because the name is no longer
    // registered.
    EXPECT_EQ(TRUE, UnregisterClassA("sampleClass", c.hInstance));
    EXPECT_EQ(FALSE, UnregisterClassA("sampleClass", c.hInstance));

    // The record survives the window: visible drops back to false on destruction while everShown
    // stays true.
    const rec::WindowRecord record = rec::windows().at(0);
    EXPECT_EQ("window#1", record.name);
    EXPECT_EQ("SampleClass", record.className);
    EXPECT_EQ(WS_OVERLAPPEDWINDOW, record.style);
    EXPECT_TRUE(record.everShown);
    EXPECT_FALSE(record.visible);
    EXPECT_TRUE(record.destroyed);
}

TEST_F(Recording, ScreenAndFrameSizesAreScriptable) {
    rec::setScreenSize(640, 480);
    // Frame parts are left 4, top 20, right 6 and bottom 3, and a menu adds 18 to the top: 640 by
    // 480 becomes -4, -20, 646, 483, and with a menu the top is -20 - 18 = -38.
    rec::setWindowFrame(4, 20, 6, 3, 18);
    RECT rect{0, 0, 640, 480};
    ASSERT_TRUE(AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE));
    EXPECT_EQ(-4, rect.left);
    EXPECT_EQ(-20, rect.top);
    EXPECT_EQ(646, rect.right);
    EXPECT_EQ(483, rect.bottom);
    RECT withMenu{0, 0, 640, 480};
    AdjustWindowRect(&withMenu, WS_OVERLAPPEDWINDOW, TRUE);
    EXPECT_EQ(-38, withMenu.top);
    RECT frameless{0, 0, 640, 480};
    // Style 0 adds no frame, so the rectangle stays as given.
    AdjustWindowRect(&frameless, 0, FALSE);
    EXPECT_EQ(0, frameless.top);
    EXPECT_EQ(640, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(480, GetSystemMetrics(SM_CYSCREEN));
}

class MessageQueue : public Recording {
protected:
    // Messages scripted without a window are addressed to the window made here, as the msg.hwnd
    // check and the window#1 texts show.
    void SetUp() override {
        Recording::SetUp();
        const WNDCLASSEXA c = windowClass("sampleClass");
        ASSERT_NE(0, RegisterClassExA(&c));
        window = createWindow();
        ASSERT_NE(nullptr, window);
    }

    // Handles every waiting message as a loop iteration would; returns the texts of what was dispatched.
    std::vector<std::string> drain() {
        std::vector<std::string> handled;
        MSG msg{};
        // The loop ends at the first peek that finds nothing, and that peek counts as one empty
        // look, so every drain without a quit uses up one.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!GetMessageA(&msg, nullptr, 0, 0)) {
                // The quit is recorded with its code and ends the drain, since nothing after
                // WM_QUIT is handled.
                handled.push_back("quit " + std::to_string(msg.wParam));
                break;
            }
            TranslateMessage(&msg);
            // Read right after TranslateMessage, so the last log entry is that call and its args
            // are the message text, such as {window#1, WM_KEYDOWN, 65, 0}.
            handled.push_back(rec::log().back().args);
            DispatchMessageA(&msg);
        }
        return handled;
    }

    HWND window = nullptr;
};

// Windows leaves null records undefined; the stand-in refuses them rather
// than reading through a null pointer.
TEST_F(MessageQueue, NullRecordsAreRefused) {
    EXPECT_FALSE(PeekMessageA(nullptr, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(TranslateMessage(nullptr));
    // Each returns its failure value: FALSE, or 0 for the calls that return a result or an atom.
    EXPECT_EQ(DispatchMessageA(nullptr), 0);
    EXPECT_FALSE(AdjustWindowRect(nullptr, WS_OVERLAPPEDWINDOW, FALSE));
    EXPECT_EQ(RegisterClassExA(nullptr), 0);
}

TEST_F(MessageQueue, ScriptedMessagesArriveAfterTheirNumberOfEmptyLooks) {
    // VK_F4 + 1 + i gives 116, 117 and 118 as printed below, VK_F4 itself being 115.
    for (int i = 0; i < 3; ++i)
        rec::postAfterEmptyPeeks(0, WM_KEYDOWN, VK_F4 + 1 + i);
    // The lParam 0x00100020 is printed in decimal as 1048608.
    rec::postAfterEmptyPeeks(2, WM_MOUSEMOVE, 0, 0x00100020);
    rec::postAfterEmptyPeeks(2, WM_NULL, 5, 0, 0);  // a thread message

    std::vector<std::vector<std::string>> rounds;
    // Round 0 takes the three keys, then finds the queue empty (look 1); round 1 finds it empty at
    // once (look 2); round 2 gets the two messages due after two empty looks and ends on look 3,
    // the count checked at the end.
    for (int round = 0; round < 3; ++round)
        rounds.push_back(drain());
    EXPECT_THAT(rounds[0], ElementsAre("{window#1, WM_KEYDOWN, 116, 0}", "{window#1, WM_KEYDOWN, 117, 0}",
                                       "{window#1, WM_KEYDOWN, 118, 0}"));
    EXPECT_THAT(rounds[1], IsEmpty());
    // Posted messages come before input that arrived with them.
    EXPECT_THAT(rounds[2], ElementsAre("{NULL, WM_NULL, 5, 0}", "{window#1, WM_MOUSEMOVE, 0, 1048608}"));
    EXPECT_EQ(3u, rec::emptyPeeks());
}

TEST_F(MessageQueue, PeekingWithoutRemovingLeavesTheMessageAndQuitComesLast) {
    // The quit is posted first yet comes out after the WM_PAINT scripted behind it.
    PostQuitMessage(3);
    rec::postAfterEmptyPeeks(0, WM_PAINT);
    MSG msg{};
    for (int look = 0; look < 2; ++look) {
        // PM_NOREMOVE leaves the message queued, so both looks see the same WM_PAINT.
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(WM_PAINT, msg.message) << "posted messages come before the quit";
    }
    // Filtering on the window and removing takes the WM_PAINT out of the queue.
    ASSERT_TRUE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(WM_PAINT, msg.message);
    ASSERT_TRUE(PeekMessageA(&msg, window, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "the quit passes any filter";
    EXPECT_EQ(WM_QUIT, msg.message);
    // GetMessageA returns 0 for WM_QUIT and fills wParam with the code 3 given to PostQuitMessage.
    EXPECT_EQ(0, GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(WM_QUIT, msg.message);
    EXPECT_EQ(3u, msg.wParam);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "the quit is taken once";
}

TEST_F(MessageQueue, CharacterKeysAreTranslatedAndAltF4ClosesTheWindow) {
    // TranslateMessage posts WM_CHAR 97 for this key, taken by the next iteration of drain.
    rec::postAfterEmptyPeeks(0, WM_KEYDOWN, 'A');
    // The lParam sets the Alt context bit; DefWindowProcA turns Alt+F4 into WM_SYSCOMMAND 61536,
    // then WM_CLOSE, DestroyWindow and WM_DESTROY, whose PostQuitMessage ends the drain with quit
    // 0.
    rec::postAfterEmptyPeeks(0, WM_SYSKEYDOWN, VK_F4, 0x20000000);
    rec::postAfterEmptyPeeks(0, WM_KEYDOWN, 'B');  // input, behind the posted close command: purged with the window
    EXPECT_THAT(drain(), ElementsAre("{window#1, WM_KEYDOWN, 65, 0}", "{window#1, WM_CHAR, 97, 0}",
                                     "{window#1, WM_SYSKEYDOWN, 115, 536870912}", "{window#1, WM_SYSCOMMAND, 61536, 0}",
                                     "quit 0"));
    // The platform's own calls are the dispatches and what DefWindowProcA did itself;
    // DefWindowProcA and PostQuitMessage were called by closingWindowProc and so are not listed.
    EXPECT_THAT(rec::texts(rec::select(rec::log(), [](const rec::Call& c) { return c.byPlatform; })),
                ElementsAre("WindowProc(window#1, WM_KEYDOWN, 65, 0)", "WindowProc(window#1, WM_CHAR, 97, 0)",
                            "WindowProc(window#1, WM_SYSKEYDOWN, 115, 536870912)",
                            "WindowProc(window#1, WM_SYSCOMMAND, 61536, 0)", "WindowProc(window#1, WM_CLOSE, 0, 0)",
                            "DestroyWindow(window#1)", "WindowProc(window#1, WM_DESTROY, 0, 0)"));
    EXPECT_TRUE(rec::windows()[0].destroyed);
}

TEST_F(MessageQueue, LoopsThatWouldNeverEndAreStoppedAndReported) {
    rec::setEmptyPeekLimit(5);
    MSG msg{};
    int frames = 0;
    while (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        ++frames;
    EXPECT_EQ(5, frames);
    EXPECT_EQ(WM_QUIT, msg.message);
    ASSERT_EQ(1u, rec::errors().size());
    EXPECT_THAT(rec::errors()[0], HasSubstr("found empty 5 times"));

    // A wait with nothing queued or scripted would never return.
    EXPECT_EQ(0, GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(WM_QUIT, msg.message);
    EXPECT_THAT(rec::errors().back(), HasSubstr("GetMessageA would wait forever"));
}

TEST_F(MessageQueue, AWaitDeliversTheNextScriptedMessage) {
    // A wait does not need the 100 empty looks a peek loop would; it takes the scripted message at
    // once, addressed to the SetUp window, and records no error.
    rec::postAfterEmptyPeeks(100, WM_CLOSE);
    MSG msg{};
    ASSERT_EQ(1, GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(WM_CLOSE, msg.message);
    EXPECT_EQ(window, msg.hwnd);
    EXPECT_THAT(rec::errors(), IsEmpty());
}

TEST_F(Recording, ReferenceCountsFollowDirect3DAndCatchMisuse) {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters = presentation();
    IDirect3DDevice9* device = nullptr;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x40, &parameters, &device);
    IDirect3DTexture9* texture = nullptr;
    device->CreateTexture(640, 480, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &texture, nullptr);

    // GetSurfaceLevel hands out the same surface with one more reference;
    // a bound render target is held by the device until unbound.
    IDirect3DSurface9* surface = nullptr;
    texture->GetSurfaceLevel(0, &surface);
    // One reference, the one this call handed out.
    EXPECT_EQ(1, rec::references(surface));
    // Binding adds the device's own reference, so the Release below returns 1.
    device->SetRenderTarget(1, surface);
    EXPECT_EQ(1u, surface->Release()) << "the device still holds it";
    IDirect3DSurface9* again = nullptr;
    texture->GetSurfaceLevel(0, &again);
    EXPECT_EQ(surface, again);
    // references also accepts an object's name; 2 counts again plus the device's hold.
    EXPECT_EQ(2, rec::references("surface#1"));
    again->Release();
    device->SetRenderTarget(1, nullptr);
    // Unbinding drops the device's hold, leaving 0 while the texture can still hand the surface
    // out.
    EXPECT_EQ(0, rec::references(surface));

    // A surface can be handed out again while its texture lives, and a
    // device going away lets go of its bound target.
    texture->GetSurfaceLevel(0, &surface);
    device->SetRenderTarget(1, surface);
    surface->Release();
    // This is the device's last Release; the target bound to it drops to 0 with it.
    EXPECT_EQ(0u, device->Release());
    EXPECT_EQ(0, rec::references(surface));

    // Misuse is recorded, never a crash: a Release too many, an AddRef and a
    // call on a released object, a surface used by someone who holds none.
    EXPECT_EQ(0u, device->Release());
    EXPECT_EQ(0u, texture->Release());
    EXPECT_EQ(0u, texture->AddRef());
    EXPECT_EQ(D3D_OK, device->SetRenderState(D3DRS_ZENABLE, TRUE));
    EXPECT_EQ(0u, d3d->Release());
    EXPECT_THAT(rec::errors(),
                ElementsAre(HasSubstr("device#1.Release() with no reference left"),
                            HasSubstr("texture#1.AddRef() after its last Release"),
                            HasSubstr("device#1.SetRenderState(D3DRS_ZENABLE, 1) on an object nobody holds")));
    EXPECT_THAT(rec::leaks(), IsEmpty());
    EXPECT_EQ(-1, rec::references(reinterpret_cast<const IUnknown*>(&parameters)));
    // nameOf and objectNamed map between objects and names both ways.
    EXPECT_EQ("texture#1", rec::nameOf(texture));
    EXPECT_EQ(texture, rec::objectNamed("texture#1"));
}

TEST_F(Recording, LeaksListWhatIsStillHeld) {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters = presentation();
    IDirect3DDevice9* device = nullptr;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x40, &parameters, &device);
    // AddRef then Release leaves the device at 1, and releasing d3d does not free it, so the leak
    // list shows the name with the remaining count in parentheses.
    device->AddRef();
    device->Release();
    d3d->Release();
    EXPECT_THAT(rec::leaks(), ElementsAre("device#1 (1)"));
    device->Release();
    EXPECT_THAT(rec::leaks(), IsEmpty());
}

TEST_F(Recording, EffectOffersItsParametersAndChecksPassNesting) {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters = presentation();
    IDirect3DDevice9* device = nullptr;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x40, &parameters, &device);
    IDirect3DTexture9* texture = nullptr;
    device->CreateTexture(640, 480, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &texture, nullptr);
    ID3DXEffect* effect = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateEffectFromFileA(device, "shader.bin", nullptr, nullptr, D3DXSHADER_SKIPVALIDATION,
                                                nullptr, &effect, nullptr));

    // The default parameter set; a name outside it, such as matWorld below, yields a NULL handle.
    for (const char* name : {"matWorldViewProj", "matWorldView", "matProj", "matInvProj", "eyePosition", "Texture"}) {
        const D3DXHANDLE handle = effect->GetParameterByName(nullptr, name);
        ASSERT_NE(nullptr, handle) << name;
        EXPECT_EQ(handle, effect->GetParameterByName(nullptr, name)) << "the same handle each time";
    }
    EXPECT_EQ(nullptr, effect->GetParameterByName(nullptr, "matWorld"));

    rec::mark("set");
    D3DXMATRIX matrix{};
    for (int i = 0; i < 16; ++i)
        matrix.m[i / 4][i % 4] = static_cast<float>(i) + 0.5f;
    const D3DXVECTOR4 eye{0.0f, 0.0f, 80.0f, 1.0f};
    // GetParameterByName is logged too, which is why the selected slice alternates lookups and
    // sets; each set logs the parameter by name and copies its floats.
    EXPECT_EQ(D3D_OK, effect->SetMatrix(effect->GetParameterByName(nullptr, "matProj"), &matrix));
    EXPECT_EQ(D3D_OK, effect->SetVector(effect->GetParameterByName(nullptr, "eyePosition"), &eye));
    EXPECT_EQ(D3D_OK, effect->SetTexture(effect->GetParameterByName(nullptr, "Texture"), texture));
    // A NULL handle fails without an error entry; the error list below holds only the nesting
    // faults.
    EXPECT_NE(D3D_OK, effect->SetMatrix(nullptr, &matrix)) << "a missing parameter fails quietly";
    EXPECT_EQ(D3D_OK, effect->SetTechnique("TStandard"));
    UINT passes = 0;
    // Without configuration a technique has four passes.
    EXPECT_EQ(D3D_OK, effect->Begin(&passes, D3DXFX_DONOTSAVESTATE));
    EXPECT_EQ(4u, passes);
    // Passes may run in any order as long as each BeginPass is closed by EndPass inside Begin and
    // End.
    for (UINT pass : {2u, 1u, 3u, 1u, 0u}) {
        effect->BeginPass(pass);
        effect->EndPass();
    }
    effect->End();
    rec::mark("nesting");
    effect->BeginPass(0);  // before Begin
    effect->Begin(nullptr, 0);
    // With four passes the valid indexes are 0 to 3.
    effect->BeginPass(4);  // beyond the passes
    effect->BeginPass(1);
    effect->BeginPass(2);  // while 1 is open
    effect->End();         // with 1 open
    effect->EndPass();     // none open
    rec::mark("end");

    const std::vector<rec::Call> set = rec::betweenMarks("set", "nesting");
    EXPECT_THAT(rec::texts(set),
                ElementsAre("GetParameterByName(NULL, \"matProj\")", "SetMatrix(matProj)",
                            "GetParameterByName(NULL, \"eyePosition\")", "SetVector(eyePosition)",
                            "GetParameterByName(NULL, \"Texture\")", "SetTexture(Texture, texture#1)",
                            "SetMatrix(NULL)", "SetTechnique(\"TStandard\")", "Begin(out, D3DXFX_DONOTSAVESTATE)",
                            "BeginPass(2)", "EndPass()", "BeginPass(1)", "EndPass()", "BeginPass(3)", "EndPass()",
                            "BeginPass(1)", "EndPass()", "BeginPass(0)", "EndPass()", "End()"));
    EXPECT_EQ(std::vector<float>(&matrix.m[0][0], &matrix.m[0][0] + 16), set[1].floats);
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 80.0f, 1.0f}), set[3].floats);
    // GetParameterByName's result is the parameter's name, the same way handles print in the Set
    // calls.
    EXPECT_EQ("matProj", set[0].result);
    EXPECT_THAT(
        rec::errors(),
        ElementsAre(HasSubstr("BeginPass(0) before Begin"), HasSubstr("BeginPass(4) beyond the technique's passes"),
                    HasSubstr("BeginPass(2) while another pass is open"), HasSubstr("End() with a pass still open"),
                    HasSubstr("EndPass() with no pass open")));

    // The parameter set and the pass count are configurable.
    rec::setEffectParameters({"onlyThis"});
    rec::setEffectPassCount(2);
    ID3DXEffect* other = nullptr;
    D3DXCreateEffectFromFileA(device, "shader.bin", nullptr, nullptr, 0, nullptr, &other, nullptr);
    EXPECT_EQ(nullptr, other->GetParameterByName(nullptr, "matProj"));
    EXPECT_NE(nullptr, other->GetParameterByName(nullptr, "onlyThis"));
    UINT otherPasses = 0;
    other->Begin(&otherPasses, 0);
    EXPECT_EQ(2u, otherPasses);
    other->End();

    for (IUnknown* object : std::initializer_list<IUnknown*>{other, effect, texture, device, d3d})
        object->Release();
    EXPECT_THAT(rec::leaks(), IsEmpty());
}

// Stands for the system's globals, which release what they hold from their
// destructors at process exit, after every ordinary static object is gone.
struct HolderAtExit {
    IDirect3D9* d3d = nullptr;
    // Runs during static destruction, so the platform's log, counts and errors must still be
    // usable at that point for the check to pass.
    ~HolderAtExit() {
        if (d3d != nullptr) d3d->Release();
    }
};
// A global, so its destructor runs only as the fresh process exits.
HolderAtExit g_holder;

TEST(RecordingPlatform, ObjectsOutliveStaticDestructorsThatReleaseThem) {
    testsupport::runInFreshProcessWithExit(
        [] {
            rec::reset();
            // The only object is left held after the lambda ends; only g_holder's destructor
            // releases it.
            g_holder.d3d = Direct3DCreate9(D3D_SDK_VERSION);
        },
        [] {
            // Builds a text naming each problem found: a leak, a last logged call other than the
            // holder's Release, or an error; empty text means the exit went as expected.
            std::string problems;
            if (!rec::leaks().empty()) problems += "leaks: " + rec::leaks()[0] + "; ";
            if (rec::log().back().qualified() != "d3d#1.Release()")
                problems += "last call: " + rec::dump({rec::log().back()});
            if (!rec::errors().empty()) problems += "error: " + rec::errors()[0];
            return problems;
        });
}

TEST(Cp932, ConvertsTheSystemsTextsBothWays) {
    // Text already in ASCII passes through unchanged; only the other characters become code page
    // 932 bytes.
    const std::string bytes = toCp932("Render初期化エラー");
    EXPECT_EQ("Render\x8F\x89\x8A\xFA\x89\xBB\x83\x47\x83\x89\x81\x5B", bytes);
    EXPECT_EQ("Render初期化エラー", testsupport::fromCp932(bytes));
    // A byte that forms no character comes back as a \xFF style escape; the literal is split so b
    // is not read as part of the hex escape.
    EXPECT_EQ("a\\xFFb", testsupport::fromCp932("a\xFF"
                                                "b"));
    // Text with no code page 932 form throws std::runtime_error instead of being converted.
    EXPECT_THROW(toCp932("\xF0\x9F\x98\x80"), std::runtime_error) << "an emoji has no code page 932 form";
}

}  // namespace
