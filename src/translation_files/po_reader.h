// Reading PO files as translators' tools write them: strings wrapped over
// several lines, comments and flags of any kind, obsolete entries, and
// Windows or Unix line ends.
#ifndef BFTEXT_TRANSLATION_FILES_PO_READER_H_
#define BFTEXT_TRANSLATION_FILES_PO_READER_H_

#include <functional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "translation_files/po_entry.h"

namespace bftext {

// Reads the PO file `bytes` into `*entries`, in the order of the file, the
// header among them and obsolete entries ("#~") left out. The file must be
// UTF-8 (a byte order mark is skipped). Fails on the first fault, with the
// message "`file_name`:LINE: what is wrong": a line that is no PO syntax, a
// string without its closing quote, an unknown escape, an entry without
// msgid or msgstr, a charset other than UTF-8, or bytes that are not UTF-8.
Status parse_po(const std::string& bytes, const std::string& file_name,
                std::vector<PoEntry>* entries);

// Takes an entry of a file as it is read; a fault stops the reading.
using PoEntryVisitor = std::function<Status(PoEntry& entry)>;

// Reads the PO file `bytes` as parse_po() does, but hands each entry to
// `visit` as soon as it is read and keeps none, so that memory does not grow
// with the number of entries. The charset and UTF-8 faults are found per
// entry, so entries before a faulty one have been visited. Stops at the first
// fault of the file or of `visit`, and returns it.
Status read_po_entries(const std::string& bytes, const std::string& file_name,
                       const PoEntryVisitor& visit);

}  // namespace bftext

#endif  // BFTEXT_TRANSLATION_FILES_PO_READER_H_
