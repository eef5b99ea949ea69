// A small COM-style layer: status codes, interface identifiers, reference-counted interfaces,
// the apartment counter and the error that a failing call raises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>

namespace com {

using HRESULT = std::int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

// A 16-byte interface identifier.
struct IID {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};
bool operator==(const IID& a, const IID& b);
bool operator!=(const IID& a, const IID& b);
// "{7C93CBCE-6BB3-11D1-A127-00AA00B9D61D}"
std::string ToString(const IID& iid);

extern const IID IID_NULL;
extern const IID IID_IUnknown;

class IUnknown {
public:
    virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

// The reference count of an object that frees itself: it starts with its creator's reference and
// deletes itself when the last one is given back. Interface is the interface it implements, on a
// single line of inheritance from IUnknown.
template <class Interface>
class RefCounted : public Interface {
public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override {
        const std::uint32_t left = --m_refCount;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;

    // QueryInterface for IUnknown and the interfaces offered: this object, with a reference for
    // the caller, or null and E_NOINTERFACE; E_FAIL when there is nowhere to put it.
    HRESULT Offer(const IID& iid, std::initializer_list<const IID*> offered, void** out) {
        if (!out)
            return E_FAIL;
        bool known = iid == IID_IUnknown;
        for (const IID* own : offered)
            known = known || iid == *own;
        if (!known) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }

private:
    std::uint32_t m_refCount = 1;
};

// The calling thread's apartment: every successful CoInitialize (S_OK or S_FALSE) must be
// balanced by one CoUninitialize.
HRESULT CoInitialize();
void CoUninitialize();
int ApartmentInitCount();
// For tests: the next CoInitialize on this thread returns hr; a failure status counts nothing.
void SetNextCoInitializeResult(HRESULT hr);

// Length-prefixed UTF-16 text handed to interface methods. A null BSTR is an empty text.
using BSTR = char16_t*;
// Null when the text cannot be allocated.
BSTR SysAllocString(const char* narrow);
void SysFreeString(BSTR text);
std::string NarrowString(const char16_t* text);
// BSTRs allocated and not yet freed, for tests.
long LiveBstrCount();
// For tests: the next count allocations of SysAllocString on this thread fail.
void FailNextBstrAllocations(int count);

// A BSTR of constant ASCII text, laid out when the program is built (the length prefix, the units
// and the null unit, as SysAllocString lays them out): for names handed to interface methods
// again and again. It is never freed and not counted among the live BSTRs; callees only read it.
// Made as a constexpr object, text that is not ASCII does not compile.
template <std::size_t N>
class StaticBstr {
public:
    constexpr explicit StaticBstr(const char (&text)[N])
        : byteLength_(static_cast<std::uint32_t>((N - 1) * sizeof(char16_t))), units_{} {
        for (std::size_t i = 0; i < N; ++i) {
            if (static_cast<unsigned char>(text[i]) >= 0x80)
                throw "StaticBstr takes ASCII text only";
            units_[i] = static_cast<char16_t>(text[i]);
        }
    }
    BSTR get() const {
        static_assert(offsetof(StaticBstr, units_) == sizeof(std::uint32_t));
        return const_cast<char16_t*>(units_);
    }

private:
    std::uint32_t byteLength_;  // directly before the first unit, as in every BSTR
    char16_t units_[N];
};

// Owns one BSTR built from narrow text; raises E_OUTOFMEMORY when it cannot be built.
class Bstr {
public:
    explicit Bstr(const char* narrow);
    ~Bstr();
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR get() const { return text_; }

private:
    BSTR text_;
};

// Raised when a call into an interface returns a failure status.
class com_error : public std::exception {
public:
    com_error(HRESULT status, const IID& iid, std::string description = {});
    HRESULT Error() const { return status_; }
    const IID& Interface() const { return iid_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    HRESULT status_;
    IID iid_;
    std::string message_;
};

// Raises com_error when hr is a failure status of the interface iid.
void CheckResult(HRESULT hr, const IID& iid);

// Releases an interface at the end of a scope.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    explicit ComPtr(T* p) : p_(p) {}
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T** out() {
        reset();
        return &p_;
    }
    void reset() {
        if (p_) {
            p_->Release();
            p_ = nullptr;
        }
    }

private:
    T* p_ = nullptr;
};

}  // namespace com
