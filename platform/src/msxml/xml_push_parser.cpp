#include "xml_push_parser.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <new>

#include <libxml/SAX2.h>
#include <libxml/xmlerror.h>

#include "xml_limits.h"

namespace xps::msxml {
namespace {

std::string_view Trimmed(const char* message) {
    std::string_view text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    return text;
}

LONG ClampToLong(long long value) {
    return static_cast<LONG>(std::clamp<long long>(value, 0, std::numeric_limits<LONG>::max()));
}

void IgnoreGenericError(void*, const char*, ...) {}

// Errors libxml2 raises without a parser context (the input's encoding
// conversion among them) go to its generic channel, which writes to stderr.
// The parse reports every failure through its own result, and the filters
// run inside a service that logs nothing, so the channel of this thread is
// silenced while libxml2 works for us and given back afterwards.
class GenericErrorsSilenced {
public:
    GenericErrorsSilenced() : handler_(xmlGenericError), context_(xmlGenericErrorContext) {
        xmlSetGenericErrorFunc(nullptr, &IgnoreGenericError);
    }
    ~GenericErrorsSilenced() { xmlSetGenericErrorFunc(context_, handler_); }
    GenericErrorsSilenced(const GenericErrorsSilenced&) = delete;
    GenericErrorsSilenced& operator=(const GenericErrorsSilenced&) = delete;

private:
    xmlGenericErrorFunc handler_;
    void* context_;
};

}  // namespace

void EnsureLibxmlReady() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

PushParse::PushParse(const xmlSAXHandler& sax, void* owner, const Options& options)
    : sax_(sax), owner_(owner), options_(options) {
    EnsureLibxmlReady();
    sax_.initialized = XML_SAX2_MAGIC;
    // A DOCTYPE is refused, so no entity is ever declared, expanded or fetched.
    sax_.internalSubset = &PushParse::OnDoctype;
    sax_.externalSubset = nullptr;
    sax_.resolveEntity = nullptr;
    sax_.serror = &PushParse::OnError;
    sax_.error = nullptr;
    sax_.warning = nullptr;
    sax_.fatalError = nullptr;
}

PushParse::~PushParse() {
    if (context_) {
        if (context_->myDoc) xmlFreeDoc(context_->myDoc);
        context_->myDoc = nullptr;
        xmlFreeParserCtxt(context_);
    }
}

void PushParse::Record(HRESULT code, std::string_view reason, LONG line, LONG column) noexcept {
    if (Stopped()) return;
    failure_.code = code;
    try {
        failure_.reason.assign(reason);
    } catch (...) {
        failure_.reason.clear();
    }
    failure_.line = line;
    failure_.column = column;
    if (context_ && context_->input) {
        const auto* input = context_->input;
        failure_.filePosition = ClampToLong(static_cast<long long>(input->consumed) +
                                            (input->cur - input->base));
    }
    // libxml2 stops calling back once SAX is disabled; each callback of ours
    // also checks Stopped().
    if (context_) context_->disableSAX = 1;
}

void PushParse::Fail(HRESULT code, std::string_view reason) noexcept {
    LONG line = 0;
    LONG column = 0;
    if (context_ && context_->input) {
        line = context_->input->line;
        column = context_->input->col;
    }
    Record(code, reason, line, column);
}

void PushParse::OnError(void* context, xmlErrorPtr error) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    if (!ctxt || !ctxt->_private || !error || error->level < XML_ERR_ERROR) return;
    PushParse& self = From(context);
    if (error->domain == XML_FROM_NAMESPACE && !self.options_.namespaceErrorsFatal) return;
    self.Record(E_FAIL, Trimmed(error->message), error->line, error->int2);
}

void PushParse::OnDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    PushParse& self = From(context);
    self.Fail(E_FAIL, "A DTD is prohibited.");
    // libxml2 checks for a halted parser right after this callback.
    xmlStopParser(self.context_);
}

bool PushParse::EnterElement(int attributeCount, const xmlChar** attributes) noexcept {
    static_assert(kMaxElementDepth == 256 && kMaxAttributeValueBytes == (64u << 20),
                  "the failure texts below name the limits");
    if (Stopped()) return false;
    if (++depth_ > kMaxElementDepth) {
        Fail(E_FAIL, "Elements are nested deeper than 256 levels.");
        return false;
    }
    for (int i = 0; i < attributeCount; ++i) {
        const xmlChar* value = attributes[5 * i + 3];
        const xmlChar* end = attributes[5 * i + 4];
        if (static_cast<std::size_t>(end - value) > kMaxAttributeValueBytes) {
            Fail(E_FAIL, "An attribute value is longer than 64 MB.");
            return false;
        }
    }
    return true;
}

