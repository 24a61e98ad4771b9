// The PDF of a report is painted by Qt's page layout. Loading Qt's libraries costs a process more
// than reading and calculating a project, so calvane-cli links none of them and hands a PDF
// request to its sibling program, the same source built with the page layout.
#pragma once

#include <string>

namespace calv::cli {

// The version both programs print; the sibling paints only for a calvane-cli of its own.
std::string ToolVersion();

// Why the PDF program did not take over: where it was looked for and the system's reason.
struct TPdfProgramFailure {
    std::string Path;
    std::string Reason;
};

// Replaces this process by `calvane-cli-pdf` from this program's own folder, with the same
// arguments and this program's version in the environment. Returns only when that program is
// missing or cannot be started (a build without the window libraries); the caller then reports
// that PDF output needs it.
TPdfProgramFailure HandOverToPdfProgram(char *argv[]);

// In calvane-cli-pdf, before anything else: the message refusing a hand-over from a calvane-cli
// of another version (both named), empty when it may go on.
std::string HandOverRefusal();

} // namespace calv::cli
