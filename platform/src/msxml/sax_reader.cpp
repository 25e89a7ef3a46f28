/*
 * Reads markup from a string or a stream and reports it to a COM content handler as SAX events.
 * CSaxReader::parse builds a SaxSession and a PushParse on the stack. Run then pulls the input,
 * and libxml2 calls the session's static callbacks, which convert the UTF-8 text to UTF-16 and
 * call the handler. The first failure, from the markup or from the handler, ends the events and
 * becomes the result of parse. The reader's handlers and features are taken over once at the start
 * of a parse, and the parsing_ flag bars a second parse on the same reader until the first is
 * over.
 */
#include "sax_reader.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <libxml/SAX2.h>

#include "markup_source.h"
#include "sax_attributes.h"
#include "sax_names.h"
#include "win/stream.h"
#include "xml_push_parser.h"
#include "xmlchar_utf16.h"

namespace xps::msxml {
namespace {

// The length counts bytes and the text need not end in a zero: attribute values and character data
// point into the middle of libxml2's input.
std::string_view Chars(const xmlChar* text, int length) {
    return std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

int Length(std::u16string_view text) { return static_cast<int>(text.size()); }

// Never null, also for an empty name.
const WCHAR* Data(std::u16string_view text) { return text.empty() ? u"" : text.data(); }

// Where the parser is, for the handler's locator.
class CSaxLocator final : public ComObject<ISAXLocator> {
public:
    CSaxLocator() = default;
    // The parse is borrowed, not owned. Null detaches the locator, which then answers 0 for line
    // and column.
    void Attach(const PushParse* parse) noexcept { parse_ = parse; }

    HRESULT getColumnNumber(int* pnColumn) override {
        if (!pnColumn) return E_POINTER;
        *pnColumn = 0;
        // After a failure the recorded position counts, because the parser may already stand
        // somewhere else. Before the parser context exists the answer stays 0.
        if (parse_ && parse_->Stopped()) *pnColumn = parse_->Failure().column;
        else if (parse_ && parse_->Context()) *pnColumn = xmlSAX2GetColumnNumber(parse_->Context());
        return S_OK;
    }
    HRESULT getLineNumber(int* pnLine) override {
        if (!pnLine) return E_POINTER;
        *pnLine = 0;
        if (parse_ && parse_->Stopped()) *pnLine = parse_->Failure().line;
        else if (parse_ && parse_->Context()) *pnLine = xmlSAX2GetLineNumber(parse_->Context());
        return S_OK;
    }
    // The parser gets no name for its input, so both identifiers are empty. They point at string
    // literals, which the caller must not free.
    HRESULT getPublicId(const WCHAR** ppwchPublicId) override {
        if (!ppwchPublicId) return E_POINTER;
        *ppwchPublicId = u"";
        return S_OK;
    }
    HRESULT getSystemId(const WCHAR** ppwchSystemId) override {
        if (!ppwchSystemId) return E_POINTER;
        *ppwchSystemId = u"";
        return S_OK;
    }

private:
    ~CSaxLocator() override = default;
    const PushParse* parse_ = nullptr;
};

// The state of one parse: the handler, the reused attribute object, the names
// met so far and the reused UTF-16 buffers.
class SaxSession {
public:
    SaxSession(ISAXContentHandler* handler, bool namespaces, bool namespacePrefixes)
        : handler_(handler),
          namespaces_(namespaces),
          namespacePrefixes_(namespacePrefixes),
          attributes_(MakeCom<CSaxAttributes>()),
          locator_(MakeCom<CSaxLocator>()) {}

    ISAXLocator* Locator() const { return locator_.Get(); }
    void Attach(const PushParse* parse) { locator_->Attach(parse); }

    // Zeroing leaves every callback not set here null, so markup comments, for one, produce no
    // event and no tree is built. The magic number makes libxml2 use the namespace-aware element
    // callbacks. Whitespace and CDATA sections arrive at the handler as plain characters.
    // PushParse adds its own DOCTYPE and error callbacks to its copy.
    static xmlSAXHandler Handler() {
        xmlSAXHandler sax;
        std::memset(&sax, 0, sizeof sax);
        sax.initialized = XML_SAX2_MAGIC;
        sax.startDocument = &SaxSession::OnStartDocument;
        sax.endDocument = &SaxSession::OnEndDocument;
        sax.startElementNs = &SaxSession::OnStartElement;
        sax.endElementNs = &SaxSession::OnEndElement;
        sax.characters = &SaxSession::OnCharacters;
        sax.ignorableWhitespace = &SaxSession::OnCharacters;
        sax.cdataBlock = &SaxSession::OnCharacters;
        sax.processingInstruction = &SaxSession::OnProcessingInstruction;
        return sax;
    }

private:
    // Runs one callback body: stops at once after a failure, and turns a
    // handler's failure (or an exception) into the parse's result.
    template <class Body>
    static void Dispatch(void* context, Body&& body) noexcept {
        PushParse& parse = PushParse::From(context);
        if (parse.Stopped()) return;
        auto& self = *static_cast<SaxSession*>(parse.Owner());
        // The callers of this function are libxml2's C frames, which no exception may cross, so
        // each one ends here as a result code.
        try {
            const HRESULT hr = body(parse, self);
            // A success code other than S_OK lets the parse go on. The empty reason marks a
            // failure that did not come from the markup: parse() returns its code but does not
            // call fatalError for it.
            if (FAILED(hr)) parse.Fail(hr, {});
        } catch (const std::bad_alloc&) {
            parse.Fail(E_OUTOFMEMORY, {});
        } catch (...) {
            parse.Fail(E_FAIL, {});
        }
    }

    static void OnStartDocument(void* context) {
        Dispatch(context, [](PushParse&, SaxSession& self) -> HRESULT {
            // Without a handler the input is still parsed to its end, so the caller learns whether
            // it is well-formed.
            if (!self.handler_) return S_OK;
            if (HRESULT hr = self.handler_->putDocumentLocator(self.locator_.Get()); FAILED(hr)) return hr;
            return self.handler_->startDocument();
        });
    }

    static void OnEndDocument(void* context) {
        Dispatch(context, [](PushParse&, SaxSession& self) -> HRESULT {
            return self.handler_ ? self.handler_->endDocument() : S_OK;
        });
    }

    static void OnStartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                               int namespaceCount, const xmlChar** namespaces, int attributeCount, int,
                               const xmlChar** attributes) {
        Dispatch(context, [&](PushParse& parse, SaxSession& self) -> HRESULT {
            // EnterElement has already recorded the failure when it answers false, so S_OK here
            // does not hide it. The check comes first so that the handler never sees an element
            // beyond the limits.
            if (!parse.EnterElement(attributeCount, attributes)) return S_OK;
            self.names_.Attach(parse.Context()->dict);
            return self.StartElement(localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                                     attributes);
        });
    }

    static void OnEndElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri) {
        Dispatch(context, [&](PushParse& parse, SaxSession& self) -> HRESULT {
            // Counted even when there is no handler, to balance the EnterElement of the start tag;
            // otherwise siblings would add up to the depth limit.
            parse.LeaveElement();
            self.names_.Attach(parse.Context()->dict);
            return self.EndElement(localName, prefix, uri);
        });
    }

