// The recording platform's state: the log, the object registry and the
// queries tests make on them.
#include "platform/api/effect_names.h"
#include "platform/recording/internal.h"

#include <algorithm>

namespace rec::detail {

// Keeps the recording platform's single process-wide State and the operations tests use on it. The
// internal helpers append a Call entry and return its index, so the caller can fill in the result
// later with setResult. The Counted helpers log each call on a reference-counted object and add
// misuse to the error list. The public rec functions read or filter the log, the object list and
// the scripts. The State is built once with the six default effect parameter names and is never
// destroyed; reset replaces its contents but carries over the storage that owns every object and
// window, so pointers already handed out stay valid.
State::State()
    : effectParameters{effect::kMatWorldViewProj, effect::kMatWorldView, effect::kMatProj,
                       effect::kMatInvProj,       effect::kEyePosition,  effect::kTexture} {}

// Built on the first call, so a platform function reached before main or during static destruction
// still finds a live State.
State& state() {
    // Never destroyed: see State.
    static State* const instance = new State();
    return *instance;
}

// Numbers count separately per kind and start at 1, because operator[] creates a missing count as
// 0. After two cursors, the first window is still window#1; reset clears lastNumber, so numbering
// restarts.
unsigned nextNumber(const std::string& kind) { return ++state().lastNumber[kind]; }

// Only the exact address an object was registered under matches; null or any other pointer gives
// null.
Counted* find(const void* pointer) {
    State& s = state();
    auto it = s.byAddress.find(pointer);
    return it == s.byAddress.end() ? nullptr : it->second;
}

// Consumes one scripted failure per successful take, so failNext(op, 2) fails the next two calls
// and lets the third through. An entry whose count has reached zero stays in the map but no longer
// fires. result may be null for operations that fail without an HRESULT, such as RegisterClassExA.
bool takeFailure(Op op, HRESULT* result) {
    State& s = state();
    auto it = s.failures.find(op);
    if (it == s.failures.end() || it->second.times <= 0) return false;
    --it->second.times;
    if (result != nullptr) *result = it->second.result;
    return true;
}

// Returns an index rather than a reference, because calls made before the result is known may
// append to the log and reallocate it. A window procedure run by sendMessage is one such case;
// setResult writes through the index afterwards.
std::size_t logCall(std::string object, std::string_view operation, std::string args, bool byPlatform) {
    State& s = state();
    Call call;
    call.index = s.log.size();
    call.object = std::move(object);
    call.name = std::string(operation);
    call.args = std::move(args);
    call.byPlatform = byPlatform;
    s.log.push_back(std::move(call));
    return s.log.size() - 1;
}

void setResult(std::size_t index, std::string result) { state().log[index].result = std::move(result); }

void error(std::string message) { state().errors.push_back(std::move(message)); }

// The result is the count the caller passes, e.g. a second Release on a device held twice logs
// Release() with result 0.
void Counted::logReferenceCall(const char* operation, ULONG count) {
    setResult(detail::logCall(name(), operation, ""), decimal(count));
}

// Used when the count is already zero: the entry is logged with result 0, and an error is
// recorded. Any operation other than AddRef is reported as a Release too many.
void Counted::logCallWithoutReference(const char* operation) {
    setResult(detail::logCall(name(), operation, ""), "0");
    if (std::string_view(operation) == "AddRef") {
        error(name() + ".AddRef() after its last Release");
    } else {
        error(name() + ".Release() with no reference left (released once too often)");
    }
}

// AddRef and Release are exempt here because their zero-count case is handled by
// logCallWithoutReference. Any other call on a zero-count object is logged after its error.
std::size_t Counted::logCall(std::string_view operation, std::string args) {
    if (references() == 0 && operation != "Release" && operation != "AddRef") {
        error(name() + "." + std::string(operation) + "(" + args + ") on an object nobody holds");
    }
    return detail::logCall(name(), operation, std::move(args));
}

}  // namespace rec::detail

namespace rec {

using namespace detail;

std::string Call::text() const { return name + "(" + args + ")"; }

std::string Call::qualified() const { return object.empty() ? text() : object + "." + text(); }

const std::vector<Call>& log() { return state().log; }

// A marker is an ordinary entry with an empty object, which is why freeFunctionCalls and
// betweenMarks have to test for the name MARK.
void mark(std::string_view label) { logCall("", "MARK", std::string(label)); }

std::vector<Call> select(const std::vector<Call>& calls, const CallFilter& keep) {
    std::vector<Call> kept;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(kept), keep);
    return kept;
}

