/*
 * Turns a command's declaration into both its usage text and the parsing of its arguments. Usage
 * joins the texts of the commands, each built option by option. ReadArguments walks the arguments
 * once, looks up each "--" word in the same declaration, and checks operand counts and required
 * options at the end.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <ostream>

namespace calv::cli {

namespace {

// An explicit form wins, even an empty one, which CommandUsage then skips together with its
// separator.
std::string ShownForm(const TOption &option) {
    if (option.Shown)
        return std::string(*option.Shown);
    std::string form(option.Name);
    if (!option.Value.empty())
        form += " " + std::string(option.Value);
    return option.Flags & Required ? form : "[" + form + "]";
}

const TOption *Declared(const TCommand &command, std::string_view name) {
    const auto found = std::find_if(command.Options.begin(), command.Options.end(),
                                    [name](const TOption &o) { return o.Name == name; });
    return found == command.Options.end() ? nullptr : &*found;
}

} // namespace

bool TArguments::Has(std::string_view name) const {
    return std::any_of(Options.begin(), Options.end(),
                       [name](const auto &option) { return option.first == name; });
}

std::string CommandUsage(const TCommand &command) {
    std::string text = "calvane-cli " + std::string(command.Name);
    if (!command.Operands.empty())
        text += " " + std::string(command.Operands);
    for (const TOption &option : command.Options)
        if (const std::string form = ShownForm(option); !form.empty())
            text += std::string(option.Before) + form;
    return text + std::string(command.After);
}

std::string Usage(std::span<const TCommand> commands) {
    std::string text;
    for (const TCommand &command : commands)
        text += (text.empty() ? "usage: " : "       ") + CommandUsage(command) + "\n";
    return text;
}

std::optional<TArguments> ReadArguments(const TCommand &command, std::span<const std::string> args,
                                        std::ostream &err, TMisfit &misfit) {
    TArguments read;
    // Set in advance so that each early return below reports bad use; only an undeclared option
    // changes it.
    misfit = TMisfit::BadUse;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!args[i].starts_with("--")) {
            read.Operands.push_back(args[i]);
            // Repeated under an empty name so that a command can see where an operand stood among
            // the options.
            read.Options.emplace_back(std::string_view(), args[i]);
            continue;
        }
        const TOption *option = Declared(command, args[i]);
        if (option == nullptr) {
            misfit = TMisfit::UnknownOption;
            err << "calvane-cli: " << command.Name << " does not take " << args[i] << "\n";
            return std::nullopt;
        }
        std::string value;
        if (option->Flags & ValueMayBeOmitted) {
            // With MinOperands 1, "P --text F" gives F to --text, but in "--text P" no operand has
            // been read yet, so P stays an operand.
            if (read.Operands.size() >= command.MinOperands && i + 1 < args.size() &&
                !args[i + 1].starts_with("--"))
                value = args[++i];
        } else if (!option->Value.empty()) {
            // A value may itself start with "--": it is whatever follows.
            if (i + 1 >= args.size())
                return std::nullopt;
            value = args[++i];
        }
        read.Options.emplace_back(option->Name, std::move(value));
    }
    if (read.Operands.size() < command.MinOperands || read.Operands.size() > command.MaxOperands)
        return std::nullopt;
    // Checked after the loop because a required option may stand anywhere.
    for (const TOption &option : command.Options)
        if ((option.Flags & Required) && !read.Has(option.Name))
            return std::nullopt;
    misfit = TMisfit::None;
    return read;
}

} // namespace calv::cli
