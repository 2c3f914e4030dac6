// effect_load_bench: how long the largest effects the loader accepts take to
// start. For each shape of GLSL (plain code, vectors, matrices, costly
// built-in functions, texture reads, calls, loops, arrays, many passes) it
// makes the heaviest effect the parser still accepts, then loads it on the
// real platform and draws once with every pass of its first technique (the
// driver compiles machine code at the first draw). Each shape runs in a
// process of its own, with Mesa's shader cache off, so that every figure is
// a cold start; it prints load and first-draw times and the peak memory.
// Needs a display: run it under scripts/with_xvfb.sh.
#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/api/d3dx9_api.h"
#include "platform/common/cp932_text.h"
#include "platform/effect/effect_file.h"
#include "platform/effect/effect_glsl.h"
#include "platform/gl/gl_device.h"
#include "platform/sdl_gl/gl_window_context_sdl_gl.h"
#include "platform/sdl_gl/process_start.h"
#include "platform/sdl_gl/start_up_probe.h"
#include "tests/support/costly_effects.h"
#include "tests/support/present_parameters.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long a shape's load and first draw may run in the benchmark itself.
constexpr unsigned kInProcessLimitSeconds = 30;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

// One pass that draws a quad: body goes into the fragment stage's main.
std::string pass(int number, const std::string& functions, const std::string& body) {
    return "@pass " + std::to_string(number) +
           "\n@vertex\nlayout(location = 0) in vec4 inPosition;\n"
           "void main() { gl_Position = vd_toGlClip(vec4(inPosition.xyz, 1.0)); }\n"
           "@fragment\nlayout(location = 0) out vec4 outColor;\n" +
           functions +
           "void main() {\n"
           "    float x = gl_FragCoord.x; float y = gl_FragCoord.y;\n"
           "    vec4 a = gl_FragCoord; vec4 b = a.yzwx; vec4 c = a.zwxy;\n"
           "    mat4 m = mat4(a, b, c, a); mat4 n = mat4(b, c, a, b);\n" +
           body + "    outColor = vec4(x) + a + m[0] + n[1] + texture(Texture, a.xy);\n}\n";
}

const char* const kHeader = "@effect 1\n@parameter sampler2D Texture\n";

// An effect of up to 64 techniques of 4 passes, each pass's fragment stage
// holding a fixed prologue and `count` copies of a statement.
std::string effectOf(const std::string& functions, const std::string& statement, int count, int passes) {
    std::string text = kHeader;
    for (int p = 0; p < passes; ++p) {
        if (p % 4 == 0) {
            text += "@technique T" + std::to_string(p / 4) + "\n";
        }
        text += pass(p % 4, functions, repeated("    " + statement + "\n", count));
    }
    return text + "@end\n";
}

bool accepted(const std::string& text) {
    platformeffect::Effect effect;
    platformeffect::Error error;
    return platformeffect::parse(text, effect, error);
}

// The most copies a stage takes, then the most passes the effect takes.
std::string heaviest(const std::string& functions, const std::string& statement) {
    int low = 0;
    int high = 1;
    while (accepted(effectOf(functions, statement, high, 1)) && high < (1 << 20)) {
        low = high;
        high *= 2;
    }
    while (high - low > 1) {
        int middle = (low + high) / 2;
        (accepted(effectOf(functions, statement, middle, 1)) ? low : high) = middle;
    }
    int passes = 1;
    while (passes < 256 && accepted(effectOf(functions, statement, low, passes + 1))) {
        ++passes;
    }
    return effectOf(functions, statement, low, passes);
}

// The most passes of one statement the effect takes.
std::string mostPasses(const std::string& statement) {
    int passes = 1;
    while (passes < 256 && accepted(effectOf("", statement, 1, passes + 1))) {
        ++passes;
    }
    return effectOf("", statement, 1, passes);
}

struct Shape {
    const char* name;
    std::function<std::string()> make;
};

