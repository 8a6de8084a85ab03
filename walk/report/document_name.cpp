// Names for documents: the system's encoding to UTF-8, and what cannot be.
#include "walk/report/document_name.h"

#include "platform/platform.h"
#include "util/utf8.h"

CDocumentName MakeDocumentName(const std::string& bytes) {
  CDocumentName name;
  name.text = platform::NameToUtf8(bytes);
  if (!IsValidUtf8(name.text)) {
    name.text = ReplaceInvalidUtf8(name.text);
    name.replaced = true;
  }
  return name;
}
