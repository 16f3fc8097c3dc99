/*
 * Turns the page's requests into runs of the tool's own reading, checking, applying and undoing,
 * and packs each result as an HTTP status with a JSON body. Listing hands out a version made from
 * the pair file's bytes; saving takes that version back under the folder lock and writes only if
 * the file still has it. Applying and undoing also start a folder run with a lock, and return what
 * the console would have shown. No state is kept between calls: each one works from the files as
 * Env gives them.
 */
#include "editor/editor_handlers.h"

#include <cstdio>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "cycle/apply.h"
#include "io/crc32.h"
#include "io/input_file.h"
#include "io/input_limits.h"
#include "io/replacing_file.h"
#include "po/pair_text.h"
#include "po/slot_list.h"
#include "text/check.h"
#include "text/code_page.h"
#include "transfer/folder_run.h"
#include "transfer/undo.h"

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

// The findings of `report` at the lines of each slot's texts, by slot number,
// and those about no one slot.
void place_findings(const Block& block, const SlotList& list, const CheckReport& report,
                    json* by_slot, json* others) {
  std::map<long, long> slot_at_line;
  for (const Slot& slot : list.slots) {
    slot_at_line[slot.original_line_number()] = slot.number;
    slot_at_line[slot.original_line_number() + 1] = slot.number;
  }
  *by_slot = json::object();
  *others = json::array();
  for (const Finding& finding : report.findings) {
    auto at = slot_at_line.find(finding.line);
    // A line number points to a slot only within the pair file; the same number in another file
    // must not be pinned to a text.
    if (finding.file == block.pair_file && at != slot_at_line.end()) {
      (*by_slot)[std::to_string(at->second)].push_back(finding.message);
    } else {
      others->push_back(describe(finding));
    }
  }
  // Findings the report only counted cannot be placed, so their number becomes one entry of the
  // file-wide list.
  if (report.unlisted_errors + report.unlisted_warnings > 0) {
    others->push_back(std::to_string(report.unlisted_errors + report.unlisted_warnings) +
                      " more findings not listed");
  }
}

// The findings of check on the block's files as they are now, into `*body`.
Status add_findings(Env& env, const Block& block, const SlotList& list, int code_page,
                    json* body) {
  CheckReport report;
  Status status = check_block_files(env, block, &report, code_page);
  if (!status.ok()) return status;
  // Holding both addresses at once works because json keeps its members in a std::map, where
  // adding one does not move another. With ordered_json, which uses a vector, the first pointer
  // could dangle.
  place_findings(block, list, report, &(*body)["problems"], &(*body)["file_problems"]);
  (*body)["summary"] = check_summary(block, report);
  return Status();
}

// Reads the changes of a save's body into `*changes` (slot number to the
// pair-file text) and its version into `*version`; a message when the body
// is not what the page sends or a text cannot go into the pair file.
Status read_changes(const std::string& body, const SlotList& list,
                    const CodePage& code_page, std::string* version,
                    std::map<long, std::string>* changes) {
  // With exceptions off, a parse error gives a discarded value and no throw; an empty body and
  // bytes that are not UTF-8 end here too.
  json parsed = json::parse(body, nullptr, false);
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
    // At most nine digits keep stol within a 32-bit long, so a longer key is refused and cannot
    // make it throw. "-1" and "x1" fail on their first character, "0" on the range below.
    bool digits = !key.empty() && key.size() < 10;
    for (char c : key) {
      if (c < '0' || c > '9') digits = false;
    }
    if (digits) number = std::stol(key);
    if (!digits || number < 1 || number > static_cast<long>(list.slots.size())) {
      // The dump quotes and escapes the key, which can be whatever string the request held; the
      // parser has already refused invalid UTF-8.
      return Status::error("there is no text " + json(key).dump() +
                           "; the texts are 1 to " + std::to_string(list.slots.size()));
    }
    if (!change.value().is_string()) {
      return Status::error("the translation of text " + key + " is not a string");
    }
    const std::string& text = change.value().get_ref<const std::string&>();
    if (text.find('\r') != std::string::npos) {
      return Status::error("text " + key +
                           ": a carriage return cannot go into the pair " +
                           "file; a line break is '\\n'");
    }
    std::string pair_text;
    RefusedCharacter refused;
    // Conversion happens before anything is written, so one unfit character refuses the whole
    // save. A failure leaves *changes partly filled, and the caller must then drop it.
    if (!po_to_pair_text(text, code_page, &pair_text, &refused)) {
      return Status::error("text " + key + ": " + refused.message);
    }
    (*changes)[number] = pair_text;
  }
  return Status();
}

}  // namespace

std::string pair_file_version(Env& env, const Block& block) {
  std::string bytes;
  if (!read_whole_file(env, block.pair_file, kMaxTextFileSize, &bytes).ok()) return "";
  char text[40];
  // Size and CRC-32, in a form such as 1234-0a1b2c3d. The longest case, 20 digits, a dash, 8 hex
  // digits and the zero byte, takes 30 of the 40 bytes.
  std::snprintf(text, sizeof text, "%zu-%08x", bytes.size(),
                static_cast<unsigned>(crc32(bytes)));
  return text;
}

