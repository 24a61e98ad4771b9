#include "sbem/sbem_engine.h"

#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/ini_file.h"
#include "sbem/exec_process.h"
#include "sbem/sim_reader.h"

#include <cstdlib>
#include <filesystem>

namespace calv {

namespace fs = std::filesystem;

namespace {

std::string Stem(const std::string &inputFile) {
    fs::path path(inputFile);
    path.replace_extension();
    return path.string();
}

bool IsFile(const std::string &path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

} // namespace

std::string ConfiguredSBEMEngine(const std::string &settingsFile) {
    if (const char *variable = std::getenv(SBEMEngineVariable); variable && *variable)
        return variable;
    if (settingsFile.empty())
        return {};
    try {
        const TMemIniFileEx ini(settingsFile);
        return TrimBlanks(ini.ReadString(SBEMEngineSection, SBEMEngineSetting, ""));
    } catch (const std::exception &) {
        // The program's own settings could not be read: no engine is known.
        return {};
    }
}

void SaveSBEMEngineSetting(const std::string &settingsFile, const std::string &program) {
    TMemIniFileEx ini(settingsFile);
    ini.WriteString(SBEMEngineSection, SBEMEngineSetting, program);
    std::error_code ec;
    fs::create_directories(fs::path(settingsFile).parent_path(), ec);
    ini.UpdateFile();
}

void DeleteOldOutputs(const std::string &inputFile) {
    const std::string stem = Stem(inputFile);
    std::error_code ec;
    for (const char *extension : {".bdl", ".err", ".sim", ".htm", ".csv"})
        fs::remove(stem + extension, ec);
    for (const char *extension : {"inp", "bdl", "err", "sim", "htm", "csv"})
        for (const char *suffix :
             {"_brukl.", "_dr.", "_not.", "_not_dr.", "_not_sim.", "_output.", "_sim."})
            fs::remove(stem + suffix + extension, ec);
}

std::vector<std::string> SBEMHtmlReports(const std::string &inputFile) {
    std::vector<std::string> reports;
    for (const char *suffix : {"_output.htm", "_brukl.htm", "_dr.htm", "_not_dr.htm"})
        if (const std::string file = Stem(inputFile) + suffix; IsFile(file))
            reports.push_back(file);
    return reports;
}

std::string SBEMOutputFile(const std::string &inputFile, const std::string &extension) {
    return Stem(inputFile) + extension;
}

std::string TSBEMErrorSummary::Text() const {
    std::string text;
    for (const std::string &line : Lines)
        text += line + "\n";
    return TrimControls(text).empty() ? "SBEM process error" : text;
}

TSBEMErrorSummary ParseErrorSummary(const std::vector<std::string> &lines) {
    TSBEMErrorSummary summary;
    std::vector<std::string> kept;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        std::string text = TrimBlanks(*line);
        if (text.empty() || SameText(text, "end"))
            continue;
        int *count = nullptr;
        if (text.find("*** ERRORS") != std::string::npos)
            count = &summary.Errors;
        else if (text.find("*** WARNINGS") != std::string::npos)
            count = &summary.Warnings;
        else if (text.find("*** CWARNINGS") != std::string::npos)
            count = &summary.CWarnings;
        if (count) {
            std::int32_t value = 0;
            const std::size_t colon = text.rfind(':');
            if (colon != std::string::npos &&
                TryPlainInt(TrimBlanks(std::string_view(text).substr(colon + 1)), value)) {
                *count = value;
                continue;
            }
        } else if (const std::size_t first = text.find("***"); first != std::string::npos) {
            text = TrimLeftBlanks(std::string_view(text).substr(first + 3));
            if (const std::size_t second = text.find("***"); second != std::string::npos)
                text = text.substr(0, second) + ":" + text.substr(second + 3);
        }
        kept.push_back(std::move(text));
    }
    summary.Lines.assign(kept.rbegin(), kept.rend());
    return summary;
}

TSBEMRunResult RunSBEMEngine(const std::string &engine, const std::string &inputFile,
                             double timeoutSeconds, const TSBEMRunCallbacks &callbacks) {
    TSBEMRunResult result;
    const auto log = [&](const std::string &line) {
        if (callbacks.Log)
            callbacks.Log(line);
    };
    DeleteOldOutputs(inputFile);
    if (!IsFile(engine)) {
        result.Error = "SBEM program file not found at " + engine;
        log(result.Error);
        return result;
    }
    if (!IsFile(inputFile)) {
        result.Error = "SBEM calculation file not found at " + inputFile;
        log(result.Error);
        return result;
    }
    // The engine starts in its own folder: a path relative to ours would not reach it there.
    std::error_code ec;
    std::string input = fs::absolute(inputFile, ec).string();
    if (ec)
        input = inputFile;
    TExecProcess runner("", engine, {input, "test"});
    runner.WaitMilliseconds = 100;
    runner.OnError = [&](TExecProcess &, const std::string &text) { log(text); };
    runner.OnLog = [&](TExecProcess &, const std::string &text) { log(text); };
    runner.OnOutput = [&](TExecProcess &, const std::string &piece) {
        log(piece);
        if (callbacks.Output)
            callbacks.Output(piece);
    };
    runner.OnAbort = [&](TExecProcess &) {
        result.Aborted = callbacks.Abort && callbacks.Abort();
        return result.Aborted;
    };
    runner.Execute(timeoutSeconds);
    result.Error = runner.LastErrorText;
    result.ExitStatus = runner.ExitStatus;
    result.ExitSignal = runner.ExitSignal;
    result.Done = IsFile(SimFileName(inputFile));
    return result;
}

} // namespace calv
