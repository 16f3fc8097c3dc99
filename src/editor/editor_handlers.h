// What the translator's web page asks of the tool, as plain functions over an
// Env: list the texts of a block, save changed translations, apply, undo.
// Each answers with an HTTP status and a JSON body; the rules are the core's
// (check, build, apply, undo), none are added here.
#ifndef BFTEXT_EDITOR_EDITOR_HANDLERS_H_
#define BFTEXT_EDITOR_EDITOR_HANDLERS_H_

#include <string>

#include "game/block_table.h"
#include "platform/env.h"

namespace bftext {

struct EditorReply {
  int status = 200;  // 200, or 400 bad request, 409 refused, 500 a file fault
  std::string body;  // a JSON object; on failure {"error": MESSAGE}
};

// The version of a pair file's bytes: it changes whenever they do. Empty
// when the file cannot be read.
std::string pair_file_version(Env& env, const Block& block);

// Every text of `block`'s pair file: number, slot id, original and
// translation as UTF-8 (line breaks as '\n'), limit in bytes (the slot's
// length less its zero byte) and the findings of check at its lines; with
// the code page's table, the version of the pair file and the file-wide
// findings; errors ("problems") and warnings ("warnings") by text apart; and
// every finding as data in "findings", each {"file", "line" (0: the file as a
// whole), "slot" (the number of the text it is about, 0: none), "severity"
// ("error" or "warning"), "message"}. `code_page` is the chosen one, 0 for
// the default. 409 when the pair or count file cannot be read.
EditorReply list_texts(Env& env, const Block& block, int code_page);

// Takes `body`, {"version": V, "changes": {"N": TRANSLATION, ...}, "bases":
// {"N": TRANSLATION THE PAGE BEGAN FROM, ...}}, and writes the changed
// translations into the pair file under the folder lock. When the file is no
// longer at version V, a text whose line on disk is not its base (nor already
// the translation) is left as it is and answered in "conflicts" with the
// disk's text. 400, changing nothing, on bad JSON (nested deeper than the page
// sends too), a slot number out of range or a character the code page cannot
// hold; 409, changing nothing, when another run holds the lock ("busy": true)
// or a file cannot be read. On success the new version, the version before
// ("version_before"), the texts saved ("saved_texts"), the conflicts and the
// findings of check, as list_texts() gives them.
EditorReply save_texts(Env& env, const Block& block, int code_page,
                       const std::string& body);

// Runs apply under the folder lock: 200 with its report, or 409 with the
// refusal as the console shows it; either way with what it found in the
// blocks' files in "findings", as list_texts() gives them. When `body` is
// {"version": V} and the pair file is no longer at V, 409 with "behind":
// true, writing nothing.
EditorReply apply_texts(Env& env, const Block& block, int code_page,
                        const std::string& body);

// What status says of the folder, for the page: the change undo would take
// back ("undo", empty if none), why the undo record is unusable, the whole of
// what `bftext status` prints ("said") and the problems that stop a block
// ("problems", findings as list_texts() gives them); 409 when a file cannot
// be read.
EditorReply folder_state(Env& env, int code_page);

// Runs undo under the folder lock: 200 with what was done, or 409 with why not.
EditorReply undo_change(Env& env);

}  // namespace bftext

#endif  // BFTEXT_EDITOR_EDITOR_HANDLERS_H_