    static void OnCharacters(void* context, const xmlChar* text, int length) {
        Dispatch(context, [&](PushParse&, SaxSession& self) -> HRESULT {
            // libxml2 may split one run of text over several calls, and each becomes its own
            // characters event. The handler must copy what it wants to keep, since the next event
            // overwrites text_.
            if (!self.handler_ || length <= 0) return S_OK;
            self.text_.clear();
            AppendUtf16(self.text_, Chars(text, length));
            return self.handler_->characters(self.text_.data(), Length(self.text_));
        });
    }

    static void OnProcessingInstruction(void* context, const xmlChar* target, const xmlChar* data) {
        Dispatch(context, [&](PushParse&, SaxSession& self) -> HRESULT {
            if (!self.handler_) return S_OK;
            self.qname_.clear();
            AppendUtf16(self.qname_, View(target));
            self.text_.clear();
            AppendUtf16(self.text_, View(data));
            return self.handler_->processingInstruction(self.qname_.data(), Length(self.qname_), self.text_.data(),
                                                        Length(self.text_));
        });
    }

    // Views only: the characters belong to names_ or to a literal, so a Names is good for no
    // longer than they are.
    struct Names {
        std::u16string_view uri;
        std::u16string_view local;
        std::u16string_view qualified;
    };
    // Filled field by field: the names are read back one by one at once.
    void FillNames(Names& names, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri) {
        // For a start tag a:b bound to the URI u, the three names are u, b and a:b with namespaces
        // on, and empty, empty and a:b with them off. Without a prefix the qualified name is the
        // local one.
        const std::u16string_view local = names_.Of(localName);
        names.uri = namespaces_ ? names_.Of(uri) : std::u16string_view();
        names.local = namespaces_ ? local : std::u16string_view();
        names.qualified = prefix ? names_.Qualified(prefix, localName) : local;
    }