namespace {

// Matches the exact name, or a kind followed by '#'. "surface" matches "surface#3" but not
// "surfaces#1", and "device#1" does not match "device#12" because the character after the prefix
// is '2'.
bool objectMatches(const std::string& object, std::string_view objectOrKind) {
    if (object == objectOrKind) return true;
    return object.size() > objectOrKind.size() && object.compare(0, objectOrKind.size(), objectOrKind) == 0 &&
           object[objectOrKind.size()] == '#';
}

}  // namespace

std::vector<Call> callsOn(const std::vector<Call>& calls, std::string_view objectOrKind) {
    return select(calls, [&](const Call& call) { return objectMatches(call.object, objectOrKind); });
}

// Calls on d3d, declaration and buffer objects and all free functions are left out.
std::vector<Call> graphicsCalls(const std::vector<Call>& calls) {
    return select(calls, [](const Call& call) {
        return objectMatches(call.object, "device") || objectMatches(call.object, "texture") ||
               objectMatches(call.object, "surface") || objectMatches(call.object, "effect");
    });
}

std::vector<Call> freeFunctionCalls(const std::vector<Call>& calls) {
    return select(calls,
                  [](const Call& call) { return call.object.empty() && !call.byPlatform && call.name != "MARK"; });
}

// Scans the whole log, not a list the caller passes. Only the first marker labelled from opens the
// range; later markers with that label are copied like any other call. With no matching to marker
// the rest of the log is returned, and with no from marker the result is empty.
std::vector<Call> betweenMarks(std::string_view from, std::string_view to) {
    const auto& all = state().log;
    std::vector<Call> between;
    bool inside = false;
    for (const Call& call : all) {
        const bool isMark = call.object.empty() && call.name == "MARK";
        if (!inside) {
            inside = isMark && call.args == from;
            continue;
        }
        if (isMark && !to.empty() && call.args == to) break;
        between.push_back(call);
    }
    return between;
}

// A run still open at the end is returned without its last call. A first met inside an open run is
// just another member. Example: BeginScene, Clear, EndScene, BeginScene, Draw gives two runs, the
// second ending at Draw.
std::vector<std::vector<Call>> runs(const std::vector<Call>& calls, std::string_view first, std::string_view last) {
    std::vector<std::vector<Call>> found;
    bool inside = false;
    for (const Call& call : calls) {
        if (!inside) {
            if (call.name == first) {
                inside = true;
                found.emplace_back(1, call);
            }
            continue;
        }
        found.back().push_back(call);
        if (call.name == last) inside = false;
    }
    return found;
}

std::vector<std::string> texts(const std::vector<Call>& calls) {
    std::vector<std::string> out;
    for (const Call& call : calls)
        out.push_back(call.text());
    return out;
}

std::vector<std::string> qualifiedTexts(const std::vector<Call>& calls) {
    std::vector<std::string> out;
    for (const Call& call : calls)
        out.push_back(call.qualified());
    return out;
}

// Each line reads like "12: [platform] WindowProc(window#1, WM_CLOSE, 0, 0) -> 0"; void calls have
// no arrow.
std::string dump(const std::vector<Call>& calls) {
    std::string out;
    for (const Call& call : calls) {
        out += std::to_string(call.index) + ": " + (call.byPlatform ? "[platform] " : "") + call.qualified();
        if (!call.result.empty()) out += " -> " + call.result;
        out += "\n";
    }
    return out;
}

// Stored as an integer start address with a length, so a pointer can later be tested against the
// range; entries are only ever appended here.
void nameMemory(const void* begin, std::size_t bytes, std::string name, std::size_t elementBytes) {
    state().memoryNames.push_back(
        NamedMemory{reinterpret_cast<std::uintptr_t>(begin), bytes, std::move(name), elementBytes});
}

void setCaptureVertices(bool capture) { state().captureVertices = capture; }

const std::vector<MessageBoxRecord>& messageBoxes() { return state().boxes; }

std::vector<ObjectRecord> objects() {
    std::vector<ObjectRecord> out;
    for (const Counted* object : state().objects) {
        out.push_back(ObjectRecord{object->name(), object->kind(), object->references()});
    }
    return out;
}

