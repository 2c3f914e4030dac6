// Shared state and helpers of the recording platform's implementation files.
#pragma once

#include "platform/common/message_queue.h"
#include "platform/common/ref_counted.h"
#include "platform/common/window_class_registry.h"
#include "platform/recording/recording.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rec::detail {

// What the registry knows of every reference-counted object: its name and
// count. Objects are never freed: the registry owns them until the process
// ends, so a stray Release is caught and reported instead of touching freed
// memory.
class Counted {
public:
    Counted(std::string kind, unsigned number) : kind_(std::move(kind)), number_(number) {}
    virtual ~Counted() = default;

    const std::string& kind() const { return kind_; }
    std::string name() const { return kind_ + "#" + std::to_string(number_); }
    virtual long references() const = 0;

    // Logs a call on this object and records an error when nobody holds it.
    std::size_t logCall(std::string_view operation, std::string args);

    virtual IUnknown* unknown() = 0;

protected:
    // Runs when the count reaches zero.
    virtual void onFinalRelease() {}

    // An AddRef or Release as the caller made it, logged with the count it left.
    void logReferenceCall(const char* operation, ULONG count);
    // One on an object nobody holds: logged and recorded as an error.
    void logCallWithoutReference(const char* operation);

private:
    std::string kind_;
    unsigned number_;
};

// An interface implemented on top of Counted, its count kept by the
// platforms' shared template.
template <class Interface>
class Object : public platformcommon::RefCounted<Object<Interface>, Interface>, public Counted {
    using Count = platformcommon::RefCounted<Object<Interface>, Interface>;
    friend Count;

public:
    Object(std::string kind, unsigned number) : Counted(std::move(kind), number) {}

    long references() const override { return static_cast<long>(Count::references()); }
    IUnknown* unknown() override { return this; }

    // A reference the platform itself takes or drops (a device binding a
    // render target); not logged.
    using Count::dropInternally;
    using Count::holdInternally;

protected:
    void onFinalRelease() override {}

private:
    void onAddRef(ULONG count) { logReferenceCall("AddRef", count); }
    void onRelease(ULONG count) { logReferenceCall("Release", count); }
    void onCallWithoutReference(const char* operation) { logCallWithoutReference(operation); }
};

struct ScriptedFailure {
    int times = 0;
    HRESULT result = E_FAIL;
};

struct ScriptedMessage {
    unsigned emptyPeeks;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    unsigned window;
};

// A window; HWND values point at these.
struct WindowData {
    unsigned number = 0;
    std::string className;        // as the creator named it
    std::string registeredClass;  // as its class was registered
    WNDPROC procedure = nullptr;
    std::string title;
    DWORD exStyle = 0;
    DWORD style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false;
    bool everShown = false;
    bool destroyed = false;
};

struct NamedMemory {
    std::uintptr_t begin;
    std::size_t bytes;
    std::string name;
    std::size_t elementBytes;
};

// Everything the platform knows, in one process-wide record that is never
// destroyed (the system's globals release objects from their destructors,
// which may run after any other static object is gone).
struct State {
    std::vector<Call> log;
    std::vector<MessageBoxRecord> boxes;
    std::vector<std::string> errors;

    // Reference-counted objects: every one ever made (owned), and those made
    // since the last reset (queried).
    std::vector<std::unique_ptr<Counted>> storage;
    std::vector<Counted*> objects;
    std::map<const void*, Counted*> byAddress;
    std::map<std::string, unsigned> lastNumber;
    // Names of the Win32 handles (module, cursors, windows).
    std::map<const void*, std::string> handleNames;
    // Windows, in creation order; like objects, never freed.
    std::vector<std::unique_ptr<WindowData>> windowStorage;
    std::vector<WindowData*> windows;
    platformcommon::WindowClassRegistry classes;

    std::map<Op, ScriptedFailure> failures;
    bool effectHasMessages = false;
    std::string effectMessages;
    std::vector<std::string> effectParameters;
    UINT effectPassCount = 4;
    bool captureVertices = true;

    std::vector<NamedMemory> memoryNames;

    int screenWidth = 1920;
    int screenHeight = 1080;
    RECT frame{8, 31, 8, 8};
    LONG menuHeight = 20;

    // Message queue.
    platformcommon::MessageQueue queue;
    std::vector<ScriptedMessage> script;
    unsigned emptyPeeks = 0;
    unsigned emptyPeekLimit = 1000;
    unsigned long long messageCalls = 0;
    DWORD clock = 0;

    // Effect handles: every one handed out, with the parameter it stands for.
    std::map<const void*, std::string> parameterHandles;

    State();
};

State& state();

// Allocates the next number for a kind ("window" → 1, 2, …).
unsigned nextNumber(const std::string& kind);

// Registers a new object (count 1) and returns it.
template <class T, class... Args>
T* create(const std::string& kind, Args&&... args) {
    State& s = state();
    auto object = std::make_unique<T>(kind, nextNumber(kind), std::forward<Args>(args)...);
    T* raw = object.get();
    s.byAddress[static_cast<const void*>(raw->unknown())] = raw;
    s.objects.push_back(raw);
    s.storage.push_back(std::move(object));
    return raw;
}

// Our object behind an interface pointer, or null.
Counted* find(const void* pointer);

// Whether a failure is scripted for the next call of op (consumes it).
bool takeFailure(Op op, HRESULT* result = nullptr);

// Appends a call to the log; returns its index (the log may grow while the
// call runs, so callers keep the index, not a reference).
std::size_t logCall(std::string object, std::string_view operation, std::string args, bool byPlatform = false);
void setResult(std::size_t index, std::string result);
void error(std::string message);

// Formatting.
std::string hex(std::uint64_t value);
std::string decimal(long long value);
std::string floatText(float value);
std::string hresult(HRESULT value);
std::string quoted(const char* text);  // NULL for null; CP932 shown as UTF-8
std::string cp932ToDisplay(std::string_view bytes);
std::string handle(const void* pointer);  // NULL, an object or handle name, a small integer, or hex
std::string memory(const void* pointer);  // a named range, or hex
std::string flags(std::uint64_t value, const std::vector<std::pair<std::uint64_t, const char*>>& names,
                  const char* zeroName = "0");
std::string enumName(std::uint64_t value, const std::vector<std::pair<std::uint64_t, const char*>>& names);
std::string messageName(UINT message);
std::string outPointer(const void* pointer);  // "out" or NULL

// Kinds of object, for arguments that must be of one kind.
bool isTexture(const void* pointer);
bool isDevice(const void* pointer);

}  // namespace rec::detail
