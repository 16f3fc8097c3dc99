#include "text/check.h"

#include <string>

#include "io/text_stream.h"

namespace bftext {

bool overflows(const Pair& pair) {
  return pair.count != 0 && pair.count - static_cast<std::int64_t>(pair.text.size()) <= 0;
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

Status check_block(Env& env, const Block& block, std::ostream& out, CheckReport* report) {
  TextStream formated_text(env, block.pair_file, OpenMode::kReadWriteExisting);
  TextStream num_text(env, block.count_file, OpenMode::kReadWriteExisting);
  if (!formated_text.is_open()) return formated_text.status();
  if (!num_text.is_open()) return num_text.status();
  *report = check_stream(formated_text, num_text);
  Status status = formated_text.close();
  Status count_status = num_text.close();
  if (!status.ok()) return status;
  if (!count_status.ok()) return count_status;

  const std::string pair_file = block.pair_file;
  for (const Pair& pair : report->bad_counts) {
    out << block.count_file << ":" << pair.count_line << ": a slot of " << pair.count
        << " cannot be: no block is longer than " << kMaxSlotLength << " bytes\n";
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
