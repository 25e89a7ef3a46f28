// The three exports of a filter library and what each library supplies to
// them: its class identifier and the construction of its filter object.
#pragma once

#include "win/filterpipeline.h"

#define XPS_FILTER_EXPORT extern "C" __attribute__((visibility("default")))

namespace xps {

// Defined by each filter library.
extern const CLSID kFilterClassId;
// Builds the library's filter object holding its construction reference.
// May throw CXDException or std::bad_alloc.
IPrintPipelineFilter* CreateLibraryFilter();

// Builds a filter object and queries it for riid; the construction
// reference is dropped, so a failed query destroys the object.
HRESULT CreateFilterInstance(REFIID riid, void** ppvObject);

}  // namespace xps

XPS_FILTER_EXPORT BOOL DllMain(HINSTANCE hinstDLL, DWORD fdwReason, void* lpvReserved);
XPS_FILTER_EXPORT HRESULT DllCanUnloadNow();
XPS_FILTER_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