std::vector<Shape> shapes(const std::string& demoEffect) {
    const std::string callChain = [] {
        std::string text = "float f0(float v) { return v * 1.5 + 1.0; }\n";
        for (int i = 1; i < 6; ++i) {
            text += "float f" + std::to_string(i) + "(float v) { return f" + std::to_string(i - 1) + "(v) * 0.5 + f" +
                    std::to_string(i - 1) + "(v); }\n";
        }
        return text;
    }();
    std::vector<Shape> list = {
        {"the demo's effect",
         [demoEffect] {
             return demoEffect;
         }},
        {"plain scalar code",
         [] {
             return heaviest("", "x = x * 1.37 + y;");
         }},
        {"vector code",
         [] {
             return heaviest("", "a = a * b + c;");
         }},
        {"matrix products",
         [] {
             return heaviest("", "m = m * n;");
         }},
        {"matrix times vector",
         [] {
             return heaviest("", "a = m * a;");
         }},
        {"atan",
         [] {
             return heaviest("", "a = atan(a, b);");
         }},
        {"pow",
         [] {
             return heaviest("", "a = pow(a, b);");
         }},
        {"sin and exp",
         [] {
             return heaviest("", "a = sin(a) + exp(b);");
         }},
        {"inverse",
         [] {
             return heaviest("", "m = inverse(m);");
         }},
        {"texture reads",
         [] {
             return heaviest("", "a += texture(Texture, a.xy);");
         }},
        {"texel fetches",
         [] {
             return heaviest("", "a += texelFetch(Texture, ivec2(a.xy), 0);");
         }},
        {"calls of a doubling chain",
         [callChain] {
             return heaviest(callChain, "x = f5(x);");
         }},
        {"loops",
         [] {
             return heaviest("", "for (int i = 0; i < 16; ++i) { x = x * 1.01 + y; }");
         }},
        {"integer division",
         [] {
             return heaviest("", "x += float(int(x) / int(y) % 7);");
         }},
        {"arrays",
         [] {
             return heaviest("", "{ float t[64]; t[int(x) % 64] = y; x += t[int(y) % 64]; }");
         }},
        {"many small passes",
         [] {
             return mostPasses("x += 1.0;");
         }},
    };
    // Shapes the weighing lets through that the driver makes costly: the
    // start-up probe is what bounds them.
    for (const testeffects::CostlyEffect& effect : testeffects::costlyEffects()) {
        list.push_back({effect.name, effect.make});
    }
    return list;
}

struct Figures {
    double loadMilliseconds = 0;
    double drawMilliseconds = 0;
    unsigned passes = 0;
    bool loaded = false;
};

// In a child process: a hidden window, a device, the effect, one draw with
// each pass of the first technique (as the demo's first frame draws each
// pass of its technique).
Figures measure(const std::string& text) {
    Figures figures;
    const char* path = "effect_load_bench.bin";
    std::ofstream(path, std::ios::binary) << text;
    SDL_Init(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("effect_load_bench", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (window == nullptr || d3d == nullptr) {
        std::remove(path);
        return figures;
    }
    D3DPRESENT_PARAMETERS parameters = testsupport::systemLikePresentation(640, 480, D3DPRESENT_INTERVAL_DEFAULT);
    IDirect3DDevice9* device = nullptr;
    sdlgl::createDeviceOnWindow(*static_cast<glplatform::GlDirect3D*>(d3d), window, &parameters, &device);
    if (device == nullptr) {
        std::remove(path);
        return figures;
    }

    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    Clock::time_point start = Clock::now();
    HRESULT result = D3DXCreateEffectFromFileA(device, path, nullptr, nullptr, 0, nullptr, &effect, &errors);
    figures.loadMilliseconds = millisecondsSince(start);
    std::remove(path);
    if (result != D3D_OK) {
        // The message is code page 932, as D3DX's is.
        std::fprintf(stderr, "  not loaded: %s\n",
                     errors != nullptr
                         ? platformcommon::utf8FromCp932(static_cast<const char*>(errors->GetBufferPointer())).c_str()
                         : "");
        return figures;
    }
    figures.loaded = true;

    static const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    device->CreateVertexDeclaration(elements, &declaration);
    device->SetVertexDeclaration(declaration);
    struct Vertex {
        float x, y, z, w;
        D3DCOLOR color;
    };
    const Vertex quad[4] = {{-1, 1, 0.5f, 1, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 1, 0}, {1, -1, 0.5f, 1, 0}};
    start = Clock::now();
    device->BeginScene();
    effect->Begin(&figures.passes, 0);
    for (UINT p = 0; p < figures.passes; ++p) {
        effect->BeginPass(p);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
        effect->EndPass();
    }
    effect->End();
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);  // waits for the drawing
    figures.drawMilliseconds = millisecondsSince(start);
    return figures;
}

std::string readAll(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The demo binary's own start-up probe on the effect, in a scratch folder
// (the demo reads shader.bin from its current folder): its verdict, the
// child's processor and wall time and its peak memory.
std::string probeFigures(const std::string& text) {
    char folder[] = "/tmp/effect_load_bench.XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return "(no scratch folder)";
    }
    const std::string effect = std::string(folder) + "/shader.bin";
    std::ofstream(effect, std::ios::binary) << text;
    char here[4096];
    const bool moved = getcwd(here, sizeof here) != nullptr && chdir(folder) == 0;
    sdlgl::ProbeResult result;
    if (moved) {
        result = sdlgl::runStartUpProbe(VANDRETH_BINARY, sdlgl::ProbeBudget{});
        if (chdir(here) != 0) {
            std::perror("chdir");
        }
    }
    std::remove(effect.c_str());
    rmdir(folder);
    static const char* const kVerdicts[] = {"presented", "start-up failed", "too slow",
                                            "too large", "interrupted",     "not run"};
    char line[160];
    std::snprintf(line, sizeof line, "%-15s %5.2f s cpu %5.2f s wall %4ld MB",
                  kVerdicts[static_cast<int>(result.verdict)], result.processorSeconds, result.wallSeconds,
                  result.peakResidentKilobytes / 1024);
    return line;
}

}  // namespace