EditorReply list_texts(Env& env, const Block& block, int code_page) {
  // The version first: should the file change while it is read, a save
  // against this version is refused rather than overwriting the change.
  json body;
  body["version"] = pair_file_version(env, block);
  SlotList list;
  Status status = read_slot_list(env, block, &list);
  if (!status.ok()) return failure(409, status.message());
  const CodePage& page = code_page_of(code_page);
  body["block"] = block.number;
  body["pair_file"] = block.pair_file;
  body["code_page"] = page.number;
  body["code_page_name"] = code_page_name(page.number);
  json table = json::array();
  // One code point for each byte from 80 to FF; in 1252 entry 0 is the euro sign, 8364.
  for (char16_t point : page.upper) table.push_back(static_cast<int>(point));
  body["table"] = table;
  json texts = json::array();
  for (const Slot& slot : list.slots) {
    // A slot of 12 bytes gives a limit of 11, counted in bytes of the pair file: a line break, one
    // character on the page, takes two of them.
    texts.push_back({{"n", slot.number},
                     {"slot", slot.id()},
                     {"original", pair_text_to_po(slot.original, page)},
                     {"translation", pair_text_to_po(slot.replacement, page)},
                     {"limit", slot.length - 1}});
  }
  body["texts"] = std::move(texts);
  status = add_findings(env, block, list, code_page, &body);
  if (!status.ok()) return failure(409, status.message());
  return reply(200, body);
}

EditorReply save_texts(Env& env, const Block& block, int code_page,
                       const std::string& body) {
  std::unique_ptr<FileLock> lock;
  std::vector<std::string> notes;
  // The lock is taken before the first read and held until return, so no other run that takes it
  // can change the pair file between the version check and the write.
  Status status = start_folder_run(env, DataFileUse::kNone, &lock, &notes);
  if (!status.ok()) return failure(409, status.message());
  const std::string version_now = pair_file_version(env, block);
  SlotList list;
  status = read_slot_list(env, block, &list);
  if (!status.ok()) return failure(409, status.message());
  std::string version;
  std::map<long, std::string> changes;
  // The body is judged before its version, so a request that is both malformed and out of date
  // gets 400. Slot numbers are checked against the file as it is now.
  status = read_changes(body, list, code_page_of(code_page), &version, &changes);
  if (!status.ok()) return failure(400, status.message() + "; nothing was saved");
  if (version != version_now) {
    return failure(409, std::string(block.pair_file) +
                            " changed on disk since the page loaded it; nothing was "
                            "saved (reload the page to see the file as it is)");
  }
  // When each text sent equals the one in the file, nothing is written and the version stays;
  // "saved" still counts those texts.
  bool changed = false;
  for (const auto& change : changes) {
    // read_changes let through only 1 to the number of slots, so the index is in range: text 1 is
    // at index 0.
    Slot& slot = list.slots[static_cast<std::size_t>(change.first - 1)];
    changed = changed || slot.replacement != change.second;
    slot.replacement = change.second;
  }
  if (changed) {
    // The new contents are built and measured in memory first. pair_file_version reads under the
    // same limit, so a larger file could no longer be given a version.
    const std::string chars = pair_file_characters(list);
    if (pair_file_size(chars) > kMaxTextFileSize) {
      return failure(400, "the translations would make " + std::string(block.pair_file) +
                              " larger than bftext reads (" +
                              std::to_string(kMaxTextFileSize) +
                              " bytes); nothing was saved");
    }
    ReplacingFile file(env, block.pair_file);
    file.stream().write(chars.data(), static_cast<std::streamsize>(chars.size()));
    // The outcome of the write is taken from commit alone; a failure is a 500, since the request
    // itself was sound.
    status = file.commit();
    if (!status.ok()) return failure(500, status.message());
  }
  json answer;
  // The version is made from the file as it now stands, so the page can save again without
  // reloading.
  answer["version"] = pair_file_version(env, block);
  answer["saved"] = changes.size();
  answer["notes"] = notes;
  status = add_findings(env, block, list, code_page, &answer);
  if (!status.ok()) return failure(500, status.message());
  return reply(200, answer);
}

EditorReply apply_texts(Env& env, int code_page) {
  std::unique_ptr<FileLock> lock;
  std::vector<std::string> notes;
  Status status = start_folder_run(env, DataFileUse::kDepends, &lock, &notes);
  // A run that cannot start is answered in the "error" form, not with "applied", "out" and "err",
  // so a caller must expect both shapes of 409.
  if (!status.ok()) return failure(409, status.message());
  std::ostringstream out;
  std::ostringstream err;
  for (const std::string& note : notes) err << "bftext: " << note << '\n';
  int problems = 0;
  status = apply_blocks(env, out, err, &problems, code_page);
  if (!status.ok()) err << "bftext: " << status.message() << '\n';
  // apply_blocks can return ok and still have counted problems, so both are asked; either one
  // makes the answer a 409 that carries the full report.
  const bool applied = status.ok() && problems == 0;
  return reply(applied ? 200 : 409,
               json{{"applied", applied}, {"out", out.str()}, {"err", err.str()}});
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
