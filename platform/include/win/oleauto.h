// BSTR and VARIANT.
#pragma once

#include "win/com.h"

// A BSTR points at UTF-16 text that is preceded by its byte count (4 bytes) and
// followed by a terminator; a null BSTR is the empty text.
extern "C" {
XPS_PLATFORM_API BSTR SysAllocString(const OLECHAR* psz);
XPS_PLATFORM_API BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);
XPS_PLATFORM_API BSTR SysAllocStringByteLen(const char* psz, UINT len);
XPS_PLATFORM_API void SysFreeString(BSTR bstrString);
XPS_PLATFORM_API UINT SysStringLen(BSTR pbstr);
XPS_PLATFORM_API UINT SysStringByteLen(BSTR bstr);
XPS_PLATFORM_API BOOL SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
}

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_BYREF = 0x4000,
};

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        ULONGLONG ullVal;
        LONG lVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
        SHORT iVal;
        USHORT uiVal;
        BYTE bVal;
        char cVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        HRESULT scode;
        BSTR bstrVal;
        IUnknown* punkVal;
        IUnknown* pdispVal;
        void* byref;
        VARIANT* pvarVal;
    };
};
using VARIANTARG = VARIANT;

extern "C" {
XPS_PLATFORM_API void VariantInit(VARIANT* pvarg);
// Frees a BSTR, releases an interface; BYREF values are not owned.
XPS_PLATFORM_API HRESULT VariantClear(VARIANT* pvarg);
XPS_PLATFORM_API HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc);
}
