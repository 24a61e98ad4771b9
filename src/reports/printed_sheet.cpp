/*
 * Joins a caption and a zero-padded date and time, so 5 March prints as 05.03.
 */
#include "reports/printed_sheet.h"

#include <cstdio>

namespace calv {

std::string PrintedAtLine(const std::string &caption, const TDateTime &at) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", at.day, at.month, at.year, at.hour,
                  at.minute);
    return caption + " " + text;
}

} // namespace calv
