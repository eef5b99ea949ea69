// The COM-style layer: identifiers, the per-thread apartment counter, BSTR text and the error.
#include "scene/com.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

namespace com {

const IID IID_NULL = {0x00000000, 0x0000, 0x0000, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

bool operator==(const IID& a, const IID& b) {
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
           std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

bool operator!=(const IID& a, const IID& b) { return !(a == b); }

std::string ToString(const IID& iid) {
    // Room for 38 characters and the terminating null: 32 hex digits, four dashes and two braces.
    // IID_IUnknown comes out as {00000000-0000-0000-C000-000000000046}.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(iid.data1), static_cast<unsigned>(iid.data2),
                  static_cast<unsigned>(iid.data3), iid.data4[0], iid.data4[1], iid.data4[2],
                  iid.data4[3], iid.data4[4], iid.data4[5], iid.data4[6], iid.data4[7]);
    return text;
}

// ---- apartment ----

namespace {
// Thread-local, so initialisations on one thread neither balance nor disturb those on another.
thread_local int apartmentInits = 0;
thread_local bool forcedResultPending = false;
thread_local HRESULT forcedResult = S_OK;
}  // namespace

HRESULT CoInitialize() {
    // A forced result serves one call only. A failing one leaves the count alone, so the caller
    // owes no CoUninitialize for it; a succeeding one counts like a real initialisation.
    if (forcedResultPending) {
        forcedResultPending = false;
        if (Failed(forcedResult))
            return forcedResult;
        ++apartmentInits;
        return forcedResult;
    }
    ++apartmentInits;
    // The second call on a thread returns S_FALSE but has still raised the count to 2, so it needs
    // its own CoUninitialize.
    return apartmentInits == 1 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    // An unbalanced release is ignored rather than driving the count below zero.
    if (apartmentInits > 0)
        --apartmentInits;
}

int ApartmentInitCount() { return apartmentInits; }

// Affects the calling thread alone; a second call before the next CoInitialize replaces the first
// result.
void SetNextCoInitializeResult(HRESULT hr) {
    forcedResultPending = true;
    forcedResult = hr;
}

// ---- BSTR ----
// Layout: a 32-bit byte length (without the terminator), then the UTF-16 units and a null unit.
// The BSTR points at the first unit.

namespace {
// Shared by all threads and therefore atomic: a string may be freed on a different thread from the
// one that made it.
std::atomic<long> liveBstrs{0};
thread_local int failingAllocations = 0;

// Units above 0xFFFF are split into a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose top
// bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00.
void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::u16string Widen(const char* narrow) {
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(narrow);
    while (*p) {
        unsigned char b = *p;
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // lead, such as a stray continuation byte.
        int extra = b < 0x80           ? 0
                    : (b >> 5) == 0x6  ? 1
                    : (b >> 4) == 0xE  ? 2
                    : (b >> 3) == 0x1E ? 3
                                       : -1;
        if (extra < 0) {
            AppendUtf16(out, 0xFFFD);
            ++p;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // followers. E2 82 AC starts with 2, becomes 0x82, then 0x20AC.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        int taken = 1;
        bool ok = true;
        for (; taken <= extra; ++taken) {
            // The text's terminating null fails this test too, so a sequence cut short at the end
            // never reads beyond it.
            if ((p[taken] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (p[taken] & 0x3F);
        }
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            AppendUtf16(out, 0xFFFD);
            // Skips only the bytes accepted so far, so the one that broke the sequence is read
            // again as a lead: E2 41 gives U+FFFD and then 'A'.
            p += taken;
            continue;
        }
        AppendUtf16(out, c);
        p += taken;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}
}  // namespace

BSTR SysAllocString(const char* narrow) {
    if (!narrow)
        return nullptr;
    // A null argument has already returned, so it does not use up one of the forced failures.
    if (failingAllocations > 0) {
        --failingAllocations;
        return nullptr;
    }
    const std::u16string wide = Widen(narrow);
    const std::size_t units = wide.size();
    // One block holds prefix, units and terminator: "AB" takes 4 + 3 * 2 = 10 bytes and stores the
    // length 4. With nothrow, a failure here reaches the caller as null.
    void* block =
        ::operator new(sizeof(std::uint32_t) + (units + 1) * sizeof(char16_t), std::nothrow);
    if (!block)
        return nullptr;
    const auto byteLength = static_cast<std::uint32_t>(units * sizeof(char16_t));
    std::memcpy(block, &byteLength, sizeof byteLength);
    auto* text =
        reinterpret_cast<char16_t*>(static_cast<unsigned char*>(block) + sizeof byteLength);
    std::memcpy(text, wide.data(), units * sizeof(char16_t));
    text[units] = u'\0';
    ++liveBstrs;
    return text;
}

// The pointer must be one SysAllocString returned, since the block to delete starts at the length
// prefix, four bytes before it.
void SysFreeString(BSTR text) {
    if (!text)
        return;
    --liveBstrs;
    ::operator delete(reinterpret_cast<unsigned char*>(text) - sizeof(std::uint32_t));
}

std::string NarrowString(const char16_t* text) {
    std::string out;
    if (!text)
        return out;
    // Stops at the first null unit and ignores any length prefix, so plain UTF-16 text works as
    // well as a BSTR.
    for (const char16_t* p = text; *p; ++p) {
        char32_t c = *p;
        // Reading p[1] stays in bounds because *p is not null: at worst it is the terminator,
        // which is no low surrogate.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form, so it is replaced before
            // AppendUtf8, which does not check its input.
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

long LiveBstrCount() { return liveBstrs.load(); }

void FailNextBstrAllocations(int count) { failingAllocations = count; }

// A null argument gives a Bstr holding null without an error; only a failed allocation throws, and
// then there is nothing to free.
Bstr::Bstr(const char* narrow) : text_(SysAllocString(narrow)) {
    if (narrow && !text_)
        throw com_error(E_OUTOFMEMORY, IID_NULL, "cannot allocate a BSTR");
}

Bstr::~Bstr() { SysFreeString(text_); }

// ---- error ----

namespace {
const char* StatusName(HRESULT status) {
    switch (status) {
    case E_FAIL:
        return "unspecified failure";
    case E_NOINTERFACE:
        return "no such interface";
    case E_OUTOFMEMORY:
        return "out of memory";
    default:
        return "failure";
    }
}
}  // namespace

com_error::com_error(HRESULT status, const IID& iid, std::string description)
    : status_(status), iid_(iid) {
    // Ten characters, "0x" and eight digits, plus the null.
    char code[11];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(status));
    message_ = "COM error ";
    message_ += code;
    message_ += " (";
    message_ += StatusName(status);
    message_ += ") from interface ";
    message_ += ToString(iid);
    if (!description.empty()) {
        message_ += ": ";
        message_ += description;
    }
}

// Success codes other than S_OK, such as S_FALSE, pass without an exception.
void CheckResult(HRESULT hr, const IID& iid) {
    if (Failed(hr))
        throw com_error(hr, iid);
}

}  // namespace com
