// The limits that outside markup is held to, for the DOM and the SAX reader
// alike.
#pragma once

#include <cstddef>

namespace xps::msxml {

// Deepest element nesting that parses; one more is an error.
inline constexpr int kMaxElementDepth = 256;

// Largest attribute value, in UTF-8 bytes. Page markup carries path data of
// several megabytes in one attribute.
inline constexpr std::size_t kMaxAttributeValueBytes = 64u << 20;

// Largest markup that the parser may hold unfinished at one time (one start
// tag with all its attributes, for instance); it bounds the memory of a
// streamed parse.
inline constexpr std::size_t kMaxPendingMarkupBytes = 192u << 20;

// Largest input that a DOM document loads (the SAX reader streams and has no
// total limit).
inline constexpr std::size_t kMaxDocumentBytes = 256u << 20;

// Size of the chunks in which input is read and handed to the parser.
inline constexpr std::size_t kParseChunkBytes = 64u << 10;

}  // namespace xps::msxml
