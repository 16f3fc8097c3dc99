#include "text/check.h"

#include <sstream>
#include <string>

namespace bftext {

bool overflows(const Pair& pair) {
  // Compared, not subtracted: a count may be as low as -(2^63 - 1).
  return pair.count != 0 && pair.count <= static_cast<std::int64_t>(pair.text.size());
}

CheckReport check_stream(std::istream& formated_text, std::istream& num_text) {
  CheckReport report;
  PairReader reader(formated_text, num_text);
  Pair pair;
  while (reader.next(&pair)) {
    if (pair.count == 0) continue;
    ++report.texts;
    if (pair.count > kMaxSlotLength) report.bad_counts.push_back(pair);
    if (overflows(pair)) report.overflows.push_back(pair);
  }
  return report;
}

std::string impossible_count_message(const Block& block, const Pair& pair) {
  return std::string(block.count_file) + ":" + std::to_string(pair.count_line) +
         ": a slot of " + std::to_string(pair.count) +
         " cannot be: no block is longer than " + std::to_string(kMaxSlotLength) +
         " bytes";
}

Status check_block(Env& env, const Block& block, std::ostream& out, CheckReport* report) {
  std::string pair_chars, count_chars;
  Status status = read_pair_files(env, block, &pair_chars, &count_chars);
  if (!status.ok()) return status;
  std::istringstream formated_text(pair_chars), num_text(count_chars);
  *report = check_stream(formated_text, num_text);

  const std::string pair_file = block.pair_file;
  for (const Pair& pair : report->bad_counts) {
    out << impossible_count_message(block, pair) << "\n";
  }
  for (const Pair& pair : report->overflows) {
    out << pair_file << ":" << pair.text_line << ": " << pair.text.size()
        << " characters in a slot of " << pair.count << "\n";
  }
  if (report->overflows.empty()) {
    out << pair_file << ": all " << report->texts << " texts fit their slots";
  } else {
    out << pair_file << ": " << report->overflows.size() << " of " << report->texts
        << " texts do not fit their slots (each needs room for one zero byte)";
  }
  if (!report->bad_counts.empty()) {
    out << "; " << block.count_file << " holds " << report->bad_counts.size()
        << " impossible slot length" << (report->bad_counts.size() == 1 ? "" : "s");
  }
  out << "\n";
  return Status();
}

}  // namespace bftext
