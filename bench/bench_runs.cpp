/*
 * Times two in-process passes over markup held in memory: a libxml2 push parse whose callbacks do
 * nothing, and the host's reference scan. Both take a list of documents and return the
 * steady-clock seconds of one pass over it, so a caller can divide one by the other. Making and
 * freeing a parser for each document counts toward the parse time.
 */
#include "bench_runs.h"

#include <unistd.h>

#include <libxml/parser.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <stdexcept>

#include "host/package/markup_references.h"

namespace xps::bench {

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void NoStart(void*, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
             const xmlChar**) {}
void NoEnd(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}
void NoText(void*, const xmlChar*, int) {}
void NoError(void*, xmlErrorPtr) {}

}  // namespace

double ParseWithEmptyHandlers(const std::vector<host::Bytes>& documents) {
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    // libxml2 calls the namespace-aware element handlers only when this marker is set.
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = &NoStart;
    sax.endElementNs = &NoEnd;
    sax.characters = &NoText;
    sax.serror = &NoError;
    const auto start = Clock::now();
    for (const host::Bytes& document : documents) {
        xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
        if (!context) throw std::runtime_error("libxml2 cannot make a parser");
        constexpr std::size_t kChunk = 64 * 1024;
        const char* data = reinterpret_cast<const char*>(document.data());
        for (std::size_t at = 0; at < document.size(); at += kChunk) {
            const std::size_t size = std::min(kChunk, document.size() - at);
            xmlParseChunk(context, data + at, static_cast<int>(size), 0);
        }
        // The terminating call ends the document, and wellFormed is final only after it.
        xmlParseChunk(context, nullptr, 0, 1);
        const bool wellFormed = context->wellFormed != 0;
        xmlFreeParserCtxt(context);
        // A parse that stopped at an error would make the floor too fast, so it throws, once the
        // context is freed.
        if (!wellFormed) throw std::runtime_error("the floor's markup is not well-formed");
    }
    return Since(start);
}

double ScanForReferences(const std::vector<host::Bytes>& documents) {
    const auto start = Clock::now();
    std::size_t found = 0;
    for (const host::Bytes& document : documents) found += host::MarkupReferences(document, "page").size();
    const double seconds = Since(start);
    if (found == static_cast<std::size_t>(-1)) std::abort();  // keeps the scans
    return seconds;
}

}  // namespace xps::bench
