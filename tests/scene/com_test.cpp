// The COM-style layer: identifiers, the apartment counter, BSTR text, the raised error and the
// reference counting of objects that free themselves.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "scene/com.h"
#include "scene/vrml_interfaces.h"

namespace {

TEST(Com, IdentifiersPrintAndCompareByAllSixteenBytes) {
    EXPECT_EQ(com::ToString(vrml::IID_IVrmlControl), "{0664672B-BCF3-11D0-9518-00C04FC2DD79}");
    EXPECT_EQ(com::ToString(vrml::IID_IVrmlExBrowser), "{B15B8B10-6C4D-11D1-A129-00AA00B9D61D}");
    EXPECT_EQ(com::ToString(vrml::IID_IVrmlExEventOutObserver),
              "{7C93CBCE-6BB3-11D1-A127-00AA00B9D61D}");
    com::IID nearly = vrml::IID_IVrmlExEventOutObserver;
    EXPECT_TRUE(nearly == vrml::IID_IVrmlExEventOutObserver);
    // Flips the lowest bit of the very last byte, 1D to 1C, so a comparison that stopped short of
    // sixteen bytes would still call the two equal.
    nearly.data4[7] ^= 1;
    EXPECT_TRUE(nearly != vrml::IID_IVrmlExEventOutObserver);
    EXPECT_FALSE(vrml::IID_IVrmlExEventInSFVec3f == vrml::IID_IVrmlExEventInSFRotation);
}

TEST(Com, ApartmentCountsEveryInitialisationOnItsOwnThread) {
    // The count belongs to the thread, so a new thread starts at 0 whatever other tests have done
    // on theirs. The join keeps the expectations inside this test.
    std::thread([] {
        EXPECT_EQ(com::ApartmentInitCount(), 0);
        EXPECT_EQ(com::CoInitialize(), com::S_OK);
        EXPECT_EQ(com::CoInitialize(), com::S_FALSE);
        EXPECT_EQ(com::ApartmentInitCount(), 2);
        // Replaces the result of one call only. The failed call leaves the count at 2, so two
        // CoUninitialize calls, not three, bring it to 0.
        com::SetNextCoInitializeResult(com::E_OUTOFMEMORY);
        EXPECT_EQ(com::CoInitialize(), com::E_OUTOFMEMORY);
        EXPECT_EQ(com::ApartmentInitCount(), 2);
        com::CoUninitialize();
        com::CoUninitialize();
        EXPECT_EQ(com::ApartmentInitCount(), 0);
        com::CoUninitialize();  // one too many is ignored
        EXPECT_EQ(com::ApartmentInitCount(), 0);
        // S_OK rather than S_FALSE shows that the thread counts as uninitialised again, and that
        // the surplus call did not push the count below 0.
        EXPECT_EQ(com::CoInitialize(), com::S_OK);
        com::CoUninitialize();
    }).join();
}

TEST(Com, BstrIsLengthPrefixedUtf16AndCounted) {
    const long before = com::LiveBstrCount();
    const char* text =
        "Cable1 \xC3\xA4\xF0\x9F\x99\x82";  // an a-umlaut and a character beyond 16 bits
    com::BSTR b = com::SysAllocString(text);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(com::LiveBstrCount(), before + 1);
    std::uint32_t bytes = 0;
    // The byte length sits in the four bytes just before the pointer that callers hold. It is
    // copied out with memcpy rather than read through a cast pointer.
    std::memcpy(&bytes, reinterpret_cast<unsigned char*>(b) - sizeof bytes, sizeof bytes);
    // Seven units for "Cable1 " with its space, one for the umlaut and two for the surrogate pair
    // make 10 units, or 20 bytes. The terminator at index 10 is not included.
    EXPECT_EQ(bytes, 10u * sizeof(char16_t));
    EXPECT_EQ(b[7], u'\u00E4');
    EXPECT_EQ(b[10], u'\0');
    EXPECT_EQ(com::NarrowString(b), text);
    com::SysFreeString(b);
    EXPECT_EQ(com::LiveBstrCount(), before);

    // Null text gives a null BSTR and allocates nothing, and freeing null must not lower the live
    // count.
    EXPECT_EQ(com::SysAllocString(nullptr), nullptr);
    EXPECT_EQ(com::NarrowString(nullptr), "");
    com::SysFreeString(nullptr);
    EXPECT_EQ(com::LiveBstrCount(), before);
}

// Laid out as SysAllocString lays out the same text, byte for byte, without an allocation.
TEST(Com, StaticBstrHasTheLayoutOfAnAllocatedOne) {
    const long before = com::LiveBstrCount();
    // Built at compile time, so the live count sees only the allocated string that it is compared
    // with.
    static constexpr com::StaticBstr kName("translation");
    com::BSTR allocated = com::SysAllocString("translation");
    ASSERT_NE(allocated, nullptr);
    // The four-byte length, eleven letters and the terminator: 4 + 12 * 2 = 28 bytes. Both sides
    // are compared from the prefix on, hence the step back of 4.
    const std::size_t bytes = sizeof(std::uint32_t) + 12 * sizeof(char16_t);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const unsigned char*>(kName.get()) - 4,
                          reinterpret_cast<const unsigned char*>(allocated) - 4, bytes),
              0);
    com::SysFreeString(allocated);
    EXPECT_EQ(com::NarrowString(kName.get()), "translation");
    EXPECT_EQ(com::LiveBstrCount(), before);
}

