#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/ReadFailure.h"

namespace vandrel {

// The largest document Parse takes. Every place is kept in 32 bits: the
// decoded text is at most three times the document (a bad byte becomes
// U+FFFD's three), and a document of small numbers alone takes about eight
// times its size in nodes. An extension's backup with every favicon inline
// stays far below it.
constexpr std::size_t kMaxJsonDocumentSize = std::size_t{1} << 30;

enum class JsonType : std::uint8_t {
    Absent, // what a missing member or an element past the end reads as
    Null,
    False,
    True,
    Number,
    String,
    Array,
    Object,
};

class JsonDocument;

// One value of a parsed document: a small handle, valid while its document
// lives and is not parsed again.
class JsonValue
{
public:
    JsonValue() = default;

    JsonType Type() const;
    bool Is(JsonType type) const { return Type() == type; }
    explicit operator bool() const { return Type() != JsonType::Absent; }

    // Where the value begins in the document, in bytes.
    std::uint64_t Offset() const;

    // A string's UTF-8 text, decoded; a number's text as written; empty for
    // anything else.
    std::string_view Text() const;

    // A number written as an integer (no fraction, no exponent) that fits.
    std::optional<std::int64_t> Integer() const;
    // Any number, as the nearest double; none beyond a double's range or for
    // another type.
    std::optional<double> Number() const;

    // An array's elements or an object's members; 0 for anything else.
    std::size_t Size() const;
    // The element at index, or an object's member value at index; Absent
    // past the end.
    JsonValue At(std::size_t index) const;
    // An object member's name at index; empty past the end.
    std::string_view NameAt(std::size_t index) const;
    // The value of an object's member; when a name is given more than once,
    // the last one, as a browser's JSON.parse reads it. Absent when there is
    // none or this is not an object.
    JsonValue Member(std::string_view name) const;

private:
    friend class JsonDocument;
    JsonValue(const JsonDocument* document, std::uint32_t node) : document_(document), node_(node)
    {
    }

    const JsonDocument* document_ = nullptr;
    std::uint32_t node_ = 0;
};

// A whole JSON document parsed in memory (RFC 8259). Strings are decoded to
// UTF-8 as they are read: every escape, \uXXXX pairs included. A lone
// surrogate escape and each ill-formed UTF-8 sequence (its maximal part, as a
// browser's decoder reads it) become U+FFFD, so that one damaged title does
// not cost a whole file. A raw control byte inside a string, a bad escape and
// a number outside the grammar fail, as a browser's JSON.parse refuses them.
// A UTF-8 byte order mark at the start is skipped, since editors add one. At
// most kMaxBodyDepth containers may be open at once.
class JsonDocument
{
public:
    // Parses text; on failure, returns false with failure's code and offset
    // (in text) set, and the document holds nothing.
    bool Parse(std::string_view text, ReadFailure& failure);

    // The outer value (Absent before a successful Parse).
    JsonValue Root() const;

private:
    friend class JsonValue;
    friend class JsonParser;

    // Every value is one node. A container's children lie side by side from
    // first (an object's as name, value pairs), so that At is direct; a
    // string's or number's text lies in text_ from first.
    struct Node
    {
        JsonType type;
        std::uint32_t size;   // elements, members or text bytes
        std::uint32_t first;  // first child node, or first byte in text_
        std::uint32_t offset; // where the value begins in the document
    };

    std::vector<Node> nodes_;
    std::string text_;
};

} // namespace vandrel
