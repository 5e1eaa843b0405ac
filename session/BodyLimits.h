#pragma once

#include <cstddef>

namespace vandrel {

// The most containers a session body may have open at once: every object and
// every array counts, the outer object included. The tree is freed by
// recursive destructors, so its depth must stay far below what the stack can
// take; sessions nest about a dozen deep. The parser and the converters of
// the older bodies fail alike past it, each at the container that exceeds it.
constexpr std::size_t kMaxBodyDepth = 1000;

} // namespace vandrel