TEST(Com, BstrThatCannotBeAllocatedRaisesOutOfMemory) {
    const long before = com::LiveBstrCount();
    // Only one allocation fails, so the second Bstr below succeeds with the same text.
    com::FailNextBstrAllocations(1);
    try {
        com::Bstr name("Master");
        FAIL() << "no error raised";
    } catch (const com::com_error& error) {
        EXPECT_EQ(error.Error(), com::E_OUTOFMEMORY);
    }
    {
        // The inner scope ends the string's life before the live count is compared.
        com::Bstr name("Master");
        EXPECT_EQ(com::NarrowString(name.get()), "Master");
    }
    EXPECT_EQ(com::LiveBstrCount(), before);
}

// S_FALSE is a success status, so a check against S_OK alone would be too strict here.
TEST(Com, CheckResultRaisesOnlyFailureStatuses) {
    EXPECT_NO_THROW(com::CheckResult(com::S_OK, vrml::IID_IVrmlExNode));
    EXPECT_NO_THROW(com::CheckResult(com::S_FALSE, vrml::IID_IVrmlExNode));
    try {
        com::CheckResult(com::E_FAIL, vrml::IID_IVrmlExNode);
        FAIL() << "no error raised";
    } catch (const com::com_error& error) {
        EXPECT_EQ(error.Error(), com::E_FAIL);
        EXPECT_TRUE(error.Interface() == vrml::IID_IVrmlExNode);
        // The message carries both the status in hexadecimal and the interface identifier, so a
        // log line alone tells which call failed.
        EXPECT_NE(std::string(error.what()).find("0x80004005"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("{7C93CBA1-6BB3-11D1-A127-00AA00B9D61D}"),
                  std::string::npos);
    }
}

// A node that says when it goes.
class CountedNode final : public com::RefCounted<vrml::IVrmlExNode> {
public:
    // Keeps a reference to the caller's flag, which must therefore outlive the node.
    explicit CountedNode(bool& gone) : m_gone(gone) {}
    com::HRESULT QueryInterface(const com::IID& iid, void** out) override {
        // Only the node interface is listed, yet the test below also gets IUnknown, so Offer
        // answers for that one itself.
        return Offer(iid, {&vrml::IID_IVrmlExNode}, out);
    }
    com::HRESULT LookUpEventIn(com::BSTR, vrml::IVrmlExEventIn** eventIn) override {
        *eventIn = nullptr;
        return com::S_OK;
    }

private:
    // Private, so a node can be neither a local variable nor deleted from outside; it goes only
    // through its last Release.
    ~CountedNode() override { m_gone = true; }
    bool& m_gone;
};

TEST(Com, RefCountedObjectFreesItselfWithItsLastReference) {
    bool gone = false;
    auto* node = new CountedNode(gone);  // the creator's reference
    EXPECT_EQ(node->AddRef(), 2u);

    void* out = nullptr;
    EXPECT_EQ(node->QueryInterface(com::IID_IUnknown, &out), com::S_OK);
    EXPECT_EQ(out, static_cast<vrml::IVrmlExNode*>(node));
    EXPECT_EQ(node->QueryInterface(vrml::IID_IVrmlExNode, &out), com::S_OK);
    EXPECT_EQ(out, static_cast<vrml::IVrmlExNode*>(node));
    // Set to something other than null first, so the check after the refused query proves that the
    // query cleared it.
    out = node;
    EXPECT_EQ(node->QueryInterface(vrml::IID_IVrmlExBrowser, &out), com::E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(node->QueryInterface(vrml::IID_IVrmlExNode, nullptr), com::E_FAIL);

    // Two references added by the successful queries, one by AddRef, the creator's own.
    EXPECT_EQ(node->Release(), 3u);
    EXPECT_EQ(node->Release(), 2u);
    EXPECT_EQ(node->Release(), 1u);
    EXPECT_FALSE(gone);
    // The node is destroyed inside this call and must not be touched afterwards; the flag is a
    // local of the test, so it can still be read.
    EXPECT_EQ(node->Release(), 0u);
    EXPECT_TRUE(gone);
}

}  // namespace