// -1 covers both null and any pointer not in the address registry.
long references(const IUnknown* object) {
    const Counted* counted = find(object);
    return counted == nullptr ? -1 : counted->references();
}

// Linear scan; the first object with that name wins. The list is emptied by reset, so only objects
// created since then are found.
long references(std::string_view name) {
    for (const Counted* object : state().objects) {
        if (object->name() == name) return object->references();
    }
    return -1;
}

IUnknown* objectNamed(std::string_view name) {
    for (Counted* object : state().objects) {
        if (object->name() == name) return object->unknown();
    }
    return nullptr;
}

// Reference-counted objects are looked up first, then handle names such as module#1, cursor#1 and
// window#1.
std::string nameOf(const void* objectOrHandle) {
    if (objectOrHandle == nullptr) return "";
    if (const Counted* object = find(objectOrHandle)) return object->name();
    const auto& names = state().handleNames;
    auto it = names.find(objectOrHandle);
    return it == names.end() ? "" : it->second;
}

// Each entry reads like "device#1 (2)"; objects at zero are left out.
std::vector<std::string> leaks() {
    std::vector<std::string> out;
    for (const Counted* object : state().objects) {
        if (object->references() > 0) {
            out.push_back(object->name() + " (" + std::to_string(object->references()) + ")");
        }
    }
    return out;
}

const std::vector<std::string>& errors() { return state().errors; }

// Replaces any earlier script for op rather than adding to it; times 0 cancels it. For the effect
// it also drops the compile-message text, so the failure returns no buffer.
void failNext(Op op, int times, HRESULT result) {
    State& s = state();
    s.failures[op] = ScriptedFailure{times, result};
    if (op == Op::CreateEffect) s.effectHasMessages = false;
}

// Always exactly one failure. The text is copied into a std::string now, so the caller's buffer
// need not outlive this call.
void failEffectLoad(const char* compileMessages, HRESULT result) {
    State& s = state();
    s.failures[Op::CreateEffect] = ScriptedFailure{1, result};
    s.effectHasMessages = compileMessages != nullptr;
    s.effectMessages = compileMessages != nullptr ? compileMessages : "";
}

void setScreenSize(int width, int height) {
    state().screenWidth = width;
    state().screenHeight = height;
}

// frame holds side widths, not coordinates; AdjustWindowRect and windows() both read it.
void setWindowFrame(LONG left, LONG top, LONG right, LONG bottom, LONG menuHeight) {
    state().frame = RECT{left, top, right, bottom};
    state().menuHeight = menuHeight;
}

void setEffectParameters(std::vector<std::string> names) { state().effectParameters = std::move(names); }

void setEffectPassCount(UINT passes) { state().effectPassCount = passes; }

void postAfterEmptyPeeks(unsigned emptyPeeks, UINT message, WPARAM wParam, LPARAM lParam, unsigned window) {
    auto& script = state().script;
    // Kept in delivery order; messages due at the same moment keep the order they were scripted in.
    const ScriptedMessage scripted{emptyPeeks, message, wParam, lParam, window};
    // upper_bound finds the first entry due strictly later, so a new entry goes after every entry
    // due at the same count. With entries due at 0, 3 and 5, a new one due at 3 lands between the
    // 3 and the 5.
    auto at = std::upper_bound(script.begin(), script.end(), emptyPeeks,
                               [](unsigned due, const ScriptedMessage& m) { return due < m.emptyPeeks; });
    script.insert(at, scripted);
}

void setEmptyPeekLimit(unsigned emptyPeeks) { state().emptyPeekLimit = emptyPeeks; }

unsigned emptyPeeks() { return state().emptyPeeks; }

void reset() {
    State& s = state();
    // Objects and windows already handed out stay in memory (storage is
    // kept); they just stop being listed.
    std::vector<std::unique_ptr<Counted>> storage = std::move(s.storage);
    std::vector<std::unique_ptr<WindowData>> windowStorage = std::move(s.windowStorage);
    // The two storage vectors are moved out first because assigning a fresh State would otherwise
    // destroy them and free objects the system may still hold. Counters, scripts, the queue,
    // classes and the default effect names all come from the fresh State.
    s = State();
    s.storage = std::move(storage);
    s.windowStorage = std::move(windowStorage);
}

}  // namespace rec
