#include "editor/editor_handlers.h"

#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "cycle/apply.h"
#include "cycle/status_report.h"
#include "io/crc32.h"
#include "io/input_file.h"
#include "io/input_limits.h"
#include "io/replacing_file.h"
#include "text/check.h"
#include "text/code_page.h"
#include "transfer/folder_run.h"
#include "transfer/undo.h"
#include "translation_files/pair_text.h"
#include "translation_files/slot_list.h"

namespace bftext {
namespace {

using nlohmann::json;

// The dump never throws: a message that quotes bytes of a file that are not
// UTF-8 gets replacement characters.
std::string dumped(const json& value) {
  // The first three arguments are the library's defaults (one line, non-ASCII left as UTF-8); only
  // the error handler departs from them.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

EditorReply reply(int status, const json& body) { return {status, dumped(body)}; }

EditorReply failure(int status, const std::string& message) {
  return reply(status, json{{"error", message}});
}

const CodePage& code_page_of(int number) {
  // Zero, or a number without a table, falls back to the default page. That one is dereferenced
  // unchecked, so find_code_page must know kDefaultCodePage.
  const CodePage* found = find_code_page(number != 0 ? number : kDefaultCodePage);
  return found != nullptr ? *found : *find_code_page(kDefaultCodePage);
}

// `finding` for the page: its file, line, slot (the text's number, 0 when it is
// about no one text), severity and message.
json finding_json(const Finding& finding) {
  return {{"file", finding.file},
          {"line", finding.line},
          {"slot", finding.slot},
          {"severity", finding.severity == Severity::kError ? "error" : "warning"},
          {"message", finding.message}};
}

// The findings of `report` at the lines of each slot's texts, by slot number
// (errors and warnings apart), and those about no one slot.
void place_findings(const Block& block, const SlotList& list, const CheckReport& report,
                    json* errors, json* warnings, json* others) {
  std::map<long, long> slot_at_line;
  for (const Slot& slot : list.slots) {
    slot_at_line[slot.original_line_number()] = slot.number;
    slot_at_line[slot.original_line_number() + 1] = slot.number;
  }
  *errors = json::object();
  *warnings = json::object();
  *others = json::array();
  for (const Finding& finding : report.findings) {
    auto at = slot_at_line.find(finding.line);
    if (finding.file == block.pair_file && at != slot_at_line.end()) {
      json* by_slot = finding.severity == Severity::kWarning ? warnings : errors;
      (*by_slot)[std::to_string(at->second)].push_back(finding.message);
    } else {
      others->push_back(describe(finding));
    }
  }
  if (report.unlisted_errors + report.unlisted_warnings > 0) {
    others->push_back(std::to_string(report.unlisted_errors + report.unlisted_warnings) +
                      " more findings not listed");
  }
}

// The findings of check on the block's files, `pair_bytes` the pair file's
// and `list` read from it, into `*body`.
void add_findings(Env& env, const Block& block, const std::string& pair_bytes,
                  const SlotList& list, int code_page, json* body) {
  const CheckReport report = check_with_image(
      env, block, text_mode_characters(pair_bytes), list.count_chars, code_page);
  place_findings(block, list, report, &(*body)["problems"], &(*body)["warnings"],
                 &(*body)["file_problems"]);
  json findings = json::array();
  for (const Finding& finding : report.findings)
    findings.push_back(finding_json(finding));
  (*body)["findings"] = std::move(findings);
  (*body)["summary"] = check_summary(block, report);
}

// The page sends objects two deep; a body nested deeper is refused before
// any value is built, so that millions of '[' cost one scan.
constexpr std::size_t kMaxJsonDepth = 8;

class DepthCheck : public json::json_sax_t {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(json::number_integer_t) override { return true; }
  bool number_unsigned(json::number_unsigned_t) override { return true; }
  bool number_float(json::number_float_t, const json::string_t&) override { return true; }
  bool string(json::string_t&) override { return true; }
  bool binary(json::binary_t&) override { return true; }
  bool start_object(std::size_t) override { return ++depth_ <= kMaxJsonDepth; }
  bool key(json::string_t&) override { return true; }
  bool end_object() override { return --depth_, true; }
  bool start_array(std::size_t) override { return ++depth_ <= kMaxJsonDepth; }
  bool end_array() override { return --depth_, true; }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  std::size_t depth_ = 0;
};

// `body` parsed, or a discarded value when it is not JSON or nests too deep.
json parsed_body(const std::string& body) {
  DepthCheck check;
  if (!json::sax_parse(body, &check)) return json(json::value_t::discarded);
  return json::parse(body, nullptr, false);
}

// A translation of the page as it goes into the pair file, or a message.
Status to_pair_text(const std::string& key, const json& value, const CodePage& code_page,
                    std::string* pair_text) {
  if (!value.is_string()) {
    return Status::error("the translation of text " + key + " is not a string");
  }
  const std::string& text = value.get_ref<const std::string&>();
  if (text.find('\r') != std::string::npos) {
    return Status::error("text " + key + ": a carriage return cannot go into the pair " +
                         "file; a line break is '\\n'");
  }
  RefusedCharacter refused;
  if (!po_to_pair_text(text, code_page, pair_text, &refused)) {
    return Status::error("text " + key + ": " + refused.message);
  }
  return Status();
}

// Reads the changes of a save's body into `*changes` (slot number to the
// pair-file text), the translations the page began from into `*bases`, and
// its version into `*version`; a message when the body is not what the page
// sends or a text cannot go into the pair file.
Status read_changes(const std::string& body, const SlotList& list,
                    const CodePage& code_page, std::string* version,
                    std::map<long, std::string>* changes,
                    std::map<long, std::string>* bases) {
  json parsed = parsed_body(body);
  if (parsed.is_discarded() || !parsed.is_object()) {
    return Status::error("the request is not a JSON object");
  }
  if (!parsed.contains("version") || !parsed["version"].is_string()) {
    return Status::error("the request names no version of the pair file");
  }
  *version = parsed["version"].get<std::string>();
  if (!parsed.contains("changes") || !parsed["changes"].is_object()) {
    return Status::error("the request holds no changes");
  }
  for (const auto& change : parsed["changes"].items()) {
    const std::string& key = change.key();
    long number = 0;
    bool digits = !key.empty() && key.size() < 10;
    for (char c : key) {
      if (c < '0' || c > '9') digits = false;
    }
    if (digits) number = std::stol(key);
    if (!digits || number < 1 || number > static_cast<long>(list.slots.size())) {
      return Status::error("there is no text " + json(key).dump() +
                           "; the texts are 1 to " + std::to_string(list.slots.size()));
    }
    Status status = to_pair_text(key, change.value(), code_page, &(*changes)[number]);
    if (!status.ok()) return status;
    if (parsed.contains("bases") && parsed["bases"].is_object() &&
        parsed["bases"].contains(key)) {
      status = to_pair_text(key, parsed["bases"][key], code_page, &(*bases)[number]);
      if (!status.ok()) return status;
    }
  }
  return Status();
}

// The version of `bytes`, a pair file's bytes (pair_file_version()).
std::string version_of(const std::string& bytes) {
  char text[40];
  std::snprintf(text, sizeof text, "%zu-%08x", bytes.size(),
                static_cast<unsigned>(crc32(bytes)));
  return text;
}

}  // namespace

std::string pair_file_version(Env& env, const Block& block) {
  std::string bytes;
  if (!read_whole_file(env, block.pair_file, kMaxTextFileSize, &bytes).ok()) return "";
  return version_of(bytes);
}

EditorReply list_texts(Env& env, const Block& block, int code_page) {
  // The version of the bytes listed: should the file change since, a save
  // against this version is refused rather than overwriting the change.
  json body;
  SlotList list;
  Status status = read_slot_list(env, block, &list);
  if (!status.ok()) return failure(409, status.message());
  body["version"] = version_of(list.pair_file_bytes);
  const CodePage& page = code_page_of(code_page);
  body["block"] = block.number;
  body["pair_file"] = block.pair_file;
  body["code_page"] = page.number;
  body["code_page_name"] = code_page_name(page.number);
  json table = json::array();
  for (char16_t point : page.upper) table.push_back(static_cast<int>(point));
  body["table"] = table;
  json texts = json::array();
  for (const Slot& slot : list.slots) {
    texts.push_back({{"n", slot.number},
                     {"slot", slot.id()},
                     {"original", pair_text_to_po(slot.original, page)},
                     {"translation", pair_text_to_po(slot.replacement, page)},
                     {"limit", slot.length - 1}});
  }
  body["texts"] = std::move(texts);
  add_findings(env, block, list.pair_file_bytes, list, code_page, &body);
  return reply(200, body);
}

EditorReply save_texts(Env& env, const Block& block, int code_page,
                       const std::string& body) {
  std::unique_ptr<FileLock> lock;
  std::vector<std::string> notes;
  Status status = start_folder_run(env, DataFileUse::kNone, &lock, &notes);
  if (status.is_busy()) {
    return reply(409, json{{"error", status.message()}, {"busy", true}});
  }
  if (!status.ok()) return failure(409, status.message());
  // One read of the pair file gives the texts, their version and what check
  // looks at.
  SlotList list;
  status = read_slot_list(env, block, &list);
  if (!status.ok()) return failure(409, status.message());
  const std::string version_now = version_of(list.pair_file_bytes);
  std::string bytes_now = list.pair_file_bytes;
  std::string version;
  std::map<long, std::string> changes, bases;
  const CodePage& page = code_page_of(code_page);
  status = read_changes(body, list, page, &version, &changes, &bases);
  if (!status.ok()) return failure(400, status.message() + "; nothing was saved");
  bool changed = false;
  json saved_texts = json::array();
  json conflicts = json::object();
  for (const auto& change : changes) {
    Slot& slot = list.slots[static_cast<std::size_t>(change.first - 1)];
    // Since the page's version the file changed: a text is taken only when
    // its line on disk is still the one the page began from.
    auto base = bases.find(change.first);
    if (version != version_now && slot.replacement != change.second &&
        (base == bases.end() || base->second != slot.replacement)) {
      conflicts[std::to_string(change.first)] = pair_text_to_po(slot.replacement, page);
      continue;
    }
    changed = changed || slot.replacement != change.second;
    slot.replacement = change.second;
    saved_texts.push_back(change.first);
  }
  if (changed) {
    const std::string chars = pair_file_characters(list);
    if (pair_file_size(chars) > kMaxTextFileSize) {
      return failure(400, "the translations would make " + std::string(block.pair_file) +
                              " larger than bftext reads (" +
                              std::to_string(kMaxTextFileSize) +
                              " bytes); nothing was saved");
    }
    // Exact bytes, as a text-mode write gives them, so that the version and
    // the check below are of what was written.
    bytes_now = text_mode_bytes(chars);
    ReplacingFile file(env, block.pair_file, bytes_now);
    status = file.commit();
    if (!status.ok()) return failure(500, status.message());
  }
  json answer;
  answer["version"] = version_of(bytes_now);
  answer["version_before"] = version_now;
  answer["saved"] = saved_texts.size();
  answer["saved_texts"] = saved_texts;
  answer["conflicts"] = conflicts;
  answer["notes"] = notes;
  add_findings(env, block, bytes_now, list, code_page, &answer);
  return reply(200, answer);
}

EditorReply apply_texts(Env& env, const Block& block, int code_page,
                        const std::string& body) {
  json parsed = parsed_body(body);
  std::string version;
  if (parsed.is_object() && parsed.contains("version") && parsed["version"].is_string()) {
    version = parsed["version"].get<std::string>();
  }
  std::unique_ptr<FileLock> lock;
  std::vector<std::string> notes;
  Status status = start_folder_run(env, DataFileUse::kDepends, &lock, &notes);
  if (!status.ok()) return failure(409, status.message());
  // The version is that of the pair file as apply reads it, so that what is
  // applied is what the page showed.
  auto shown = [&](const Block& built, const std::string* pair_bytes) {
    if (version.empty() || built.number != block.number) return true;
    return pair_bytes != nullptr && version_of(*pair_bytes) == version;
  };
  ApplyReport report;
  status = apply_blocks(env, &report, code_page, shown);
  if (report.refused) {
    return reply(409, json{{"applied", false},
                           {"behind", true},
                           {"err", std::string(block.pair_file) +
                                       " changed on disk since the page showed it; "
                                       "nothing was applied: reload the changed texts "
                                       "first, so that you apply what you see"}});
  }
  std::string err;
  for (const std::string& note : notes) err += "bftext: " + note + '\n';
  err += apply_findings_text(report);
  if (!status.ok()) err += "bftext: " + status.message() + '\n';
  const bool applied = status.ok() && report.problems == 0;
  json findings = json::array();
  for (const AppliedBlock& block_applied : report.blocks) {
    for (const Finding& finding : block_applied.check.findings) {
      findings.push_back(finding_json(finding));
    }
    for (const Finding& problem : block_applied.problems) {
      findings.push_back(finding_json(problem));
    }
  }
  return reply(applied ? 200 : 409,
               json{{"applied", applied},
                    {"out", applied ? apply_outcome_text(report) : ""},
                    {"err", err},
                    {"findings", findings}});
}

EditorReply folder_state(Env& env, int code_page) {
  FolderStatus status;
  CodePageChoice choice;
  choice.number = code_page;
  Status read = folder_status(env, &status, choice);
  if (!read.ok()) return failure(409, read.message());
  json problems = json::array();
  for (const BlockStatus& block : status.blocks) {
    for (const Finding& problem : block.problems)
      problems.push_back(finding_json(problem));
  }
  return reply(200, json{{"undo", undo_word(status)},
                         {"undo_damaged", status.undo_damaged},
                         {"data_blocks", data_blocks_word(status.data_blocks)},
                         {"changes_pending", status.changes_pending},
                         {"said", status_text(status)},
                         {"problems", problems}});
}

EditorReply undo_change(Env& env) {
  std::unique_ptr<FileLock> lock;
  std::vector<std::string> notes;
  Status status = start_folder_run(env, DataFileUse::kDepends, &lock, &notes);
  if (!status.ok()) return failure(409, status.message());
  std::string done;
  status = undo_last_change(env, &done);
  std::string said;
  // The notes of the folder run go into "err" on success as well as on failure, ahead of any
  // refusal.
  for (const std::string& note : notes) said += "bftext: " + note + '\n';
  if (!status.ok()) {
    return reply(409,
                 json{{"undone", false}, {"err", said + "bftext: " + status.message()}});
  }
  return reply(200, json{{"undone", true}, {"out", done + '\n'}, {"err", said}});
}

}  // namespace bftext
