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

int LanguageOf(std::string_view code) {
    for (int i = 0; i < UpgradeLanguageCount; ++i)
        if (code == UpgradeLanguageCodes[i])
            return i;
    return -1;
}

// "LANG=TEXT" into infos; false for an unknown language or a missing "=".
bool TakeInfo(const std::string &arg, TAUpgradesInfo &infos) {
    const auto eq = arg.find('=');
    const int language = eq == std::string::npos ? -1 : LanguageOf(arg.substr(0, eq));
    if (language < 0)
        return false;
    infos.resize(UpgradeLanguageCount);
    infos[static_cast<std::size_t>(language)] = arg.substr(eq + 1);
    return true;
}

bool TakeCount(const std::string &text, std::int32_t &value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() && value >= 0;
}

// Fields of a tab-separated line carry no tab or line break.
std::string Field(std::string text) {
    for (char &c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

int Pack(const std::vector<std::string> &args, const TUpdateCliContext &context,
         std::ostream &out) {
    if (args.size() < 2 || args[1].starts_with("--"))
        return CliBadUsage;
    TNewUpgrade upgrade;
    upgrade.Destination = args[1];
    upgrade.Clock = context.Clock;
    std::optional<std::string> keyFile;
    std::string base = context.DefaultBase;
    bool versionGiven = false;
    std::vector<std::string> files;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const bool valued = i + 1 < args.size();
        if (args[i] == "--version" && valued) {
            if (!ParseUpgradeVersion(args[++i], upgrade.Version))
                return CliBadUsage;
            versionGiven = true;
        } else if (args[i] == "--key" && valued) {
            keyFile = args[++i];
        } else if (args[i] == "--min-build" && valued) {
            if (!TakeCount(args[++i], upgrade.MinBuild))
                return CliBadUsage;
        } else if (args[i] == "--beta") {
            upgrade.Beta = true;
        } else if (args[i] == "--info" && valued) {
            if (!TakeInfo(args[++i], upgrade.Infos))
                return CliBadUsage;
        } else if (args[i] == "--base" && valued) {
            base = args[++i];
        } else if (args[i].starts_with("--")) {
            return CliBadUsage;
        } else {
            files.push_back(args[i]);
        }
    }
    if (!versionGiven || !keyFile || files.empty())
        return CliBadUsage;
    TUpgradeFileList list;
    list.SetProgramFolder(base);
    for (const std::string &file : files)
        list.AddFile(file);
    upgrade.SecretKey = ReadSecretKeyFile(*keyFile);
    out << CreateUpgradePackage(upgrade, list.SortedRows()) << "\n";
    return 0;
}

int List(const std::vector<std::string> &args, const TUpdateCliContext &context,
         std::ostream &out) {
    if (args.size() < 2 || args[1].starts_with("--"))
        return CliBadUsage;
    TUpgradeVersion running = context.Running;
    bool beta = false;
    bool all = false;
    int language = 0;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const bool valued = i + 1 < args.size();
        if (args[i] == "--running" && valued) {
            if (!ParseUpgradeVersion(args[++i], running))
                return CliBadUsage;
        } else if (args[i] == "--beta") {
            beta = true;
        } else if (args[i] == "--all") {
            all = true;
        } else if (args[i] == "--lang" && valued) {
            language = LanguageOf(args[++i]);
            if (language < 0)
                return CliBadUsage;
        } else {
            return CliBadUsage;
        }
    }
    // A catalogue named on the command line must be there: a mistyped path lists nothing.
    if (std::error_code ec; !std::filesystem::is_regular_file(args[1], ec))
        throw Error("No catalogue \"" + args[1] + "\"");
    const TUpgradesXML catalogue = TUpgradesXML::FromFile(args[1]);
    for (const TUpgradeInfo2 &item :
         catalogue.ListUpgrades(beta, all, language, running.Major, running.Minor, running.Build)) {
        out << Field(item.Caption) << '\t' << Field(item.Info) << '\t' << Field(item.Upgrade.Name);
        if (item.Upgrade.MinBld > running.Build)
            out << "\tdisabled";
        out << '\n';
    }
    return 0;
}

int Edit(const std::vector<std::string> &args, std::ostream &out) {
    std::int32_t index = 0;
    if (args.size() < 3 || args[1].starts_with("--") || !TakeCount(args[2], index))
        return CliBadUsage;
    std::optional<std::string> keyFile;
    bool remove = false;
    // The languages named and their new texts; the others keep theirs.
    std::vector<std::pair<std::size_t, std::string>> given;
    for (std::size_t i = 3; i < args.size(); ++i) {
        const bool valued = i + 1 < args.size();
        if (args[i] == "--key" && valued) {
            keyFile = args[++i];
        } else if (args[i] == "--remove") {
            remove = true;
        } else if (args[i] == "--info" && valued) {
            const std::string &arg = args[++i];
            const auto eq = arg.find('=');
            const int language = eq == std::string::npos ? -1 : LanguageOf(arg.substr(0, eq));
            if (language < 0)
                return CliBadUsage;
            given.emplace_back(static_cast<std::size_t>(language), arg.substr(eq + 1));
        } else {
            return CliBadUsage;
        }
    }
    if (!keyFile || remove == !given.empty())
        return CliBadUsage;
    const std::string secret = ReadSecretKeyFile(*keyFile);
    const std::string folder = args[1];
    if (remove) {
        RemoveUpgradeSigned(folder, UpdateProgramName, index, secret);
        out << "Removed entry " << index << "\n";
        return 0;
    }
    TAUpgradesInfo infos =
        TUpgradesXML::FromFile(CatalogueFile(folder, UpdateProgramName)).GetInfos(index);
    infos.resize(std::max<std::size_t>(infos.size(), UpgradeLanguageCount));
    for (const auto &[language, text] : given)
        infos[language] = text;
    SetUpgradeInfosSigned(folder, UpdateProgramName, index, infos, secret);
    out << "Updated entry " << index << "\n";
    return 0;
}

int KeyGen(const std::vector<std::string> &args, std::ostream &out) {
    if (args.size() != 3 || args[1].starts_with("--") || args[2].starts_with("--"))
        return CliBadUsage;
    GenerateSigningKeys(args[1], args[2]);
    out << "Written " << args[1] << " and " << args[2] << "\n";
    return 0;
}

} // namespace

bool IsUpdateCommand(const std::string &name) {
    return name == "update-pack" || name == "update-list" || name == "update-edit" ||
           name == "update-keygen";
}

int RunUpdateCommand(const std::vector<std::string> &args, const TUpdateCliContext &context,
                     std::ostream &out, std::ostream &err) {
    try {
        if (args.empty())
            return CliBadUsage;
        if (args[0] == "update-pack")
            return Pack(args, context, out);
        if (args[0] == "update-list")
            return List(args, context, out);
        if (args[0] == "update-edit")
            return Edit(args, out);
        if (args[0] == "update-keygen")
            return KeyGen(args, out);
        return CliBadUsage;
    } catch (const std::exception &e) {
        err << "calvane-cli: " << e.what() << "\n";
        return 1;
    }
}

} // namespace calv
