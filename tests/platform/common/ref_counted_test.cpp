// The platforms' one AddRef and Release: counts, the hooks a class may
// hide, a final release that runs exactly once, and calls on an object
// nobody holds any more that change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/ref_counted.h"

namespace {

// Deletes itself at the final release, as the OpenGL platform's objects do;
// reports its destruction.
class Deleting final : public platformcommon::RefCounted<Deleting, IDirect3DSurface9> {
public:
    explicit Deleting(int& destroyed) : destroyed_(destroyed) {}
    ~Deleting() { ++destroyed_; }

private:
    int& destroyed_;
};

// Logs like the recording platform and is never freed.
class Logging final : public platformcommon::RefCounted<Logging, IDirect3DSurface9> {
    friend class platformcommon::RefCounted<Logging, IDirect3DSurface9>;

public:
    std::vector<std::string> log;
    using RefCounted::dropInternally;
    using RefCounted::holdInternally;

private:
    void onAddRef(ULONG count) { log.push_back("AddRef " + std::to_string(count)); }
    void onRelease(ULONG count) { log.push_back("Release " + std::to_string(count)); }
    void onCallWithoutReference(const char* operation) { log.push_back(std::string("stray ") + operation); }
    void onFinalRelease() { log.push_back("final"); }
};

TEST(RefCounted, CountsFromOneAndDeletesItselfAtTheLastRelease) {
    int destroyed = 0;
    auto* object = new Deleting(destroyed);
    EXPECT_EQ(object->references(), 1u);
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCounted, HooksSeeEveryCallInOrderAndNothingChangesOnceNobodyHoldsIt) {
    Logging object;
    object.AddRef();
    object.Release();
    object.Release();
    // Neither brings it back nor runs the final release again.
    EXPECT_EQ(object.AddRef(), 0u);
    EXPECT_EQ(object.Release(), 0u);
    EXPECT_EQ(object.references(), 0u);
    const std::vector<std::string> expected = {"AddRef 2", "Release 1",    "Release 0",
                                               "final",    "stray AddRef", "stray Release"};
    EXPECT_EQ(object.log, expected);
}

TEST(RefCounted, InternalReferencesKeepItAliveUnseenByTheHooks) {
    Logging object;
    object.holdInternally();
    EXPECT_EQ(object.Release(), 1u);
    object.dropInternally();
    object.dropInternally();  // nothing left to drop: no second final release
    const std::vector<std::string> expected = {"Release 1", "final"};
    EXPECT_EQ(object.log, expected);
    // A platform may take a reference again (a surface handed out anew).
    object.holdInternally();
    EXPECT_EQ(object.references(), 1u);
}

}  // namespace
