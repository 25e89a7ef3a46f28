// One parse of outside markup through libxml2's push parser, shared by the DOM
// loader and the SAX reader: input read in chunks, the safety rules (no DTD,
// no external entities, nesting and size limits) and the first failure.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <libxml/parser.h>

#include "win/types.h"

namespace xps::msxml {

// libxml2's one-time set-up, before any of its documents or parsers is made.
void EnsureLibxmlReady();

// What stopped a parse. `code` is the HRESULT the caller reports: the
// stream's own failure for a read error, a content handler's failure, and
// E_FAIL for markup that is not well-formed or breaks a limit.
struct ParseFailure {
    HRESULT code = S_OK;
    std::string reason;  // UTF-8, empty for a handler's failure
    LONG line = 0;
    LONG column = 0;
    LONG filePosition = 0;
};

class PushParse {
public:
    // Reads up to `size` bytes; 0 bytes read is the end of the input.
    using Reader = std::function<HRESULT(char* buffer, ULONG size, ULONG* read)>;

    struct Options {
        // The markup is text that has already been decoded (a BSTR made
        // UTF-8): its encoding declaration is not followed.
        bool ignoreDeclaredEncoding = false;
        // Namespace errors (an undeclared prefix) fail the parse; off only for
        // a SAX reader without namespace processing.
        bool namespaceErrorsFatal = true;
        std::size_t maxTotalBytes = static_cast<std::size_t>(-1);
    };

    // `sax` is copied; its callbacks receive the parser context as their first
    // argument (so libxml2's own tree builder works unchanged) and find this
    // object with From(). The DTD and error callbacks are this object's own.
    PushParse(const xmlSAXHandler& sax, void* owner, const Options& options);
    ~PushParse();
    PushParse(const PushParse&) = delete;
    PushParse& operator=(const PushParse&) = delete;

    // Parses the whole input. S_OK when it was well-formed and nothing
    // stopped it; otherwise Failure() says why.
    HRESULT Run(const Reader& read);

    static PushParse& From(void* context) {
        return *static_cast<PushParse*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }
    void* Owner() const { return owner_; }
    xmlParserCtxtPtr Context() const { return context_; }

    // For callbacks, which libxml2 calls from C: nothing may throw out of
    // them. Once a failure is recorded no further callback may act: each
    // checks Stopped() first.
    bool Stopped() const noexcept { return failure_.code != S_OK; }
    void Fail(HRESULT code, std::string_view reason) noexcept;
    // The element nesting and attribute size checks of a start tag; false
    // when the tag broke a limit (the failure is recorded).
    bool EnterElement(int attributeCount, const xmlChar** attributes) noexcept;
    void LeaveElement() noexcept { --depth_; }

    const ParseFailure& Failure() const { return failure_; }
    // The tree libxml2's builder made, now the caller's.
    xmlDocPtr TakeDocument();

private:
    static void OnError(void* context, xmlErrorPtr error);
    static void OnDoctype(void* context, const xmlChar* name, const xmlChar* publicId,
                          const xmlChar* systemId);
    void Record(HRESULT code, std::string_view reason, LONG line, LONG column) noexcept;
    bool Feed(const char* data, std::size_t size, bool last);

    xmlSAXHandler sax_;
    void* owner_;
    Options options_;
    xmlParserCtxtPtr context_ = nullptr;
    int depth_ = 0;
    ParseFailure failure_;
};

}  // namespace xps::msxml
