#include "datamodule/batch_run.h"

#include "core/kinds.h"
#include "core/toolbox/codepage.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"
#include "datamodule/datamodule.h"
#include "datamodule/paths.h"

#include <exception>
#include <filesystem>

namespace calv {

namespace fs = std::filesystem;

std::string BatchResultPath(const TdmCalvane &dm, const std::string &normKey) {
    const TBatchOutput &out = dm.BatchOutput;
    if (!out.Target.empty() && !out.TargetIsFolder)
        return out.Target;
    const std::string folder =
        out.Target.empty() ? InFolder(InFolder(dm.UserFolder(), "bld"), "calc") : out.Target;
    return InFolder(folder, fs::path(dm.ProjectPath()).stem().string() + "." + normKey + ".xml");
}

std::vector<TBatchLine> ParseBatchList(std::string_view text, const std::string &listFolder) {
    const std::string bld = InFolder(listFolder, "bld");
    std::vector<TBatchLine> lines;
    int number = 0;
    for (const std::string &line : SplitLines(std::string(text))) {
        TBatchLine l;
        l.Number = ++number;
        const std::size_t semicolon = line.find(';');
        const std::string normField = line.substr(0, semicolon);
        const std::string project =
            semicolon == std::string::npos ? std::string() : line.substr(semicolon + 1);
        std::int32_t norm = 0;
        if (TryTextToInt(normField, norm))
            l.Norm = NormInTable(norm) || norm == BatchNormDefault ? norm : BatchNormInvalid;
        // A line without ";" names no file: the folder "bld" itself, which cannot be opened.
        l.Project = project.empty()                   ? bld
                    : fs::path(project).is_absolute() ? project
                                                      : InFolder(bld, project);
        lines.push_back(std::move(l));
    }
    return lines;
}

std::vector<TBatchLine> ReadBatchList(const std::string &fileName) {
    const std::string folder = fs::path(fileName).parent_path().string();
    std::string text = ReadTextFile(fileName);
    // A list written on this system is UTF-8 without a byte-order mark; read as Windows-1252 its
    // accented paths would name no file. Bytes that are not UTF-8 stay Windows-1252.
    std::string bytes;
    if (TryUtf8ToCp1252(text, bytes) && IsValidUtf8(bytes))
        text = bytes;
    return ParseBatchList(text, folder);
}

std::string BatchNormText(int norm) {
    if (norm == BatchNormDefault)
        return "project default";
    if (!NormInTable(norm))
        return "invalid norm";
    return std::string(NormTable[static_cast<std::size_t>(norm)].Key);
}

namespace {

// One line: open, set the standard, run the driver, close; the failure text, empty when done.
std::string RunProject(TdmCalvane &dm, const TBatchLine &line, IBatchObserver &observer) {
    observer.Log("loading " + line.Project);
    if (line.Norm == BatchNormInvalid) {
        // Logged as every failing line is, so that the log reads line by line.
        observer.Log("invalid norm");
        observer.Log(std::string(49, '-'));
        observer.Log("");
        return "invalid norm";
    }
    std::string failure = "unknown error";
    try {
        dm.CloseProject(false);
        if (!dm.OpenProject(line.Project, 0))
            throw Error("\"" + line.Project + "\" could not be opened");
        if (line.Norm == BatchNormDefault) {
            observer.Log("keep default norm");
        } else {
            observer.Log("change norm to " + BatchNormText(line.Norm));
            dm.SetNorm(line.Norm);
        }
        observer.Log("calculating " + line.Project);
        // A UK line runs the external engine: its ".sim" is the line's result file.
        dm.BatchOutput.Written.clear();
        dm.PreviewReport(true, failure);
        if (failure.empty() && dm.BatchOutput.Written.empty())
            failure = "no result file was written";
        if (failure.empty()) {
            observer.Log("done");
            observer.Log("Now, please compare results in");
            observer.Log(fs::path(dm.BatchOutput.Written).parent_path().string());
        } else {
            observer.Log(failure);
        }
        dm.CloseProject(false);
    } catch (const std::exception &e) {
        failure = std::string("EXCEPTION : ") + e.what();
        observer.Log(failure);
        try {
            dm.CloseProject(false);
        } catch (const std::exception &) {
            // Nothing is left to save: the next line opens its own project regardless.
        }
    }
    observer.Log(std::string(49, '-'));
    observer.Log("");
    return failure;
}

} // namespace

std::vector<TBatchResult> RunBatchList(TdmCalvane &dm, const std::vector<TBatchLine> &lines,
                                       IBatchObserver &observer) {
    std::vector<TBatchResult> results;
    dm.CloseProject(false);
    for (const TBatchLine &line : lines) {
        observer.LineStarted(line);
        TBatchResult r;
        r.Failure = RunProject(dm, line, observer);
        r.Done = r.Failure.empty();
        if (r.Done)
            r.ResultFile = dm.BatchOutput.Written;
        observer.LineFinished(line, r);
        results.push_back(std::move(r));
        if (observer.StopRequested())
            break;
    }
    observer.Log("batch finished !!!!");
    return results;
}

} // namespace calv
