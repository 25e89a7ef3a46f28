// Interfaces the host's own objects answer besides the pipeline's: they let
// the package writer reach a part's state (to copy an unchanged entry as it is
// stored) and the document's package-level links. Filters never see them.
#pragma once

#include <string>
#include <vector>

#include "win/filterpipeline.h"

namespace xps::host {
class PartState;
}

XPS_DECLARE_IID(IXpsHostPart, "A411CF63-B9D2-42E5-8162-FDE90D5E7343");
XPS_DECLARE_IID(IXpsHostDocument, "BDCD98CD-2659-4058-B89C-6D5F37A4CD3A");
XPS_DECLARE_IID(IXpsHostProvider, "77479D87-4421-448C-A6FA-A7D25423B46F");

struct IXpsHostPart : IUnknown {
    virtual xps::host::PartState& State() = 0;
};

namespace xps::host {
// A part the package itself relates to (core properties and the like), kept
// so that a job written back keeps it.
struct PackageLink {
    std::string relationshipType;
    CComPtr<IPartBase> part;
};
}  // namespace xps::host

struct IXpsHostDocument : IUnknown {
    virtual std::vector<xps::host::PackageLink> PackageLinks() = 0;
};

// The package reader's provider: the line that explains its last failure.
struct IXpsHostProvider : IUnknown {
    virtual std::string LastError() = 0;
};
