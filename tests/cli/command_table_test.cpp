// The command line read from the commands' declarations: what the usage shows of them, what a
// command refuses, and how options, their values and the operands are told apart.
#include "cli/arguments.h"
#include "cli/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace calv::cli {
namespace {

const TCommand &Declared(std::string_view name) {
    const auto commands = Commands();
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [name](const TCommand &c) { return c.Name == name; });
    EXPECT_NE(found, commands.end()) << name;
    return *found;
}

// What the command line printed on std::cerr while it ran, and its status.
struct TRun {
    int Code = -1;
    std::string Err;
};

TRun RunLine(const std::vector<std::string> &args) {
    std::ostringstream err;
    std::streambuf *const previous = std::cerr.rdbuf(err.rdbuf());
    TRun run;
    // Nothing may get as far as painting a page.
    const TPdfPainter pdf = [](TdmCalvane &, char *[]) { return TPdfRenderer(); };
    run.Code = RunCommandLine(args, nullptr, pdf);
    std::cerr.rdbuf(previous);
    run.Err = err.str();
    return run;
}

TEST(CliDeclarations, EachCommandsUsageShowsEveryOptionItTakesWithItsValue) {
    const std::string usage = Usage(Commands());
    for (const TCommand &command : Commands()) {
        const std::string line = CommandUsage(command);
        SCOPED_TRACE(line);
        EXPECT_TRUE(line.starts_with("calvane-cli " + std::string(command.Name)));
        EXPECT_NE(usage.find(line), std::string::npos);
        for (const TOption &option : command.Options) {
            const std::string name(option.Name), value(option.Value);
            EXPECT_NE(line.find(name), std::string::npos) << name;
            if (!value.empty()) {
                EXPECT_TRUE(line.find(name + " " + value) != std::string::npos ||
                            line.find(name + " [" + value + "]") != std::string::npos)
                    << name;
            }
        }
    }
}

TEST(CliDeclarations, AnOptionACommandDoesNotTakeIsNamedAndExitsTwo) {
    const std::string usage = Usage(Commands());
    // Every command with an option nobody declares, and options of a neighbour it does not take.
    std::vector<std::pair<std::string, std::string>> cases;
    for (const TCommand &command : Commands())
        cases.emplace_back(command.Name, "--no-such-option");
    cases.insert(cases.end(), {{"check", "--months"},
                               {"check", "--norm"},
                               {"report", "--jobs"},
                               {"report", "--list"},
                               {"uncertainty", "--systems"},
                               {"info", "--norm"},
                               {"update-list", "--key"}});
    for (const auto &[name, option] : cases) {
        SCOPED_TRACE(name + " " + option);
        const TCommand &command = Declared(name);
        // Its operands are there: only the option is wrong.
        std::vector<std::string> args(command.MinOperands + 1, "operand");
        args[0] = name;
        args.push_back(option);
        const TRun run = RunLine(args);
        EXPECT_EQ(run.Code, 2);
        EXPECT_EQ(run.Err, "calvane-cli: " + name + " does not take " + option + "\n" + usage);
    }
}

TEST(CliDeclarations, OptionsValuesAndOperandsAreToldApartAsDeclared) {
    using TOptions = std::vector<std::pair<std::string_view, std::string>>;
    struct TCase {
        std::vector<std::string> Args; // the command's name first
        TMisfit Misfit;
        TOptions Read; // operands with an empty name
    };
    const std::vector<TCase> cases = {
        // A value that may be left out follows only once the project is named.
        {{"report", "p.bld", "--text"}, TMisfit::None, {{"", "p.bld"}, {"--text", ""}}},
        {{"report", "--text", "p.bld"}, TMisfit::None, {{"--text", ""}, {"", "p.bld"}}},
        {{"report", "p.bld", "--text", "out.txt"},
         TMisfit::None,
         {{"", "p.bld"}, {"--text", "out.txt"}}},
        {{"report", "p.bld", "--text", "--tables"},
         TMisfit::None,
         {{"", "p.bld"}, {"--text", ""}, {"--tables", ""}}},
        // A value is whatever follows, an option's name too.
        {{"calc", "--list", "--jobs"}, TMisfit::None, {{"--list", "--jobs"}}},
        // Projects named and listed keep their order.
        {{"calc", "a.bld", "--list", "l.txt", "b.bld"},
         TMisfit::None,
         {{"", "a.bld"}, {"--list", "l.txt"}, {"", "b.bld"}}},
        {{"calc", "a.bld", "--norm"}, TMisfit::BadUse, {}},
        {{"resave", "a.bld"}, TMisfit::BadUse, {}},
        {{"resave", "a.bld", "b.bld", "c.bld"}, TMisfit::BadUse, {}},
        {{"update-pack", "dest", "file", "--key", "k"}, TMisfit::BadUse, {}},
        {{"update-pack", "dest", "file", "--key", "k", "--version", "1.2.3"},
         TMisfit::None,
         {{"", "dest"}, {"", "file"}, {"--key", "k"}, {"--version", "1.2.3"}}},
        {{"sbem", "a.bld", "--engine", "x"}, TMisfit::UnknownOption, {}},
    };
    for (const TCase &c : cases) {
        std::string shown;
        for (const std::string &a : c.Args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        std::ostringstream err;
        TMisfit misfit = TMisfit::None;
        const auto read =
            ReadArguments(Declared(c.Args[0]), std::span(c.Args).subspan(1), err, misfit);
        EXPECT_EQ(misfit, c.Misfit);
        EXPECT_EQ(read.has_value(), c.Misfit == TMisfit::None);
        if (read) {
            EXPECT_EQ(read->Options, c.Read);
        }
        // Only an option the command does not take is named.
        EXPECT_EQ(err.str().empty(), c.Misfit != TMisfit::UnknownOption) << err.str();
    }
}

} // namespace
} // namespace calv::cli
