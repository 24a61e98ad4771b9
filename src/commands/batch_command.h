#pragma once
// "calvane-cli batch LIST [--out PATH]": the projects of a batch list calculated one after the
// other, one result file each.
#include "datamodule/batch_run.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace calv {

class TdmCalvane;

// The lines run under the report options every start of the program has, with the report steps
// installed in dm (the report library's when none), the result files going to output; the
// module's report steps and output are put back after.
// The command and the batch window share it, so that both write the same files.
std::vector<TBatchResult> RunBatchWithReports(TdmCalvane &dm, const std::vector<TBatchLine> &lines,
                                              const TBatchOutput &output, IBatchObserver &observer);

// Runs the list as RunBatchWithReports does and prints one tab-separated line per list line:
// its number, the project, the norm key or "project default", then "done" and the result
// file, or the failure. out: a file for a list of one line, else an existing folder that takes
// the files (an existing folder also for one line); none: the user folder's bld/calc.
// 0 when every line is done, 1 when one failed, 2 for an unreadable list or an unusable out.
int RunBatchCommand(TdmCalvane &dm, const std::string &listFile,
                    const std::optional<std::string> &outPath, std::ostream &out,
                    std::ostream &err);

} // namespace calv