    HRESULT StartElement(const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri, int namespaceCount,
                         const xmlChar** namespaces, int attributeCount, const xmlChar** attributes) {
        if (!handler_) return S_OK;
        // Must precede the first name lookup of this tag, because names that live for one tag only
        // end here.
        names_.Release();
        // Slots are kept from element to element and filled in place.
        if (openCount_ == open_.size()) open_.emplace_back();
        // Taken after emplace_back, which may move the slots and would leave an earlier reference
        // dangling.
        OpenElement& open = open_[openCount_++];
        // The slot may still hold the values of an earlier element. Both are reset before anything
        // can return early.
        open.declared = 0;
        open.lasting = false;
        if (namespaces_) {
            // The element's declarations, remembered for endPrefixMapping.
            open.declared = static_cast<std::size_t>(namespaceCount);
            // libxml2 passes the declarations as pairs of prefix and URI, so declaration 1 sits at
            // indexes 2 and 3. If the handler fails halfway, prefixes_ holds fewer entries than
            // declared, but Dispatch then lets no end tag through to read them.
            for (int i = 0; i < namespaceCount; ++i) {
                const std::u16string_view mapped = names_.Of(namespaces[2 * i]);
                prefixes_.emplace_back(mapped);
                const std::u16string_view target = names_.Of(namespaces[2 * i + 1]);
                if (HRESULT hr = handler_->startPrefixMapping(Data(mapped), Length(mapped), Data(target),
                                                              Length(target));
                    FAILED(hr))
                    return hr;
            }
        }
        attributes_->Clear();
        // Declarations go in ahead of the ordinary attributes, wherever they stood in the tag.
        // With namespaces off they are added whatever namespacePrefixes_ says, as no mapping event
        // reports them.
        if (namespacePrefixes_ || !namespaces_) {
            for (int i = 0; i < namespaceCount; ++i) {
                const xmlChar* declaredPrefix = namespaces[2 * i];
                const std::u16string_view name = names_.Declaration(declaredPrefix);
                // The local name is a for xmlns:a, and xmlns for the default declaration, whose
                // prefix is null.
                const std::u16string_view local =
                    declaredPrefix && *declaredPrefix ? names_.Of(declaredPrefix) : std::u16string_view(u"xmlns");
                attributes_->Add({}, namespaces_ ? local : std::u16string_view(), name, View(namespaces[2 * i + 1]));
            }
        }
        for (int i = 0; i < attributeCount; ++i) {
            // Five pointers describe each attribute: local name, prefix, URI, start of the value
            // and its end. The third attribute thus starts at index 10, and a value of 12 has a[4]
            // two bytes after a[3].
            const xmlChar** a = attributes + 5 * i;
            const std::u16string_view local = names_.Of(a[0]);
            attributes_->Add(namespaces_ ? names_.Of(a[2]) : std::u16string_view(),
                             namespaces_ ? local : std::u16string_view(), a[1] ? names_.Qualified(a[1], a[0]) : local,
                             Chars(a[3], static_cast<int>(a[4] - a[3])));
        }
        // libxml2 ends the element with the same interned names: kept for
        // its end tag unless one of them lives only until the next tag.
        Names& names = open.names;
        FillNames(names, localName, prefix, uri);
        open.local = localName;
        open.prefix = prefix;
        open.uri = uri;
        open.lasting = names_.NoneTransient();
        // The result is held back so that the attributes are sealed even when the handler fails.
        const HRESULT hr = handler_->startElement(Data(names.uri), Length(names.uri), Data(names.local),
                                                  Length(names.local), Data(names.qualified),
                                                  Length(names.qualified), attributes_.Get());
        // The values point into libxml2's buffers, which move on after this tag.
        attributes_->Seal();
        return hr;
    }

