// AddRef and Release of a COM-style object, written once for every platform.
//
// A class derives from RefCounted<Itself, Interface> (the curiously
// recurring template pattern) and gets the count, AddRef and Release. It may
// declare any of these hooks to replace the default; they are found by name,
// without a virtual call (a class that makes its hooks or its destructor
// private befriends RefCounted):
//
//   void onAddRef(ULONG count)              after an AddRef, with the new count
//   void onRelease(ULONG count)             after a Release, with the count left;
//                                           before onFinalRelease when it is 0
//   void onCallWithoutReference(const char* operation)
//                                           AddRef or Release on an object whose
//                                           count is already 0: nothing changes
//                                           and the call returns 0
//   void onFinalRelease()                   the count reached 0; by default the
//                                           object deletes itself
//
// A new object holds one reference, its creator's. Nothing here is thread-safe:
// every platform runs its objects on one thread.
#pragma once

#include "platform/api/d3d9_api.h"

namespace platformcommon {

template <class Derived, class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override {
        if (references_ == 0) {
            self().onCallWithoutReference("AddRef");
            return 0;
        }
        ++references_;
        self().onAddRef(references_);
        return references_;
    }

    ULONG Release() override {
        if (references_ == 0) {
            self().onCallWithoutReference("Release");
            return 0;
        }
        // The object may be gone after onFinalRelease: only the local is read.
        const ULONG left = --references_;
        self().onRelease(left);
        if (left == 0) {
            self().onFinalRelease();
        }
        return left;
    }

    ULONG references() const { return references_; }

protected:
    RefCounted() = default;
    ~RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    // A reference the platform itself takes or drops (a device holding what
    // it has bound); the hooks of AddRef and Release do not see it. Taking
    // one at count 0 brings the object back.
    void holdInternally() { ++references_; }
    void dropInternally() {
        if (references_ != 0 && --references_ == 0) {
            self().onFinalRelease();
        }
    }

    void onAddRef(ULONG) {}
    void onRelease(ULONG) {}
    void onCallWithoutReference(const char*) {}
    void onFinalRelease() { delete &self(); }

private:
    Derived& self() { return static_cast<Derived&>(*this); }

    ULONG references_ = 1;
};

}  // namespace platformcommon
