#include "text/check_report.h"

#include <algorithm>

#include "text/check_messages.h"

namespace bftext {

long CheckReport::errors() const {
  return unlisted_errors +
         static_cast<long>(
             std::count_if(findings.begin(), findings.end(), [](const Finding& finding) {
               return finding.severity == Severity::kError;
             }));
}

long CheckReport::warnings() const {
  // errors() already includes the unlisted ones, which are not in the list, so they are added
  // back. With 1000 listed, 990 of them errors, plus 5 errors and 3 warnings unlisted: 3 + 1000 -
  // 995 + 5 = 13.
  return unlisted_warnings + static_cast<long>(findings.size()) - errors() +
         unlisted_errors;
}

std::string check_summary(const Block& block, const CheckReport& report) {
  std::string summary = std::string(block.pair_file) + ": ";
  if (report.texts == 0) {
    summary += "no texts";
  } else if (!report.lengths_checked) {
    summary += plural(report.texts, "text", "texts") +
               ", not measured against slots that no longer line up with them";
  } else if (report.overflow_count == 0 && report.utf8_overflows > 0) {
    summary += std::to_string(report.utf8_overflows) + " of " +
               plural(report.texts, "text", "texts") +
               " too long only in the bytes of UTF-8 (saved in the code page, they fit)";
  } else if (report.overflow_count == 0) {
    summary +=
        "all " + plural(report.texts, "text fits its slot", "texts fit their slots");
  } else {
    summary += std::to_string(report.overflow_count) + " of " +
               std::to_string(report.texts) + (report.texts == 1 ? " text" : " texts") +
               (report.overflow_count == 1 ? " does" : " do") +
               " not fit (each needs room for one zero byte)";
  }
  long errors = report.errors(), warnings = report.warnings();
  if (errors > 0 || warnings > 0) {
    summary += "; ";
    if (errors > 0) summary += plural(errors, "error", "errors");
    if (errors > 0 && warnings > 0) summary += " and ";
    if (warnings > 0) summary += plural(warnings, "warning", "warnings");
    if (report.unlisted_errors + report.unlisted_warnings > 0) {
      summary += " (the first " + std::to_string(kMaxListedFindings) + " listed)";
    }
  }
  return summary;
}

std::string check_listing(const Block& block, const CheckReport& report) {
  std::string listing;
  for (const Finding& finding : report.findings) listing += describe(finding) + "\n";
  return listing + check_summary(block, report) + "\n";
}

}  // namespace bftext
