#include "translation_files/slot_list.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "io/text_stream.h"
#include "text/check_messages.h"
#include "text/code_page.h"
#include "text/pair_file.h"
#include "text/pair_reader.h"
#include "text/pair_rules.h"

namespace bftext {
namespace {

std::string at_line(const std::string& file, std::size_t index) {
  return file + ":" + std::to_string(index + 1) + ": ";
}

// Refuses a pair file that an editor saved in another encoding (a byte order
// mark that the block's first text lacks, zero bytes of UTF-16) or that a
// 0x1A byte ends early, which import would write back cut short.
Status check_pair_characters(Env& env, const Block& block, const std::string& pair_chars,
                             const Lines& lines, bool end_marker, int code_page) {
  const std::string pair_file = block.pair_file;
  if (refused_byte_order_mark(env, block, pair_chars) != ByteOrderMark::kNone) {
    return Status::error(pair_file +
                         ":1: begins with a byte order mark: save the file as " +
                         (code_page != 0 ? "ANSI in " + code_page_name(code_page)
                                         : std::string("ANSI, the game's code page")) +
                         ", not as Unicode or UTF-8");
  }
  const std::size_t zero_line = first_line_with_zero_byte(lines);
  if (zero_line < lines.size()) {
    return Status::error(at_line(pair_file, zero_line) +
                         "holds a zero byte (is the file saved as UTF-16?)");
  }
  if (end_marker) {
    return Status::error(at_line(pair_file, lines.empty() ? 0 : lines.size() - 1) +
                         "a 0x1A byte ends the file for bftext here; remove it");
  }
  return Status();
}

// Sets list->slots to one slot a pair, each at the offset where the slots
// before it end. Fails on a slot length that no slot can have.
Status make_slots(const Block& block, const PairFileLines& pairs_of, const Lines& counts,
                  SlotList* list) {
  std::int64_t offset = 0;
  list->slots.reserve(counts.size());
  for (std::size_t i = 0; i < counts.size(); ++i) {
    Slot slot;
    slot.number = static_cast<long>(i + 1);
    slot.offset = offset;
    slot.length = parse_count(counts[i]);
    if (!possible_slot_length(slot.length)) {
      return Status::error(at_line(block.count_file, i) +
                           impossible_slot_message(slot.length));
    }
    slot.line = 2 * i;
    slot.original = std::string(pairs_of.original(static_cast<long>(i)));
    slot.replacement = std::string(pairs_of.replacement(static_cast<long>(i)));
    offset += slot.length;
    list->slots.push_back(std::move(slot));
  }
  return Status();
}

}  // namespace

std::string Slot::id() const {
  std::string id;
  append_id(&id);
  return id;
}

void Slot::append_id(std::string* out) const {
  char id[48];  // room for two numbers of 20 digits and a sign
  char* end = std::to_chars(id, id + 21, number).ptr;
  *end++ = '@';
  end = std::to_chars(end, id + sizeof(id), offset).ptr;
  out->append(id, static_cast<std::size_t>(end - id));
}

Status read_slot_list(Env& env, const Block& block, SlotList* list, int code_page) {
  const std::string pair_file = block.pair_file, count_file = block.count_file;
  std::string pair_chars, count_chars, pair_bytes;
  bool pair_end_marker = false, count_end_marker = false;
  Status status =
      read_characters(env, pair_file, &pair_chars, &pair_end_marker, &pair_bytes);
  if (status.ok())
    status = read_characters(env, count_file, &count_chars, &count_end_marker);
  if (!status.ok()) return status;

  *list = SlotList();
  list->pair_file_bytes = std::move(pair_bytes);
  list->count_chars = count_chars;
  const PairFileLines pairs_of(pair_chars);
  list->lines = pairs_of.lines();
  list->ends_with_line_end = pair_chars.empty() || pair_chars.back() == '\n';
  status = check_pair_characters(env, block, pair_chars, list->lines, pair_end_marker,
                                 code_page);
  if (!status.ok()) return status;

  const Lines counts = count_file_lines(count_chars);
  const std::size_t pairs =
      list->lines.empty() ? 0 : static_cast<std::size_t>(pairs_of.pairs());
  if (pairs != counts.size() || count_end_marker) {
    return Status::error(
        pair_file + " holds " + plural(static_cast<long>(pairs), "text", "texts") +
        " but " + count_file + " " +
        plural(static_cast<long>(counts.size()), "slot length", "slot lengths") +
        ": the files do not belong together (run 'bftext check')");
  }
  return make_slots(block, pairs_of, counts, list);
}

bool has_replacements(const SlotList& list) {
  for (const Slot& slot : list.slots) {
    if (!slot.replacement.empty()) return true;
  }
  return false;
}

std::size_t pair_file_size(const std::string& chars) {
  // Each line end is CR LF there.
  return chars.size() +
         static_cast<std::size_t>(std::count(chars.begin(), chars.end(), '\n'));
}

std::string pair_file_characters(const SlotList& list) {
  const Lines& lines = list.lines;
  std::size_t count = lines.size();
  bool ends_with_line_end = list.ends_with_line_end;
  if (!list.slots.empty()) {
    // Only the last pair can lack its replacement line.
    const Slot& last = list.slots.back();
    if (last.line + 1 >= count && !last.replacement.empty()) {
      count = last.line + 2;
      ends_with_line_end = true;
    }
  }
  std::string chars;
  // The file as read takes a CR LF a line: room for translations that grew.
  chars.reserve(list.pair_file_bytes.size());
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t pair = i / 2;
    if (i % 2 == 1 && pair < list.slots.size() && list.slots[pair].line + 1 == i) {
      chars += list.slots[pair].replacement;
    } else if (i < lines.size()) {
      chars += lines[i];
    }
    if (i + 1 < count || ends_with_line_end) chars += '\n';
  }
  return chars;
}

}  // namespace bftext