// A signal ends the measurement at once; its figures are incomplete.
constexpr sdlgl::TerminationPolicy kStoppedRun = {std::chrono::milliseconds(0), 1,
                                                  "effect_load_bench: stopped by a signal before the run was done\n"};

int main(int argc, char** argv) {
    sdlgl::startProcess(kStoppedRun);
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: %s [EFFECT_FILE]   (default: the demo's %s)\n", argv[0], VANDRETH_EFFECT_FILE);
        return 2;
    }
    // Cold compiles: Mesa would otherwise answer repeats from its disk cache.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    const std::string demoEffect = readAll(argc == 2 ? argv[1] : VANDRETH_EFFECT_FILE);
    std::printf("limits: %llu a stage, %llu an effect\n",
                static_cast<unsigned long long>(platformeffect::kMaxStageWeight),
                static_cast<unsigned long long>(platformeffect::kMaxEffectWeight));
    std::printf("%-44s %8s %7s %9s %9s %9s %8s   %s\n", "shape", "size", "drawn", "load ms", "draw ms", "total ms",
                "peak MB", "the demo's start-up probe");
    std::fflush(stdout);
    for (const Shape& shape : shapes(demoEffect)) {
        const std::string text = shape.make();
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            return 1;
        }
        // The child inherits what is printed but not yet written, and writes
        // it again when anything in it flushes standard output.
        std::fflush(stdout);
        pid_t child = fork();
        if (child == 0) {
            // Shapes the driver makes costly would run for minutes here: the
            // in-process figures stop at a bound, the probe's column goes on.
            alarm(kInProcessLimitSeconds);
            close(pipeEnds[0]);
            Figures figures = measure(text);
            const ssize_t written = write(pipeEnds[1], &figures, sizeof figures);
            _exit(written == static_cast<ssize_t>(sizeof figures) ? 0 : 1);
        }
        close(pipeEnds[1]);
        Figures figures;
        const bool got = read(pipeEnds[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
        close(pipeEnds[0]);
        int status = 0;
        struct rusage usage = {};
        wait4(child, &status, 0, &usage);
        const std::string probe = probeFigures(text);
        if (!got || !figures.loaded) {
            std::printf("%-44s %7zuK   %-48s   %s\n", shape.name, text.size() / 1024,
                        WIFSIGNALED(status) ? "(over the bound; not measured)" : "(not loaded)", probe.c_str());
            continue;
        }
        std::printf("%-44s %7zuK %7u %9.0f %9.0f %9.0f %8ld   %s\n", shape.name, text.size() / 1024, figures.passes,
                    figures.loadMilliseconds, figures.drawMilliseconds,
                    figures.loadMilliseconds + figures.drawMilliseconds, usage.ru_maxrss / 1024, probe.c_str());
        std::fflush(stdout);
    }
    return 0;
}
