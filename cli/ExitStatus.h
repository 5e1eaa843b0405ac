#pragma once

namespace vandrel::cli {

// vandrel-cli's exit statuses, as its --help and the README's table give them.
constexpr int kExitSuccess = 0;
constexpr int kExitSomeFailed = 1; // also: a store found but unusable, output not written
constexpr int kExitUsage = 2;      // bad usage, or a store that was not found

} // namespace vandrel::cli
