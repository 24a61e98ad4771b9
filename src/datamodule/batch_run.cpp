/*
 * Parses a list of "NORM;PROJECT" lines and runs them one after another through the data module.
 * ReadBatchList settles the encoding and hands the text to ParseBatchList, whose lines
 * RunBatchList passes to RunProject. The two share state through dm.BatchOutput: RunProject clears
 * Written before the report driver runs and reads it back as proof of a result, while RunBatchList
 * fills Reserved with the files a result may not replace. An empty failure text means success
 * throughout. RunBatchList puts Reserved and ClashFormat back to what the caller had once the
 * lines are through.
 */
#include "datamodule/batch_run.h"

#include "core/kinds.h"
#include "core/toolbox/codepage.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"
#include "datamodule/datamodule.h"
#include "datamodule/paths.h"
#include "datamodule/zone_calculation.h"

#include <exception>
#include <filesystem>

namespace calv {

namespace fs = std::filesystem;

std::string BatchResultPath(const TdmCalvane &dm, const std::string &normKey) {
    const TBatchOutput &out = dm.BatchOutput;
    // A target that is a single file wins over project and norm, so every line of a run then gets
    // the same path.
    if (!out.Target.empty() && !out.TargetIsFolder)
        return out.Target;
    const std::string folder =
        out.Target.empty() ? InFolder(InFolder(dm.UserFolder(), "bld"), "calc") : out.Target;
    // Only the last extension is dropped by stem(): a project "house.v2.abc" under the key "K"
    // gives "house.v2.K.xml".
    return InFolder(folder, fs::path(dm.ProjectPath()).stem().string() + "." + normKey + ".xml");
}

namespace {

// %1 and %2 of format replaced, each once.
std::string Formatted(std::string format, const std::string &first, const std::string &second) {
    std::string text;
    // One pass over the format, so inserted text is not scanned again: a path that itself contains
    // "%2" stays as it is. A "%" before any other character, or at the end, is copied.
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() &&
            (format[i + 1] == '1' || format[i + 1] == '2')) {
            text += format[i + 1] == '1' ? first : second;
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

// The length of the control character at text[i] (C0, DEL, or C1 as UTF-8 writes it), 0 when
// there is none; its code in code.
std::size_t ControlAt(const std::string &text, std::size_t i, unsigned &code) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
        code = byte;
        return 1;
    }
    // UTF-8 writes U+0080 to U+009F as C2 followed by the code itself, so C2 85 gives code 0x85
    // and length 2. C2 A0 and above are printable characters and fall through to 0.
    if (byte == 0xC2 && i + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (next >= 0x80 && next <= 0x9F) {
            code = next;
            return 2;
        }
    }
    return 0;
}

// The text with each control character written "\xHH"; shown tells whether there was one.
std::string ControlsShown(const std::string &text, bool &shown) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    shown = false;
    for (std::size_t i = 0; i < text.size();) {
        unsigned code = 0;
        if (const std::size_t length = ControlAt(text, i, code)) {
            out += "\\x";
            // High then low four bits, always two digits: a tab becomes "\x09". Codes stay below
            // 0xA0, so the index fits Hex.
            out += Hex[code >> 4];
            out += Hex[code & 0xF];
            shown = true;
            // Skips both bytes of a C1 character; otherwise its second byte would be copied into
            // the output.
            i += length;
        } else {
            out += text[i++];
        }
    }
    return out;
}

} // namespace

std::string TBatchOutput::ClashOf(const std::string &path, const std::string &project) const {
    // The first matching entry gives the message. An input has an empty Project and so blocks
    // every project; a result blocks only projects other than the one it belongs to.
    for (const TReserved &r : Reserved)
        if (IsSameExistingFile(path, r.File) &&
            (r.Project.empty() || !IsSameExistingFile(project, r.Project)))
            return Formatted(ClashFormat, path, r.Holds);
    return {};
}

