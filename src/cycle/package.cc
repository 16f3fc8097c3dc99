#include "cycle/package.h"

#include "cycle/block_build.h"
#include "cycle/status_report.h"
#include "game/block_table.h"
#include "io/input_file.h"
#include "io/input_limits.h"
#include "io/own_files.h"
#include "io/replacing_file.h"
#include "io/sha256.h"
#include "io/vcdiff_writer.h"
#include "io/zip_writer.h"
#include "transfer/blocks_found.h"
#include "transfer/journal.h"
#include "transfer/package_manifest.h"
#include "transfer/transfer_checks.h"

namespace bftext {
namespace {

// A release program is some 4 MB, one built with the sanitizers some 70 MB;
// the limit keeps a wrong file unread.
constexpr std::uint64_t kMaxProgramSize = 256 << 20;

// Refuses unless the data file holds what `bftext apply` last wrote and the
// folder's files build it still.
Status check_last_applied_build(Env& env, BlocksFound& found,
                                const PackageOptions& options) {
  FolderStatus folder;
  Status status = folder_status(env, found, &folder, options.code_page);
  if (!status.ok()) return status;
  const std::string refused = "nothing was written: ";
  if (!folder.data_file) {
    return Status::not_found(
        std::string(kDataFile) + ": not found; " + refused +
        "a package is made in the folder of the translated data file");
  }
  if (!folder.original_damaged.empty()) {
    return Status::damaged(folder.original_damaged + "; " + refused +
                           "a package needs the blocks as first found");
  }
  if (folder.data_blocks == DataBlocks::kAsFirstFound) {
    return Status::error(std::string(kDataFile) +
                         ": its blocks hold the texts as first " +
                         "found; run 'bftext apply' first; no package was made");
  }
  if (!folder.original_kept) {
    return Status::error(std::string(kOriginalFile) + ": not found, so the blocks as " +
                         "first found are not known; " + refused +
                         "run 'bftext apply' in the folder where the data file was "
                         "first translated");
  }
  const DataBlocks blocks = folder.data_blocks;
  if (blocks == DataBlocks::kLastAppliedBuild) return Status();
  std::string why;
  if (blocks == DataBlocks::kChangesNotYetApplied) {
    why =
        folder.changes_pending
            ? "the folder's files hold changes not yet applied; run 'bftext apply' first"
            : "the folder's files no longer build what was last applied ('bftext "
              "status' says more)";
  } else if (blocks == DataBlocks::kUndone) {
    why = "the last change was an undo; run 'bftext apply' first";
  } else {
    why =
        "its blocks hold something else than the last applied build ('bftext status' "
        "says more)";
  }
  return Status::error(std::string(kDataFile) + ": " + why + "; no package was made");
}

// Sets `*bytes` to `path` whole, a program for the package.
Status read_program(Env& env, const std::string& path, std::string* bytes) {
  Status status = read_whole_file(env, path, kMaxProgramSize, bytes);
  if (status.is_not_found()) {
    return Status::not_found(path +
                             ": not found; '--programs DIR' names the folder of "
                             "bftext and bftext-reinsert to hand on");
  }
  return status;
}

// Adds the programs of `options` to `*files`: the Windows ones when their
// folder holds them, else the POSIX ones.
Status add_programs(Env& env, const PackageOptions& options,
                    std::vector<PackageFile>* files, bool* windows) {
  std::string dir =
      options.programs_dir.empty() ? env.program_folder() : options.programs_dir;
  if (dir.empty()) {
    return Status::error(
        "cannot tell the folder of this program; '--programs DIR' names "
        "the folder of bftext and bftext-reinsert to hand on");
  }
  if (dir.back() != '/' && dir.back() != '\\') dir += '/';
  *windows = env.file_exists(dir + "bftext-reinsert.exe");
  const std::string ending = *windows ? ".exe" : "";
  for (const char* program : {"bftext-reinsert", "bftext"}) {
    PackageFile file{program + ending, "", !*windows};
    Status status = read_program(env, dir + file.name, &file.bytes);
    if (!status.ok()) return status;
    files->push_back(std::move(file));
  }
  return Status();
}

// Checks that the image `bytes` of `block` brings back `bytes` exactly when
// reinserted: text without a lone LF or a 0x1A byte.
Status check_image_carries(const Block& block, const std::string& bytes) {
  std::string chars, back;
  Status status = block_characters(block, bytes, kDataFile, &chars);
  if (status.ok()) status = block_bytes(block, kDataFile, chars, &back);
  if (status.ok() && back == bytes) return Status();
  return Status::error(std::string(kDataFile) + ": block " +
                       std::to_string(block.number) +
                       " holds bytes that a block image cannot carry (a line feed "
                       "without a carriage return, or a 0x1A byte); no package was made");
}

// True for a name of a file that a package folder holds (for either system's
// programs).
bool is_package_file(const std::string& name) {
  for (const Block& block : kBlocks) {
    if (name == block.rebuilt_image) return true;
  }
  for (const char* file : {kManifestFile, "README.txt", kPatchFile, "bftext",
                           "bftext-reinsert", "bftext.exe", "bftext-reinsert.exe"}) {
    if (name == file) return true;
  }
  return false;
}

// Clears away what an interrupted run making the package of `options` left:
// its folder under a temporary name, or its ZIP file's temporary file. A
// folder that holds anything else is left, with a note in `*notes`. Fails
// when something cannot be cleared away.
Status clear_interrupted_package(Env& env, const PackageOptions& options,
                                 std::vector<std::string>* notes) {
  std::vector<std::string> names;
  Status status = env.list_dir(".", &names);
  if (!status.ok()) return status;
  const std::string folder = package_name(options);
  bool removed = false;
  for (const std::string& name : names) {
    const std::string target = temporary_target(name);
    if (target == folder && env.is_folder(name)) {
      status = remove_temporary_folder(env, name, is_package_file);
      if (status.is_refused()) {
        notes->push_back(status.message());
        continue;
      }
    } else if (target == folder + ".zip") {
      NameInfo info;
      status = env.describe_name(name, &info);
      if (status.ok() && !info.regular_file) continue;
      if (status.ok()) status = env.remove_file(name);
    } else {
      continue;
    }
    if (!status.ok()) {
      return status.with_message(status.message() +
                                 "; an interrupted 'bftext package' left it; no "
                                 "package was made");
    }
    removed = true;
  }
  return removed ? env.sync_dir(".") : Status();
}

// Writes `files` into the new folder `path`, under a temporary name first,
// which is removed again when the package cannot be made.
Status write_folder(Env& env, const std::string& path,
                    const std::vector<PackageFile>& files) {
  const std::string temporary = temporary_name(env, path);
  Status status = env.create_folder(temporary);
  const bool created = status.ok();
  for (const PackageFile& file : files) {
    if (!status.ok()) break;
    const std::string inside = temporary + "/" + file.name;
    status = replace_file_bytes(env, inside, file.bytes);
    if (status.ok() && file.executable) status = env.mark_executable(inside);
  }
  if (status.ok()) status = env.sync_dir(temporary);
  if (status.ok()) status = env.rename_file(temporary, path);
  if (!status.ok()) {
    std::string left;
    if (created && !remove_temporary_folder(env, temporary, is_package_file).ok()) {
      left = " (" + temporary +
             " holds what was written; the next 'bftext package' clears it away)";
    }
    return status.with_message(status.message() + "; the package was not made" + left);
  }
  status = env.sync_dir(".");
  if (!status.ok()) {
    return status.with_message(status.message() + "; " + path +
                               " is complete, but may not outlast a power cut");
  }
  return Status();
}

// Writes `files` into the new ZIP file `path`, in a folder `folder` of it.
Status write_zip(Env& env, const std::string& path, const std::string& folder,
                 const std::vector<PackageFile>& files) {
  ZipWriter zip;
  Status status = zip.add(folder + "/", "", {false, 040755});
  for (const PackageFile& file : files) {
    if (!status.ok()) break;
    ZipEntryOptions options;
    options.unix_mode = file.executable ? 0100755 : 0100644;
    status = zip.add(folder + "/" + file.name, file.bytes, options);
  }
  if (status.ok()) status = replace_file_bytes(env, path, zip.finish());
  if (!status.ok()) {
    return status.with_message(status.message() + "; no package was made");
  }
  return Status();
}

}  // namespace

std::string package_name(const PackageOptions& options) {
  return options.language.empty() ? options.name : options.name + "-" + options.language;
}

std::string players_readme(const PackageOptions& options, bool windows_programs) {
  const std::string bftext = windows_programs ? "bftext" : "./bftext";
  std::string title = options.name;
  if (!options.language.empty()) title += " (" + options.language + ")";
  std::string text =
      title +
      ": a translation of the game's texts\n"
      "\n"
      "To install it:\n"
      "\n"
      "1. Copy all the files of this folder into the game's folder, the one that\n"
      "   holds loc_UK_cmn.bf. (To be safe, keep a copy of loc_UK_cmn.bf elsewhere.)\n"
      "2. " +
      (windows_programs ? "Double-click bftext-reinsert.exe there."
                        : "In a terminal in that folder, run ./bftext-reinsert.") +
      " It checks that\n"
      "   your loc_UK_cmn.bf is the game version this translation was made for,\n"
      "   then writes the translation into it. If it says that your\n"
      "   loc_UK_cmn.bf is not that version (a game update, or another language),\n"
      "   nothing was changed: ask for a translation made for your version.\n"
      "3. Start the game.\n"
      "\n"
      "To go back to the game's own texts: open " +
      (windows_programs ? "a Command Prompt in the game's\n"
                          "folder (in Explorer, type cmd in the address bar and press "
                          "Enter) and type\n"
                        : "a terminal in the game's folder and type\n") +
      "\n"
      "    " +
      bftext + " restore\n";
  if (options.vcdiff) {
    text += std::string(
        "\n"
        "loc_UK_cmn.bf.vcdiff is the same translation as a standard patch, for\n"
        "xdelta-based patchers (xdelta3 -d -s loc_UK_cmn.bf loc_UK_cmn.bf.vcdiff NEW),\n"
        "made from the game's own loc_UK_cmn.bf.\n");
  }
  std::string lines;
  for (char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return lines;
}

Status make_package(Env& env, const PackageOptions& options, PackageReport* report) {
  *report = PackageReport();
  report->path = package_name(options) + (options.zip ? ".zip" : "");
  // The blocks the package is made of are those that were checked.
  BlocksFound found(env);
  Status status = check_last_applied_build(env, found, options);
  if (!status.ok()) return status;
  status = clear_interrupted_package(env, options, &report->notes);
  if (!status.ok()) return status;
  if (env.name_taken(report->path)) {
    return Status::refused(report->path +
                           ": it is there already; remove it or choose "
                           "another name with '--name NAME'; nothing was written");
  }
  std::uint64_t size = 0;
  status = input_file_size(env, kDataFile, &size);
  if (!status.ok()) return status;
  PackageManifest manifest;
  manifest.name = options.name;
  manifest.language = options.language;
  manifest.data_file_size = size;
  std::vector<PackageFile> files;
  std::vector<ChangedRange> changes;
  for (const Block& block : kBlocks) {
    std::string original, translated;
    status = found.original_block(block, &original);
    if (status.ok()) status = found.data_block(block, &translated);
    if (status.ok()) status = check_image_carries(block, translated);
    if (!status.ok()) return status;
    manifest.blocks.push_back({block.number, block.begin, block.read_count,
                               sha256_hex(original), sha256_hex(translated)});
    changes.push_back({static_cast<std::uint64_t>(block.begin), original, translated});
    files.push_back({block.rebuilt_image, translated});
  }
  files.push_back({kManifestFile, encode_manifest(manifest)});
  status = add_programs(env, options, &files, &report->windows_programs);
  if (!status.ok()) return status;
  files.push_back({"README.txt", players_readme(options, report->windows_programs)});
  if (options.vcdiff) files.push_back({kPatchFile, encode_vcdiff(size, changes)});
  for (const PackageFile& file : files) report->files.push_back(file.name);
  if (options.zip) return write_zip(env, report->path, package_name(options), files);
  return write_folder(env, report->path, files);
}

}  // namespace bftext
