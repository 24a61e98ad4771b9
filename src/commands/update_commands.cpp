/*
 * Builds, lists and edits upgrade packages and their catalogue, and makes the signing keys.
 * RunUpdateCommand picks one function by the command's name; each reads its options in a loop and
 * returns CliBadUsage for a value it does not take, before it reads a key or changes a file. Later
 * failures are thrown and become one message with status 1 in RunUpdateCommand. The languages of
 * the texts are positions in UpgradeLanguageCodes throughout.
 */
#include "commands/update_commands.h"

#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "update/signature.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>

namespace calv {

namespace {

// The match is exact, so "FR" is not "fr". The position found is also the index of that language's
// text in an entry's infos; -1 means unknown.
int LanguageOf(std::string_view code) {
    for (int i = 0; i < UpgradeLanguageCount; ++i)
        if (code == UpgradeLanguageCodes[i])
            return i;
    return -1;
}

// "LANG=TEXT" into infos; false for an unknown language or a missing "=".
bool TakeInfo(const std::string &arg, TAUpgradesInfo &infos) {
    // Splits at the first "=", so "fr=a=b" gives the language "fr" and the text "a=b". An empty
    // text after the "=" is accepted.
    const auto eq = arg.find('=');
    const int language = eq == std::string::npos ? -1 : LanguageOf(arg.substr(0, eq));
    if (language < 0)
        return false;
    // Gives every language a place before the indexed write. Texts taken from earlier options
    // stay, and languages not named are left empty.
    infos.resize(UpgradeLanguageCount);
    infos[static_cast<std::size_t>(language)] = arg.substr(eq + 1);
    return true;
}

// The whole text must be a number from 0 up: "12x" stops short of the end, and "-3" is read but
// then refused. Since value may already be changed when this returns false, callers must drop it.
bool TakeCount(const std::string &text, std::int32_t &value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() && value >= 0;
}

// Fields of a tab-separated line carry no tab or line break.
std::string Field(std::string text) {
    // Each such character becomes one space, which keeps the columns of the listing aligned with
    // their fields.
    for (char &c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

int Pack(const TUpdateArguments &args, const TUpdateCliContext &context, std::ostream &out) {
    // The destination and at least one file to pack.
    if (args.Operands.size() < 2)
        return CliBadUsage;
    TNewUpgrade upgrade;
    upgrade.Destination = args.Operands[0];
    upgrade.Clock = context.Clock;
    std::optional<std::string> keyFile;
    std::string base = context.DefaultBase;
    bool versionGiven = false;
    for (const auto &[name, value] : args.Options) {
        if (name == "--version") {
            if (!ParseUpgradeVersion(value, upgrade.Version))
                return CliBadUsage;
            versionGiven = true;
        } else if (name == "--key") {
            keyFile = value;
        } else if (name == "--min-build") {
            if (!TakeCount(value, upgrade.MinBuild))
                return CliBadUsage;
        } else if (name == "--beta") {
            upgrade.Beta = true;
        } else if (name == "--info") {
            if (!TakeInfo(value, upgrade.Infos))
                return CliBadUsage;
        } else if (name == "--base") {
            base = value;
        } else {
            return CliBadUsage;
        }
    }
    // The version has its own flag because upgrade.Version holds a value whether or not the option
    // was given.
    if (!versionGiven || !keyFile)
        return CliBadUsage;
    TUpgradeFileList list;
    // Set after the option loop, so --base counts wherever it stands, and before the files are
    // added, as they are stored relative to it.
    list.SetProgramFolder(base);
    for (std::size_t i = 1; i < args.Operands.size(); ++i)
        list.AddFile(args.Operands[i]);
    // Read only once the usage is settled, so a mistyped option does not touch the key file.
    upgrade.SecretKey = ReadSecretKeyFile(*keyFile);
    out << CreateUpgradePackage(upgrade, list.SortedRows()) << "\n";
    return 0;
}

int List(const TUpdateArguments &args, const TUpdateCliContext &context, std::ostream &out) {
    if (args.Operands.size() != 1)
        return CliBadUsage;
    const std::string &file = args.Operands[0];
    TUpgradeVersion running = context.Running;
    bool beta = false;
    bool all = false;
    // Without --lang the first language of UpgradeLanguageCodes is used.
    int language = 0;
    for (const auto &[name, value] : args.Options) {
        if (name == "--running") {
            if (!ParseUpgradeVersion(value, running))
                return CliBadUsage;
        } else if (name == "--beta") {
            beta = true;
        } else if (name == "--all") {
            all = true;
        } else if (name == "--lang") {
            language = LanguageOf(value);
            if (language < 0)
                return CliBadUsage;
        } else {
            return CliBadUsage;
        }
    }
    // A catalogue named on the command line must be there: a mistyped path lists nothing.
    if (std::error_code ec; !std::filesystem::is_regular_file(file, ec))
        throw Error("No catalogue \"" + file + "\"");
    const TUpgradesXML catalogue = TUpgradesXML::FromFile(file);
    for (const TUpgradeInfo2 &item :
         catalogue.ListUpgrades(beta, all, language, running.Major, running.Minor, running.Build)) {
        out << Field(item.Caption) << '\t' << Field(item.Info) << '\t' << Field(item.Upgrade.Name);
        // An entry that needs a newer build is still listed, with a fourth field as its mark: a
        // minimum of 120 is marked for build 110 but not for build 120.
        if (item.Upgrade.MinBld > running.Build)
            out << "\tdisabled";
        out << '\n';
    }
    return 0;
}

int Edit(const TUpdateArguments &args, std::ostream &out) {
    std::int32_t index = 0;
    // The index must be zero or more; whether the catalogue has such an entry is not tested here.
    if (args.Operands.size() != 2 || !TakeCount(args.Operands[1], index))
        return CliBadUsage;
    std::optional<std::string> keyFile;
    bool remove = false;
    // The languages named and their new texts; the others keep theirs.
    std::vector<std::pair<std::size_t, std::string>> given;
    for (const auto &[name, value] : args.Options) {
        if (name == "--key") {
            keyFile = value;
        } else if (name == "--remove") {
            remove = true;
        } else if (name == "--info") {
            const auto eq = value.find('=');
            const int language = eq == std::string::npos ? -1 : LanguageOf(value.substr(0, eq));
            if (language < 0)
                return CliBadUsage;
            given.emplace_back(static_cast<std::size_t>(language), value.substr(eq + 1));
        } else {
            return CliBadUsage;
        }
    }
    // Exactly one of the two edits must be asked for. Both sides are true when --remove comes with
    // texts, and both are false when neither is given, so equality means bad usage.
    if (!keyFile || remove == !given.empty())
        return CliBadUsage;
    const std::string secret = ReadSecretKeyFile(*keyFile);
    const std::string &folder = args.Operands[0];
    if (remove) {
        RemoveUpgradeSigned(folder, UpdateProgramName, index, secret);
        out << "Removed entry " << index << "\n";
        return 0;
    }
    // The entry's present texts are read first because the whole list is handed back below,
    // including the languages that were not named.
    TAUpgradesInfo infos =
        TUpgradesXML::FromFile(CatalogueFile(folder, UpdateProgramName)).GetInfos(index);
    // Only ever grows the list, so that each language index is in range: a shorter list gains
    // empty texts and a longer one keeps its size.
    infos.resize(std::max<std::size_t>(infos.size(), UpgradeLanguageCount));
    // Applied in the order given, so the last text for a language wins.
    for (const auto &[language, text] : given)
        infos[language] = text;
    SetUpgradeInfosSigned(folder, UpdateProgramName, index, infos, secret);
    out << "Updated entry " << index << "\n";
    return 0;
}

int KeyGen(const TUpdateArguments &args, std::ostream &out) {
    // The command takes no options, only the two files, secret first and public second.
    if (args.Operands.size() != 2 || !args.Options.empty())
        return CliBadUsage;
    GenerateSigningKeys(args.Operands[0], args.Operands[1]);
    out << "Written " << args.Operands[0] << " and " << args.Operands[1] << "\n";
    return 0;
}

} // namespace

// Bad usage comes back without a message on err. Catching here lets the command functions leave
// exceptions from the key, catalogue and package calls alone.
int RunUpdateCommand(const TUpdateArguments &args, const TUpdateCliContext &context,
                     std::ostream &out, std::ostream &err) {
    try {
        if (args.Command == "update-pack")
            return Pack(args, context, out);
        if (args.Command == "update-list")
            return List(args, context, out);
        if (args.Command == "update-edit")
            return Edit(args, out);
        if (args.Command == "update-keygen")
            return KeyGen(args, out);
        return CliBadUsage;
    } catch (const std::exception &e) {
        err << "calvane-cli: " << e.what() << "\n";
        return 1;
    }
}

} // namespace calv
