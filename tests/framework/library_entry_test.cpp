// The library entry points, with this test standing in for a filter library:
// it supplies the class identifier and the filter construction.
#include <gtest/gtest.h>

#include <new>
#include <ostream>

#include "framework/library_entry.h"
#include "framework/xps_filter.h"

namespace xps {

const CLSID kFilterClassId = MakeGuid("0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0");

namespace {

enum class Construction { Succeeds, ThrowsResult, RunsOutOfMemory };
Construction gConstruction = Construction::Succeeds;
int gLiveFilters = 0;

class EntryTestFilter final : public XpsFilter {
public:
    EntryTestFilter() {
        if (gConstruction == Construction::ThrowsResult) throw CXDException(E_ACCESSDENIED);
        if (gConstruction == Construction::RunsOutOfMemory) throw std::bad_alloc();
        ++gLiveFilters;
    }
    ~EntryTestFilter() override { --gLiveFilters; }
};

}  // namespace

IPrintPipelineFilter* CreateLibraryFilter() { return new EntryTestFilter(); }

namespace {

constexpr CLSID kOtherClassId = MakeGuid("B18FCB35-B3CB-4527-9D52-504E9EB3BD2F");

class LibraryEntryTest : public ::testing::Test {
protected:
    void SetUp() override { gConstruction = Construction::Succeeds; }
    void TearDown() override {
        EXPECT_EQ(gLiveFilters, 0);
        EXPECT_EQ(DllCanUnloadNow(), S_OK);
    }
};

TEST_F(LibraryEntryTest, AnotherClassIsNotAvailableAndTheOutIsUntouched) {
    void* sentinel = reinterpret_cast<void*>(0x1234);
    void* object = sentinel;
    EXPECT_EQ(DllGetClassObject(kOtherClassId, IID_IPrintPipelineFilter, &object),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, sentinel);
}

// Which interfaces the created object answers for.
struct InterfaceCase {
    const char* name;
    IID iid;
    HRESULT expected;
};

void PrintTo(const InterfaceCase& c, std::ostream* os) { *os << c.name; }

class CreatedInterfaceTest : public LibraryEntryTest,
                             public ::testing::WithParamInterface<InterfaceCase> {};

TEST_P(CreatedInterfaceTest, GrantsOnlyTheFilterInterface) {
    const InterfaceCase& c = GetParam();
    void* object = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(DllGetClassObject(kFilterClassId, c.iid, &object), c.expected);
    if (FAILED(c.expected)) {
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(gLiveFilters, 0) << "no object survives a failed query";
        return;
    }
    ASSERT_NE(object, nullptr);
    auto* unknown = static_cast<IUnknown*>(object);
    // The caller holds the only reference.
    EXPECT_EQ(unknown->AddRef(), 2u);
    EXPECT_EQ(unknown->Release(), 1u);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(unknown->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    LibraryEntry, CreatedInterfaceTest,
    ::testing::Values(InterfaceCase{"PipelineFilter", IID_IPrintPipelineFilter, S_OK},
                      InterfaceCase{"Unknown", IID_IUnknown, S_OK},
                      InterfaceCase{"ClassFactory", IID_IClassFactory, E_NOINTERFACE},
                      InterfaceCase{"Provider", IID_IXpsDocumentProvider, E_NOINTERFACE}),
    [](const ::testing::TestParamInfo<InterfaceCase>& param) { return std::string(param.param.name); });

TEST_F(LibraryEntryTest, NoOutObjectIsAPointerError) {
    EXPECT_EQ(DllGetClassObject(kFilterClassId, IID_IPrintPipelineFilter, nullptr), E_POINTER);
}

TEST_F(LibraryEntryTest, CanUnloadOnlyWhileNoObjectLives) {
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(DllGetClassObject(kFilterClassId, IID_IPrintPipelineFilter, &first), S_OK);
    ASSERT_EQ(DllGetClassObject(kFilterClassId, IID_IPrintPipelineFilter, &second), S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    static_cast<IUnknown*>(first)->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    static_cast<IUnknown*>(second)->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

// A constructor that fails ends the call with its result and leaves nothing.
struct ConstructionCase {
    const char* name;
    Construction construction;
    HRESULT expected;
};

void PrintTo(const ConstructionCase& c, std::ostream* os) { *os << c.name; }

class FailedConstructionTest : public LibraryEntryTest,
                               public ::testing::WithParamInterface<ConstructionCase> {};

TEST_P(FailedConstructionTest, ReturnsTheFailure) {
    gConstruction = GetParam().construction;
    void* object = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(DllGetClassObject(kFilterClassId, IID_IPrintPipelineFilter, &object),
              GetParam().expected);
    EXPECT_EQ(object, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    LibraryEntry, FailedConstructionTest,
    ::testing::Values(ConstructionCase{"Exception", Construction::ThrowsResult, E_ACCESSDENIED},
                      ConstructionCase{"OutOfMemory", Construction::RunsOutOfMemory, E_OUTOFMEMORY}),
    [](const ::testing::TestParamInfo<ConstructionCase>& param) {
        return std::string(param.param.name);
    });

TEST_F(LibraryEntryTest, DllMainAgreesToEveryReason) {
    for (DWORD reason : {0u, 1u, 2u, 3u}) EXPECT_EQ(DllMain(nullptr, reason, nullptr), TRUE);
}

}  // namespace
}  // namespace xps