std::vector<TBatchLine> ParseBatchList(std::string_view text, const std::string &listFolder) {
    const std::string bld = InFolder(listFolder, "bld");
    std::vector<TBatchLine> lines;
    int number = 0;
    for (const std::string &read : SplitLines(std::string(text))) {
        TBatchLine l;
        // Counts every line SplitLines returns, so the numbers in messages match the list.
        l.Number = ++number;
        const std::string line = ControlsShown(read, l.Unreadable);
        const std::size_t semicolon = line.find(';');
        // Without a semicolon the position is npos and substr takes the whole line as the norm
        // field. Only the first semicolon separates, so a project path may contain others.
        const std::string normField = line.substr(0, semicolon);
        const std::string project =
            semicolon == std::string::npos ? std::string() : line.substr(semicolon + 1);
        std::int32_t norm = 0;
        // Text that is not an integer leaves Norm at BatchNormDefault. An integer is kept when it
        // is in the table or is -1; 99, or a literal -2, becomes BatchNormInvalid.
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
    // Empty for a bare file name, in which case the projects are taken relative to the current
    // folder.
    const std::string folder = fs::path(fileName).parent_path().string();
    std::string text = ReadTextFile(fileName);
    // A list written on this system is UTF-8 without a byte-order mark; read as Windows-1252 its
    // accented paths would name no file. Bytes that are not UTF-8 stay Windows-1252.
    std::string bytes;
    // Converting back to Windows-1252 recovers the file's bytes: an "é" saved as C3 A9 was read as
    // two characters and comes back as C3 A9, which is valid UTF-8. A single E9 from a
    // Windows-1252 list normally fails the check, and the first reading stands.
    if (TryUtf8ToCp1252(text, bytes) && IsValidUtf8(bytes))
        text = bytes;
    return ParseBatchList(text, folder);
}

std::string BatchNormText(int norm) {
    if (norm == BatchNormDefault)
        return "project default";
    // Guards the array access below; the default norm has to be tested first because -1 lies
    // outside the table too.
    if (!NormInTable(norm))
        return "invalid norm";
    return std::string(NormTable[static_cast<std::size_t>(norm)].Key);
}

std::string BatchNormName(TdmCalvane &dm, int norm) {
    if (norm == BatchNormDefault)
        return dm.Translate("BatchProjectNorm", "norme du projet");
    if (!NormInTable(norm))
        return dm.Translate("BatchInvalidNorm", "norme invalide");
    const TNormText &row = NormTable[static_cast<std::size_t>(norm)];
    const std::string key(row.Key);
    return dm.Translate("NormName" + key, std::string(row.NormName)) + " " +
           dm.Translate("NormPerf" + key, std::string(row.PerfName));
}

namespace {

std::string Said(TdmCalvane &dm, const char *key, const char *french, const char *english) {
    return dm.CommandMessage(key, french, english);
}

// The standard as the log names it: its key for scripts, its name for a person.
std::string NormInLog(TdmCalvane &dm, int norm) {
    return dm.CommandMessagesTranslated ? BatchNormName(dm, norm) : BatchNormText(norm);
}

// One line: open, set the standard, run the driver, close; the failure text, empty when done.
std::string RunProject(TdmCalvane &dm, const TBatchLine &line, IBatchObserver &observer) {
    observer.Log(Said(dm, "BatchLoading", "chargement de", "loading") + " " + line.Project);
    if (line.Unreadable || line.Norm == BatchNormInvalid) {
        // Logged as every failing line is, so that the log reads line by line.
        const std::string failure =
            line.Unreadable ? Said(dm, "BatchUnreadableLine",
                                   "ligne illisible : elle contient un caractère de contrôle",
                                   "unreadable line: it holds a control character")
                            : Said(dm, "BatchInvalidNorm", "norme invalide", "invalid norm");
        observer.Log(failure);
        observer.Log(std::string(49, '-'));
        observer.Log("");
        return failure;
    }
    // Starts non-empty so that the line counts as done only when PreviewReport has emptied it.
    std::string failure = "unknown error";
    try {
        // The line's standard, when it names one, is that of a context the line runs in; it is
        // closed before its project.
        std::unique_ptr<TCalcPass> context;
        // No open project may remain before the next one is opened; false is the unasked, unsaved
        // close.
        dm.CloseProject(false);
        if (!dm.OpenProject(line.Project, 0))
            throw Error(
                "\"" + line.Project + "\" " +
                Said(dm, "BatchNotOpened", "n'a pas pu être ouvert", "could not be opened"));
        if (line.Norm == BatchNormDefault) {
            observer.Log(Said(dm, "BatchKeepNorm", "norme du projet gardée", "keep default norm"));
        } else {
            observer.Log(Said(dm, "BatchChangeNorm", "norme changée en", "change norm to") + " " +
                         NormInLog(dm, line.Norm));
            context = OpenNormContext(dm, line.Norm);
        }
        observer.Log(Said(dm, "BatchCalculating", "calcul de", "calculating") + " " + line.Project);
        // A UK line runs the external engine: its ".sim" is the line's result file.
        dm.BatchOutput.Written.clear();
        // A run that reports no failure but leaves Written empty is still turned into a failure,
        // so RunBatchList never records a done line without a result file.
        dm.PreviewReport(true, failure);
        if (failure.empty() && dm.BatchOutput.Written.empty())
            failure = Said(dm, "BatchNoResultFile", "aucun fichier de résultat n'a été écrit",
                           "no result file was written");
        if (failure.empty()) {
            observer.Log(Said(dm, "BatchDone", "terminé", "done"));
            observer.Log(Said(dm, "BatchCompareIn", "Comparez maintenant les résultats dans",
                              "Now, please compare results in"));
            observer.Log(fs::path(dm.BatchOutput.Written).parent_path().string());
        } else {
            observer.Log(failure);
        }
        // Ends the norm context while its project is still open. When an exception leaves the
        // block, the context is destroyed by unwinding, before the handler closes the project.
        context.reset();
        dm.CloseProject(false);
    } catch (const std::exception &e) {
        failure = Said(dm, "BatchException", "ERREUR : ", "EXCEPTION : ") + e.what();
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
    std::vector<TBatchOutput::TReserved> &reserved = dm.BatchOutput.Reserved;
    // A copy of the caller's entries, taken before the run adds its own and restored after the
    // loop.
    const auto given = reserved;
    const std::string givenFormat = dm.BatchOutput.ClashFormat;
    // The placeholders are left in place here; ClashOf fills them for each clash.
    dm.BatchOutput.ClashFormat =
        Said(dm, "BatchWouldReplace", "le fichier de résultat « %1 » remplacerait %2",
             "the result file \"%1\" would replace %2");
    for (const TBatchLine &line : lines)
        if (!line.Unreadable)
            reserved.push_back(
                {line.Project,
                 {},
                 Formatted(Said(dm, "BatchTheInput", "l'entrée « %1 »", "the input \"%1\""),
                           line.Project, {})});
    for (const TBatchLine &line : lines) {
        observer.LineStarted(line);
        TBatchResult r;
        r.Failure = RunProject(dm, line, observer);
        r.Done = r.Failure.empty();
        if (r.Done) {
            r.ResultFile = dm.BatchOutput.Written;
            // Two projects named "house" in different folders get the same result name under one
            // norm; with this entry ClashOf reports the second one. Listing the same project twice
            // is no clash, as the entry names its project.
            reserved.push_back(
                {r.ResultFile, line.Project,
                 Formatted(Said(dm, "BatchTheResultOfLine", "le résultat de la ligne %1 (« %2 »)",
                                "the result of line %1 (\"%2\")"),
                           std::to_string(line.Number), line.Project)});
        }
        observer.LineFinished(line, r);
        results.push_back(std::move(r));
        // The size test comes first, so no stop is asked for after the last line and a complete
        // run is logged as finished. An empty list also counts as finished.
        if (results.size() < lines.size() && observer.StopRequested())
            break;
    }
    reserved = given;
    dm.BatchOutput.ClashFormat = givenFormat;
    if (results.size() < lines.size())
        observer.Log(Formatted(Said(dm, "BatchStoppedAfter", "arrêté après la ligne %1 sur %2",
                                    "stopped after line %1 of %2"),
                               std::to_string(results.size()), std::to_string(lines.size())));
    else
        observer.Log(Said(dm, "BatchFinished", "calcul par lots terminé", "batch finished !!!!"));
    return results;
}

} // namespace calv
