// The namespace normalisation of a base and a delta PrintTicket on its own:
// it rewrites declarations on both roots and prefixes in the delta, so both
// documents must still be markup that loads afterwards. Input: base and delta
// separated by a kPartSeparator line.
#include <cstdint>

#include "fuzz_support.h"
#include "printticket/namespace_normalization.h"

using namespace xps::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> tickets = SplitParts(AsText(data, size), 2);
    if (tickets.size() != 2) return 0;
    CComPtr<IXMLDOMDocument2> base = LoadDocument(tickets[0]);
    CComPtr<IXMLDOMDocument2> delta = LoadDocument(tickets[1]);
    if (!base || !delta) return 0;
    if (FAILED(xps::NormalizeTicketNamespaces(base, delta))) return 0;
    if (!LoadDocument(Utf8(XmlOf(base)))) PropertyFailed("the base no longer loads after normalisation");
    if (!LoadDocument(Utf8(XmlOf(delta)))) PropertyFailed("the delta no longer loads after normalisation");
    return 0;
}
