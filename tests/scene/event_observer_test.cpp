// The event-out observer that the scene manager carries.
#include <gtest/gtest.h>

#include "scene/scene_manager.h"

namespace {

// An eventOut that reports a type code and counts what is asked of it.
class FakeEventOut : public vrml::IVrmlExEventOutSFVec3f {
public:
    // The defaults describe an SFVec3f eventOut whose reads succeed; each test changes only the
    // field it is about.
    std::int32_t type = vrml::kEventTypeSFVec3f;
    com::HRESULT typeStatus = com::S_OK;
    com::HRESULT readStatus = com::S_OK;
    int typeReads = 0;
    int valueReads = 0;

    com::HRESULT QueryInterface(const com::IID&, void** out) override {
        *out = nullptr;
        return com::E_NOINTERFACE;
    }
    // Constant counts that free nothing, because the tests keep these objects as local variables.
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    com::HRESULT GetEventType(std::int32_t* code) override {
        // Counted before the status is returned, so a failing read counts as well.
        ++typeReads;
        *code = type;
        return typeStatus;
    }
    com::HRESULT ReadValue(float* value) override {
        ++valueReads;
        value[0] = value[1] = value[2] = 1.0f;
        return readStatus;
    }
};

TEST(EventObserver, HandsItselfOutOnlyForTheObserverInterface) {
    CEAISampleObject observer;
    void* out = nullptr;
    EXPECT_EQ(observer.QueryInterface(vrml::IID_IVrmlExEventOutObserver, &out), com::S_OK);
    EXPECT_EQ(out, static_cast<vrml::IVrmlExEventOutObserver*>(&observer));
    // The count starts at 0 and the successful query adds the one reference it hands out.
    EXPECT_EQ(observer.RefCount(), 1);

    for (const com::IID* other : {&com::IID_IUnknown, &vrml::IID_IVrmlExNode, &com::IID_NULL}) {
        // Reset to a non-null value on each pass, so the null found afterwards comes from this
        // query and not the one before.
        out = &observer;
        // Even IUnknown is refused, and with E_FAIL rather than E_NOINTERFACE; the count stays at
        // 1 after all three.
        EXPECT_EQ(observer.QueryInterface(*other, &out), com::E_FAIL) << com::ToString(*other);
        EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(observer.RefCount(), 1);
}

TEST(EventObserver, CountingToZeroLeavesItUsable) {
    CEAISampleObject observer;
    EXPECT_EQ(observer.AddRef(), 1u);
    // Reaching 0 does not destroy the observer, which is a local here and a part of the scene
    // manager elsewhere. The next query works and counts from 0 to 1 again.
    EXPECT_EQ(observer.Release(), 0u);
    void* out = nullptr;
    EXPECT_EQ(observer.QueryInterface(vrml::IID_IVrmlExEventOutObserver, &out), com::S_OK);
    EXPECT_EQ(observer.RefCount(), 1);
}

TEST(EventObserver, NullEventOutIsAccepted) {
    CEAISampleObject observer;
    EXPECT_EQ(observer.OnEventOut(nullptr, 0.0, nullptr), com::S_OK);
}

TEST(EventObserver, ReadsTheValueOnlyOfAnSFVec3fEventOut) {
    CEAISampleObject observer;
    FakeEventOut vector;
    EXPECT_EQ(observer.OnEventOut(&vector, 1.0, nullptr), com::S_OK);
    EXPECT_EQ(vector.typeReads, 1);
    EXPECT_EQ(vector.valueReads, 1);

    FakeEventOut other;
    // A code other than the SFVec3f one: the type is read once, the value is left alone, and the
    // call still returns S_OK.
    other.type = 3;
    EXPECT_EQ(observer.OnEventOut(&other, 1.0, nullptr), com::S_OK);
    EXPECT_EQ(other.typeReads, 1);
    EXPECT_EQ(other.valueReads, 0);
}

TEST(EventObserver, FailingReadsRaiseWithTheirInterface) {
    CEAISampleObject observer;
    FakeEventOut badType;
    badType.typeStatus = com::E_FAIL;
    try {
        // The type is read first, through the general eventOut interface, so a failure there
        // carries that interface and the value is never asked for.
        observer.OnEventOut(&badType, 0.0, nullptr);
        FAIL() << "no error raised";
    } catch (const com::com_error& error) {
        EXPECT_EQ(error.Error(), com::E_FAIL);
        EXPECT_TRUE(error.Interface() == vrml::IID_IVrmlExEventOut);
    }
    EXPECT_EQ(badType.valueReads, 0);

    FakeEventOut badValue;
    badValue.readStatus = com::E_OUTOFMEMORY;
    try {
        // Here the type read succeeds and the value read fails, so the error names the SFVec3f
        // interface instead. The interface in the error tells the two steps apart.
        observer.OnEventOut(&badValue, 0.0, nullptr);
        FAIL() << "no error raised";
    } catch (const com::com_error& error) {
        EXPECT_EQ(error.Error(), com::E_OUTOFMEMORY);
        EXPECT_TRUE(error.Interface() == vrml::IID_IVrmlExEventOutSFVec3f);
    }
}

TEST(EventObserver, TheSceneManagerStartsUnconnectedWithAnUncountedObserver) {
    // This is the program's shared manager, not a fresh one, so the test holds only while no
    // earlier test in the same process has left it connected or its observer counted.
    EXPECT_FALSE(theSceneManager.IsConnected());
    EXPECT_EQ(theSceneManager.Observer().RefCount(), 0);
}

}  // namespace
