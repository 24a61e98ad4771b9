#pragma once
// The command line of calvane-cli read from one declaration per command: the declaration gives
// the options the parser takes and the text of the usage, so that neither can forget what the
// other knows.
#include <cstddef>
#include <iosfwd>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calv::cli {

// An option's value may be left out: it is taken only when the command's operands are already
// there and the next argument is not an option ("report P --text" prints, "--text F" writes F).
inline constexpr unsigned ValueMayBeOmitted = 1;
// The usage shows it without brackets and the command refuses to run without it.
inline constexpr unsigned Required = 2;

struct TOption {
    std::string_view Name = {};  // "--norm"
    std::string_view Value = {}; // what the usage calls its value ("N"); empty: a flag
    unsigned Flags = 0;
    // What stands before it in the usage: a blank, or a line break and an indent.
    std::string_view Before = " ";
    // Its form in the usage when not "[NAME VALUE]" ("NAME VALUE" when required); empty: shown
    // within another's form.
    std::optional<std::string_view> Shown = std::nullopt;
};

inline constexpr std::size_t AnyCount = std::numeric_limits<std::size_t>::max();

// A command line as its declaration read it: the operands, and the options with their values
// in the order given (a later one of the same name wins where the command keeps one). The
// operands are among the options too, with an empty name, where their order counts.
struct TArguments {
    std::vector<std::string> Operands;
    std::vector<std::pair<std::string_view, std::string>> Options;

    bool Has(std::string_view name) const;
};

struct TCommand;
// What the program was started with (the command line runner's).
struct TInvocation;
// Runs a command on the arguments its declaration read. The exit status.
using TRunCommand = int (*)(const TArguments &arguments, const TInvocation &invocation);

struct TCommand {
    std::string_view Name = {};
    std::string_view Operands = {}; // as the usage shows them, before the options
    std::size_t MinOperands = 0;
    std::size_t MaxOperands = 0;
    std::vector<TOption> Options = {};
    // The usage's text after the options: operands that follow them, notes.
    std::string_view After = {};
    TRunCommand Run = nullptr;
    std::string_view ShortName = {}; // "-v"
};

// "calvane-cli NAME OPERANDS [OPTION VALUE]...", without a line break at the end.
std::string CommandUsage(const TCommand &command);
// Every command's usage, one after the other under "usage: ".
std::string Usage(std::span<const TCommand> commands);

// Why a command line does not fit its declaration.
enum class TMisfit {
    None,
    UnknownOption, // an option the command does not declare; the message names it
    BadUse,        // a value missing, too few or too many operands, a required option missing
};

// The arguments after the command's name, read by its declaration; on a misfit nullopt, with
// the option the command does not take named on err.
std::optional<TArguments> ReadArguments(const TCommand &command, std::span<const std::string> args,
                                        std::ostream &err, TMisfit &misfit);

} // namespace calv::cli
