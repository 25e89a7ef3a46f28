// A job with no filter: every part the package reader yields goes straight to
// the package writer's consumer, as the chain's last stage would send it.
#pragma once

#include <functional>
#include <string>

#include "host/model/com_object.h"
#include "win/filterpipeline.h"

namespace xps::testing {

// Called for each part before it is sent; it may change the part, send parts
// of its own through `consumer`, and return S_FALSE to keep the part from being sent.
using PartHook = std::function<HRESULT(IUnknown* part, IXpsDocumentConsumer* consumer)>;

struct CopyResult {
    HRESULT hr = E_FAIL;
    std::string error;  // the failing step's line
};

CopyResult CopyThroughModel(const std::string& in, const std::string& out, const PartHook& hook = {});

// Interface helpers for the tests.
using host::QueryAs;

std::string UriText(IPartBase* part);
std::string ReadPartText(IPartBase* part);
// A new part of the kind `riid` with `content` written and the stream closed.
CComPtr<IUnknown> NewPartWithContent(const char16_t* uri, REFIID riid, const std::string& content);

}  // namespace xps::testing
