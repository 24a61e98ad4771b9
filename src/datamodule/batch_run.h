#pragma once
// The batch calculation: a list of projects, each opened without windows, calculated under the
// standard its line names (or its own) by the report driver in batch mode and closed unsaved,
// each leaving one result file. Used by calvane-cli and the batch window.
#include <string>
#include <string_view>
#include <vector>

namespace calv {

class TdmCalvane;

// Where the batch step writes its result file, and the file it wrote.
struct TBatchOutput {
    // Empty: the user folder's bld/calc; with TargetIsFolder, that folder; else that file.
    std::string Target;
    bool TargetIsFolder = false;
    // Set by the report module once the file is in place.
    std::string Written;
    // Files a result may not replace: the run's inputs, and the results its earlier lines
    // wrote (two projects of one name under one standard would share a file, each line saying
    // "done" for the last one's result). The same project may write its own result again.
    struct TReserved {
        std::string File;
        std::string Project; // whose result it is; empty for an input
        std::string Holds;   // what the message calls it
    };
    std::vector<TReserved> Reserved;
    // The refusal's wording: %1 the result file, %2 what it would replace (TReserved::Holds).
    std::string ClashFormat = "the result file \"%1\" would replace %2";
    // The message when the result of project at path would replace a reserved file; empty when
    // it may be written.
    std::string ClashOf(const std::string &path, const std::string &project) const;
};

// The file the result of the open project under the norm key goes to:
// "<stem>.<key>.xml" in the target folder, or the target file itself.
std::string BatchResultPath(const TdmCalvane &dm, const std::string &normKey);

// The norm field read as a standard: the project's own one, or a standard outside the table.
inline constexpr int BatchNormDefault = -1;
inline constexpr int BatchNormInvalid = -2;

// One line of the list: "NORM;PROJECT".
struct TBatchLine {
    int Number = 0; // 1-based line number in the list
    int Norm = BatchNormDefault;
    std::string Project; // absolute, or relative to the current folder when the list's was
    // The line's text holds a NUL or another control character: whatever file the bytes before
    // it name, the line is not what its author wrote and fails unread. Project then shows each
    // such character as "\xHH".
    bool Unreadable = false;
};

// The lines of a list text, in order, none skipped. The norm field is the text before the first
// ";" (the whole line without one): an integer 0..6 is that standard; empty, not an integer or
// -1 keeps the project's own; any other integer is invalid. A project that is not an absolute
// path is taken relative to the folder "bld" in listFolder. A line holding a control character
// (C0, DEL or C1) is Unreadable.
std::vector<TBatchLine> ParseBatchList(std::string_view text, const std::string &listFolder);
// Reads the list file (its folder gives "bld"), as UTF-8 when its bytes are, else as
// Windows-1252; throws Error when it cannot be read.
std::vector<TBatchLine> ReadBatchList(const std::string &fileName);

// The norm column of a line: the standard's key, or "project default".
std::string BatchNormText(int norm);
// The same for a person, in the translator's language: the standard's name and performance,
// the project's own standard, or an invalid one.
std::string BatchNormName(TdmCalvane &dm, int norm);

struct TBatchResult {
    bool Done = false;
    std::string Failure;    // empty when done
    std::string ResultFile; // the file written, when done
};

// What a batch run tells its window or command; every call may be left out.
class IBatchObserver {
public:
    virtual ~IBatchObserver() = default;
    // One line of the running log, in the data module's command language
    // (TdmCalvane::CommandMessage).
    virtual void Log(const std::string &) {}
    virtual void LineStarted(const TBatchLine &) {}
    virtual void LineFinished(const TBatchLine &, const TBatchResult &) {}
    // Asked after each line; true ends the run there.
    virtual bool StopRequested() { return false; }
};

// Runs the lines in order; a failing line never stops the run, a stop asked after a line ends
// it there ("stopped after line k of n" closes the log instead of "batch finished !!!!"). The
// open project is closed unasked first, and every project after its line; no project is saved.
// The result files go where dm.BatchOutput says.
std::vector<TBatchResult> RunBatchList(TdmCalvane &dm, const std::vector<TBatchLine> &lines,
                                       IBatchObserver &observer);

} // namespace calv
