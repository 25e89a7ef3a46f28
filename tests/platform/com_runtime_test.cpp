#include <atomic>
#include <cstring>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "win/com.h"

namespace {

TEST(Apartment, CountsPerThread) {
    std::thread([] {
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
        // Another thread has its own count.
        std::thread([] {
            EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
            CoUninitialize();
        }).join();
        CoUninitialize();
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
        CoUninitialize();
        CoUninitialize();
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        CoUninitialize();
        CoUninitialize();  // one too many is harmless
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        CoUninitialize();
    }).join();
}

constexpr CLSID kTestClass = MakeGuid("6A0D3C11-2F5E-4B7A-9C1D-3E8F00A1B2C3");
constexpr CLSID kUnknownClass = MakeGuid("6A0D3C11-2F5E-4B7A-9C1D-3E8F00A1B2C4");

std::atomic<int> gLiveObjects{0};

class TestObject final : public IUnknown {
public:
    TestObject() { ++gLiveObjects; }
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid != IID_IUnknown) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

private:
    ~TestObject() { --gLiveObjects; }
    std::atomic<ULONG> references_{1};
};

HRESULT CreateTestObject(REFIID riid, void** ppv) {
    auto* object = new TestObject;
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}

TEST(ClassRegistry, CreatesRegisteredClassesOnly) {
    RegisterPlatformClass(kTestClass, &CreateTestObject);
    {
        CComPtr<IUnknown> object;
        ASSERT_EQ(object.CoCreateInstance(kTestClass), S_OK);
        EXPECT_NE(object.Get(), nullptr);
        EXPECT_EQ(gLiveObjects.load(), 1);
    }
    EXPECT_EQ(gLiveObjects.load(), 0);

    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(kUnknownClass, nullptr, CLSCTX_ALL, IID_IUnknown, &out),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr), E_POINTER);

    TestObject* outer = nullptr;
    CreateTestObject(IID_IUnknown, reinterpret_cast<void**>(&outer));
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(kTestClass, outer, CLSCTX_ALL, IID_IUnknown, &out),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    outer->Release();

    // The creator's own answer comes back, and nothing is left alive.
    EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_ALL, IID_IClassFactory, &out),
              E_NOINTERFACE);
    EXPECT_EQ(gLiveObjects.load(), 0);
}

TEST(ClassRegistry, RegistrationAndCreationFromManyThreads) {
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            CLSID clsid = kTestClass;
            clsid.Data2 = static_cast<std::uint16_t>(0x100 + t);
            for (int i = 0; i < 200; ++i) {
                RegisterPlatformClass(clsid, &CreateTestObject);
                CComPtr<IUnknown> object;
                if (object.CoCreateInstance(clsid) != S_OK) ++failures;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(gLiveObjects.load(), 0);
}

TEST(TaskMemory, AllocReallocFree) {
    auto* block = static_cast<char*>(CoTaskMemAlloc(4));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abc", 4);
    block = static_cast<char*>(CoTaskMemRealloc(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "abc");
    CoTaskMemFree(block);
    CoTaskMemFree(nullptr);
    void* fresh = CoTaskMemRealloc(nullptr, 8);  // realloc of nothing allocates
    EXPECT_NE(fresh, nullptr);
    CoTaskMemFree(fresh);
}

TEST(Interlocked, CountersAreAtomic) {
    volatile LONG counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&counter] {
            for (int i = 0; i < 10000; ++i) {
                InterlockedIncrement(&counter);
                InterlockedIncrement(&counter);
                InterlockedDecrement(&counter);
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(counter, 40000);
    EXPECT_EQ(InterlockedIncrement(&counter), 40001);
    EXPECT_EQ(InterlockedDecrement(&counter), 40000);
    EXPECT_EQ(InterlockedExchange(&counter, 7), 40000);
    EXPECT_EQ(InterlockedCompareExchange(&counter, 9, 8), 7);  // no match: unchanged
    EXPECT_EQ(counter, 7);
    EXPECT_EQ(InterlockedCompareExchange(&counter, 9, 7), 7);
    EXPECT_EQ(counter, 9);
}

TEST(FileTime, CountsHundredNanosecondsSince1601) {
    FILETIME now{};
    ASSERT_EQ(CoFileTimeNow(&now), S_OK);
    const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    const auto unixSeconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    const long long fileTimeSeconds = static_cast<long long>(ticks / 10000000ULL) - 11644473600LL;
    EXPECT_NEAR(static_cast<double>(fileTimeSeconds), static_cast<double>(unixSeconds), 2.0);
    EXPECT_EQ(CoFileTimeNow(nullptr), E_POINTER);
}

}  // namespace
