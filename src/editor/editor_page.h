// The translator's page: one HTML file with its script and style, built into
// the program so that it works offline.
#ifndef BFTEXT_EDITOR_EDITOR_PAGE_H_
#define BFTEXT_EDITOR_EDITOR_PAGE_H_

namespace bftext {

// The text of src/editor/page.html.
const char* editor_page();

}  // namespace bftext

#endif  // BFTEXT_EDITOR_EDITOR_PAGE_H_