    HRESULT EndElement(const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri) {
        if (!handler_) return S_OK;
        names_.Release();
        // Its slot stays as it is until the next start tag.
        static const OpenElement kUnknown;
        // Lowering the count leaves the slot's contents readable for the rest of this method. With
        // no open element, kUnknown has lasting false and declares nothing, so the names are
        // computed afresh and no prefix is popped.
        const OpenElement& open = openCount_ > 0 ? open_[--openCount_] : kUnknown;
        Names recomputed;
        // Comparing pointers is enough because the names are interned: equal pointers mean equal
        // text. Different pointers only cost a recomputation.
        const bool same = open.lasting && open.local == localName && open.prefix == prefix && open.uri == uri;
        if (!same) FillNames(recomputed, localName, prefix, uri);
        const Names& names = same ? open.names : recomputed;
        if (HRESULT hr = handler_->endElement(Data(names.uri), Length(names.uri), Data(names.local),
                                              Length(names.local), Data(names.qualified), Length(names.qualified));
            FAILED(hr))
            return hr;
        if (!namespaces_) return S_OK;
        // Mappings end after their element and in reverse order: prefixes declared as a, then b,
        // are ended as b, then a.
        for (std::size_t count = open.declared; count > 0; --count) {
            const std::u16string& mapped = prefixes_.back();
            const HRESULT hr = handler_->endPrefixMapping(Data(mapped), Length(mapped));
            // Only after the call, since mapped refers to the entry that is removed.
            prefixes_.pop_back();
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }

    // Borrowed and possibly null; parse() holds a reference for as long as the session exists.
    ISAXContentHandler* handler_;
    bool namespaces_;
    bool namespacePrefixes_;
    CComPtr<CSaxAttributes> attributes_;
    CComPtr<CSaxLocator> locator_;
    SaxNames names_;
    std::u16string qname_;
    std::u16string text_;
    // The open elements: their names and how many prefixes each declared.
    struct OpenElement {
        const xmlChar* local = nullptr;
        const xmlChar* prefix = nullptr;
        const xmlChar* uri = nullptr;
        Names names;
        bool lasting = false;
        std::size_t declared = 0;
    };
    std::vector<OpenElement> open_;  // the first openCount_ are open
    // Falls at an end tag while open_ keeps its size. In <a><b/><c/></a>, c reuses slot 1 of b,
    // and the parse ends with two slots and a count of 0.
    std::size_t openCount_ = 0;
    // One stack for all open elements, each owning the last entries it declared. These are copies
    // because a looked-up name may not last until the end tag.
    std::vector<std::u16string> prefixes_;
};

// A null name matches nothing, so the feature methods answer it with E_INVALIDARG.
bool SameName(const WCHAR* name, std::u16string_view expected) {
    return name && std::u16string_view(name) == expected;
}

}  // namespace

HRESULT CSaxReader::Create(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    return Guarded([&] {
        CComPtr<CSaxReader> reader = MakeCom<CSaxReader>();
        return reader->QueryInterface(riid, ppv);
    });
}

bool* CSaxReader::FeatureSlot(const WCHAR* name) {
    if (SameName(name, u"namespaces") || SameName(name, u"http://xml.org/sax/features/namespaces"))
        return &namespaces_;
    if (SameName(name, u"namespace-prefixes") || SameName(name, u"http://xml.org/sax/features/namespace-prefixes"))
        return &namespacePrefixes_;
    return nullptr;
}

HRESULT CSaxReader::getFeature(const WCHAR* pwchName, VARIANT_BOOL* pvfValue) {
    if (!pvfValue) return E_POINTER;
    bool* slot = FeatureSlot(pwchName);
    if (!slot) return E_INVALIDARG;
    *pvfValue = ToVariantBool(*slot);
    return S_OK;
}

HRESULT CSaxReader::putFeature(const WCHAR* pwchName, VARIANT_BOOL vfValue) {
    bool* slot = FeatureSlot(pwchName);
    if (!slot) return E_INVALIDARG;
    // The running session and its parser options were set up from the old values, so a change now
    // would split the reader from its parse. An unknown name is reported first, even during a
    // parse.
    if (parsing_) return E_UNEXPECTED;
    *slot = vfValue != VARIANT_FALSE;
    return S_OK;
}

HRESULT CSaxReader::getProperty(const WCHAR*, VARIANT* pvarValue) {
    if (!pvarValue) return E_POINTER;
    return E_INVALIDARG;
}

HRESULT CSaxReader::putProperty(const WCHAR*, VARIANT) { return E_INVALIDARG; }

HRESULT CSaxReader::getContentHandler(ISAXContentHandler** ppHandler) { return HandOut(content_, ppHandler); }

// Allowed during a parse, but takes effect from the next one, because parse() works with its own
// reference. Null removes the handler.
HRESULT CSaxReader::putContentHandler(ISAXContentHandler* pHandler) {
    content_ = pHandler;
    return S_OK;
}

HRESULT CSaxReader::getErrorHandler(ISAXErrorHandler** ppHandler) { return HandOut(errors_, ppHandler); }

HRESULT CSaxReader::putErrorHandler(ISAXErrorHandler* pHandler) {
    errors_ = pHandler;
    return S_OK;
}

HRESULT CSaxReader::parseURL(const WCHAR*) { return E_NOTIMPL; }

HRESULT CSaxReader::parse(VARIANT varInput) {
    // Refuses a handler that calls parse on the reader which is just calling it.
    if (parsing_) return E_UNEXPECTED;
    return Guarded([&]() -> HRESULT {
        std::string markup;
        CComPtr<ISequentialStream> stream;
        PushParse::Reader read;
        const bool fromText = varInput.vt == VT_BSTR;
        if (fromText) {
            // The text is re-encoded as UTF-8, so a declaration in it that says UTF-16 would
            // mislead the parser. That is why ignoreDeclaredEncoding is set for strings and not
            // for streams.
            markup = ToUtf8(View(varInput.bstrVal));
            read = TextReader(markup);
        } else {
            stream = StreamOf(varInput);
            if (!stream) return E_INVALIDARG;
            read = StreamReader(stream);
        }

        // The handlers stay referenced for the whole parse, whatever they do
        // to this reader meanwhile.
        CComPtr<ISAXContentHandler> handler = content_;
        CComPtr<ISAXErrorHandler> errors = errors_;
        SaxSession session(handler.Get(), namespaces_, namespacePrefixes_);
        PushParse::Options options;
        options.ignoreDeclaredEncoding = fromText;
        // With namespaces off, an undeclared prefix is just part of a name and does not fail the
        // parse.
        options.namespaceErrorsFatal = namespaces_;
        PushParse parse(SaxSession::Handler(), &session, options);
        // A handler may keep the locator; it must not reach the parser once
        // the parse is over, and the reader takes parses again afterwards.
        struct Running {
            // Declared after parse and session, so it is destroyed before them, also when an
            // exception leaves the block. The locator is therefore detached while the parser still
            // exists.
            bool& parsing;
            SaxSession& session;
            ~Running() {
                parsing = false;
                session.Attach(nullptr);
            }
        } running{parsing_, session};
        parsing_ = true;
        session.Attach(&parse);
        const HRESULT hr = parse.Run(read);
        // Runs before the guard is released: the locator still gives the place of the failure, and
        // a parse started from fatalError is refused. What fatalError returns does not change the
        // result.
        if (FAILED(hr) && errors && !parse.Failure().reason.empty()) {
            const std::u16string message = ToUtf16(parse.Failure().reason);
            errors->fatalError(session.Locator(), message.c_str(), hr);
        }
        return hr;
    });
}

}  // namespace xps::msxml
