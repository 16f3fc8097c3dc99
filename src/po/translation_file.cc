#include "po/translation_file.h"

#include "io/input_file.h"
#include "po/csv_file.h"
#include "po/po_reader.h"

namespace bftext {
namespace {

std::string with_extension(const Block& block, const char* extension) {
  std::string name = block.pair_file;
  // "part2.txt" becomes "part2.po"; a name without a dot is kept whole, as substr() then takes
  // npos for its length.
  return name.substr(0, name.rfind('.')) + extension;
}

}  // namespace

std::string po_file_name(const Block& block) { return with_extension(block, ".po"); }
std::string template_file_name(const Block& block) {
  return with_extension(block, ".pot");
}
std::string csv_file_name(const Block& block) { return with_extension(block, ".csv"); }

bool is_csv_file(const std::string& path) {
  // A shorter path would make size() - 4 wrap round and substr() throw.
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return end == ".csv";
}

std::uint64_t max_translation_file_size(const Block& block) {
  // Widened before multiplying, so that the product is formed in 64 bits: a read_count of 1000
  // allows 32000 + 65536 = 97536 bytes.
  return 32 * static_cast<std::uint64_t>(block.read_count) + 64 * 1024;
}

namespace {

Status read_translation_bytes(Env& env, const Block& block, const std::string& path,
                              std::string* bytes) {
  const bool csv = is_csv_file(path);
  Status status = read_whole_file(
      env, path, max_translation_file_size(block), bytes, [&](std::uint64_t size) {
        return Status::refused(path + ": " + std::to_string(size) +
                               " bytes, more than a translation file of block " +
                               std::to_string(block.number) + " can be (" +
                               std::to_string(max_translation_file_size(block)) +
                               "); is it the right file?");
      });
  if (status.is_not_found()) {
    return Status::not_found(path + ": no such file; 'bftext export --block " +
                             std::to_string(block.number) + (csv ? " --csv" : "") +
                             "' writes it for translating");
  }
  return status;
}

}  // namespace

bool csv_file_may_be_in_code_page(Env& env, const Block& block, const std::string& path) {
  std::string bytes;
  return is_csv_file(path) && read_translation_bytes(env, block, path, &bytes).ok() &&
         csv_may_be_in_code_page(bytes);
}

Status visit_translation_file(Env& env, const Block& block, const std::string& path,
                              const CodePage& code_page, PoEntry* header,
                              const PoEntryVisitor& visit, CsvCharset csv_charset) {
  std::string bytes;
  Status status = read_translation_bytes(env, block, path, &bytes);
  if (!status.ok()) return status;
  *header = PoEntry();
  if (is_csv_file(path)) {
    return read_csv_entries(bytes, path, code_page, visit, csv_charset);
  }
  bool first = true;
  return read_po_entries(bytes, path, [&](PoEntry& entry) {
    if (first && entry.is_header()) *header = entry;
    first = false;
    return visit(entry);
  });
}

Status read_translation_file(Env& env, const Block& block, const std::string& path,
                             const CodePage& code_page, std::vector<PoEntry>* entries) {
  entries->clear();
  PoEntry header;
  return visit_translation_file(env, block, path, code_page, &header,
                                [&](PoEntry& entry) {
                                  entries->push_back(std::move(entry));
                                  return Status();
                                });
}

}  // namespace bftext
