// The template tree and the structured XML export.

#include "structured/engine/StructXmlWriter.h"

#include <filesystem>
#include <fstream>

#include "structured/engine/EditEngine.h"
#include "structured/model/TagText.h"

namespace structured {

// The parent owns the child. The returned pointer stays valid when the vector grows, because only
// the unique_ptr moves and not the node.
CTagNode* CTagNode::AddChild(const std::string& childName) {
  children.push_back(std::make_unique<CTagNode>(childName, this));
  return children.back().get();
}

// A stack without a container: an opening line adds a child and steps into it, a closing line
// steps back to the parent. "<A>", "<B>", "</B>", "</A>" gives root A with leaf B. Once the root
// is closed current is null and further tags are ignored.
bool CStructXmlWriter::ReadTemplate(std::string_view text) {
  root_.reset();
  CTagNode* current = nullptr;
  int depth = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // The '<' must be the first character of the line; an indented tag is skipped like plain text.
    if (line.size() < 2 || line[0] != '<') continue;
    if (line[1] == '/') {
      if (current != nullptr) {
        current = current->parent;
        --depth;
      }
      continue;
    }
    const size_t stop = line.find_first_of(" >\r", 1);
    const std::string name(line.substr(1, (stop == std::string_view::npos ? line.size() : stop) - 1));
    if (name.empty()) continue;
    if (!root_) {
      root_ = std::make_unique<CTagNode>(name);
      current = root_.get();
      depth = 1;
    } else if (current != nullptr) {
      // depth counts the open nodes with the root as 1, so a 64th level is accepted and a 65th
      // refused. This also bounds the recursion of WriteNode.
      if (depth >= kMaxDepth) return false;
      current = current->AddChild(name);
      ++depth;
    }
  }
  return root_ && !root_->children.empty();
}

bool CStructXmlWriter::Convert(const std::string& templatePath, const std::string& outputPath) {
  std::error_code error;
  const auto size = std::filesystem::file_size(templatePath, error);
  // The size is checked before the buffer is allocated, and the read below must deliver exactly
  // that many bytes.
  if (error || size > static_cast<std::uintmax_t>(kMaxTemplateSize)) return false;
  std::ifstream in(templatePath, std::ios::binary);
  std::string text(static_cast<size_t>(size), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(size))) return false;
  if (!ReadTemplate(text)) return false;
  return Save(outputPath, false) == 0 && !HasError();
}

int CStructXmlWriter::WriteContent() {
  WriteText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
  WriteText("<?xml-stylesheet href=\"Content.xsl\" type=\"text/xsl\"?>\r\n");
  // The caret goes to the start once, before the walk; FindValue puts it back only between its two
  // searches.
  GetEngine()->MoveToDocStart();
  if (root_) WriteNode(*root_);
  return 0;
}

// A block that is found but empty yields one blank, while a name found neither way yields an empty
// string, so the two cases stay distinct in the output.
std::string CStructXmlWriter::FindValue(const std::string& name) {
  CEditEngine* engine = GetEngine();
  CCursorPos saved;
  engine->GetCaretPos(saved);
  if (engine->FindField(name, -1, 1, false, false)) {
    const std::string value = engine->GetBlockText(0);
    return value.empty() ? " " : value;
  }
  engine->PlaceCaretAt(saved);
  if (engine->FindField(name, -1, 2, false, false)) {
    const std::string value = engine->GetBlockText(1);
    return value.empty() ? " " : value;
  }
  return {};
}

// Only leaves are looked up, by the raw template name; the written tag uses the converted name.
// The text of a node with children comes from those children alone.
void CStructXmlWriter::WriteNode(const CTagNode& node) {
  const std::string tag = OutlineTagName(node.name);
  WriteText("<" + tag + ">");
  if (!node.children.empty()) {
    for (const auto& child : node.children) WriteNode(*child);
  } else {
    WriteText(EscapeText(FindValue(node.name)));
  }
  WriteText("</" + tag + ">");
}

}  // namespace structured
