// The PDF of a report is painted by Qt's page layout. Loading Qt's libraries costs a process more
// than reading and calculating a project, so calvane-cli links none of them and hands a PDF
// request to its sibling program, the same source built with the page layout.
#pragma once

namespace calv::cli {

// Replaces this process by `calvane-cli-pdf` from this program's own folder, with the same
// arguments. Returns only when that program is missing or cannot be started (a build without
// the window libraries); the caller then reports that PDF output is not available.
void HandOverToPdfProgram(char *argv[]);

} // namespace calv::cli
