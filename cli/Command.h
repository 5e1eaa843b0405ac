#pragma once

#include <functional>

namespace CLI {
class App;
} // namespace CLI

namespace vandrel::cli {

// A command of vandrel-cli as main runs it: its subcommand of the parser and,
// once that has parsed, its run, giving the exit status.
struct Command
{
    const CLI::App* parser;
    std::function<int()> run;
};

} // namespace vandrel::cli
