// The build for systems where the server's libraries were not found.
#include "editor/editor.h"

namespace bftext {

Status serve_editor(Env&, const EditorOptions&, std::ostream&, std::ostream&) {
  return Status::error(
      "edit is not in this build of bftext (it was built without Boost's headers); "
      "export and import work with a PO editor");
}

}  // namespace bftext
