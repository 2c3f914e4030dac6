// The class registry of the platforms that keep their own windows refuses
// what Windows leaves undefined (null and empty names, no procedure), so
// that a stand-in platform never registers a class Windows might not.
#include "platform/common/window_class_registry.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace platformcommon {
namespace {

// The procedure every record gets unless a case passes another. procedure() hands this same
// pointer back, so comparing against it shows that a lookup found the class.
LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Zeroes the record and sets only size, procedure and name. By default cbSize is the full struct
// size, so each refused case below changes a single field of an otherwise plain record.
WNDCLASSEXA record(LPCSTR name, WNDPROC windowProcedure = procedure, UINT size = sizeof(WNDCLASSEXA)) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = size;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.lpszClassName = name;
    return windowClass;
}

// Every refused record must give atom 0. The name "fresh" is shared by the last two cases, so the
// lookup afterwards shows that neither of them got in under it.
TEST(WindowClassRegistry, RefusesWhatNoClassCanBeMadeOf) {
    WindowClassRegistry registry;
    const struct {
        const char* why;
        WNDCLASSEXA windowClass;
    } refused[] = {
        {"no name", record(nullptr)},
        {"empty name", record("")},
        {"an atom for a name", record(reinterpret_cast<LPCSTR>(std::uintptr_t{0xC000}))},
        {"no procedure", record("fresh", nullptr)},
        {"cbSize one short", record("fresh", procedure, sizeof(WNDCLASSEXA) - 1)},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(registry.add(&c.windowClass), 0) << c.why;
    }
    EXPECT_EQ(registry.add(nullptr), 0);
    // The second argument of procedure() is optional. Here null asks for no name back; below, a
    // string receives it.
    EXPECT_EQ(registry.procedure("fresh", nullptr), nullptr) << "nothing was registered";
}

// One class is registered, then reached by its name in another case and by its atom. Later adds of
// the same name in any case are refused rather than given the existing atom.
TEST(WindowClassRegistry, NamesIgnoreCaseAndAtomsStandForTheirNames) {
    WindowClassRegistry registry;
    const WNDCLASSEXA windowClass = record("sampleClass");
    const ATOM atom = registry.add(&windowClass);
    ASSERT_NE(atom, 0);
    EXPECT_EQ(registry.add(&windowClass), 0) << "taken";
    const WNDCLASSEXA otherCase = record("SAMPLECLASS");
    EXPECT_EQ(registry.add(&otherCase), 0) << "taken in another case";

    std::string canonical;
    // The atom, widened to a pointer, takes the place of the name. canonical receives the name as
    // it was first registered, not as it was looked up.
    EXPECT_EQ(registry.procedure(reinterpret_cast<LPCSTR>(std::uintptr_t{atom}), &canonical), procedure);
    EXPECT_EQ(canonical, "sampleClass");
    // remove asks the callback, given the class name, whether windows of the class still exist.
    // True keeps the class; false lets the lowercase spelling remove it, after which procedure
    // finds nothing.
    EXPECT_FALSE(registry.remove("sampleclass", [](const std::string&) { return true; })) << "windows exist";
    EXPECT_TRUE(registry.remove("sampleclass", [](const std::string&) { return false; }));
    EXPECT_EQ(registry.procedure("sampleClass", nullptr), nullptr);
}

}  // namespace
}  // namespace platformcommon