xmlDocPtr PushParse::TakeDocument() {
    if (!context_) return nullptr;
    xmlDocPtr doc = context_->myDoc;
    context_->myDoc = nullptr;
    return doc;
}

bool PushParse::Feed(const char* data, std::size_t size, bool last) {
    const GenericErrorsSilenced quiet;
    int result = 0;
    if (!context_) {
        // The first bytes tell libxml2 the encoding (BOM or the shape of the
        // declaration).
        context_ = xmlCreatePushParserCtxt(&sax_, nullptr, size ? data : nullptr, static_cast<int>(size),
                                           nullptr);
        if (!context_) throw std::bad_alloc();
        context_->_private = this;
        int options = XML_PARSE_NONET | XML_PARSE_HUGE;
        if (options_.ignoreDeclaredEncoding) options |= XML_PARSE_IGNORE_ENC;
        xmlCtxtUseOptions(context_, options);
        // With no DTD only the predefined entities and character references
        // exist; replacing them is what keeps an escaped '&' in a namespace
        // declaration from reaching the tree as the text "&#38;".
        context_->replaceEntities = 1;
        context_->loadsubset = 0;
        context_->validate = 0;
        result = xmlParseChunk(context_, nullptr, 0, last ? 1 : 0);
    } else {
        result = xmlParseChunk(context_, data, static_cast<int>(size), last ? 1 : 0);
    }
    if (Stopped()) return false;
    // Bytes that the input's encoding cannot decode halt libxml2 without
    // marking the document as not well-formed: only the call's result says so.
    if (result == XML_ERR_INVALID_ENCODING || result < 0) {
        Fail(E_FAIL, "The input holds bytes that are not valid in its encoding.");
        return false;
    }
    // Huge values lift libxml2's own limits; this one bounds what it may hold
    // unfinished.
    if (context_->input && static_cast<std::size_t>(context_->input->end - context_->input->cur) >
                               kMaxPendingMarkupBytes) {
        Fail(E_FAIL, "An unfinished markup token is longer than " + std::to_string(kMaxPendingMarkupBytes >> 20) + " MB.");
        return false;
    }
    return true;
}

HRESULT PushParse::Run(const Reader& read) {
    // Left uninitialised: every byte handed to the parser was read into it first.
    std::unique_ptr<char[]> chunk;
    std::size_t capacity = 0;
    std::size_t want = kParseChunkBytes;
    std::size_t total = 0;
    bool end = false;
    while (!end) {
        if (want > capacity) {
            chunk.reset(new char[want]);
            capacity = want;
        }
        std::size_t filled = 0;
        while (filled < want) {
            const ULONG ask = static_cast<ULONG>(std::min<std::size_t>(want - filled, 1u << 30));
            ULONG got = 0;
            const HRESULT hr = read(chunk.get() + filled, ask, &got);
            if (FAILED(hr)) {
                Fail(hr, "The input could not be read.");
                return failure_.code;
            }
            if (got > ask) {
                Fail(E_FAIL, "The input stream reported more bytes than it was asked for.");
                return failure_.code;
            }
            if (got == 0) {
                end = true;
                break;
            }
            filled += got;
        }
        total += filled;
        if (total > options_.maxTotalBytes) {
            Fail(E_FAIL, "The document is larger than " + std::to_string(options_.maxTotalBytes >> 20) + " MB.");
            return failure_.code;
        }
        if (!Feed(chunk.get(), filled, end)) return failure_.code;
        // libxml2 rescans an unfinished tag on every chunk; growing the chunk
        // with it keeps a huge attribute linear, and no more is read than
        // can take the unfinished markup past its limit.
        if (context_->input) {
            const auto pending = static_cast<std::size_t>(context_->input->end - context_->input->cur);
            want = std::max(kParseChunkBytes, std::min(pending, kMaxPendingMarkupBytes + 1 - pending));
        }
    }
    if (!context_->wellFormed || (options_.namespaceErrorsFatal && !context_->nsWellFormed)) {
        const xmlError& last = context_->lastError;
        Record(E_FAIL, last.message ? Trimmed(last.message) : "The markup is not well-formed.", last.line,
               last.int2);
    }
    return failure_.code;
}

}  // namespace xps::msxml
