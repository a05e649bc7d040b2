#pragma once
// The structured XML export: a template file lists element names one tag per line; every leaf is looked up in
// the current document (as an element name, then as a table name) and the text of the block found becomes its
// value. The output is UTF-8 XML naming the stylesheet "Content.xsl".

#include <memory>
#include <string>
#include <vector>

#include "structured/engine/DocWriters.h"

namespace structured {

class CTagNode {
 public:
  explicit CTagNode(std::string name, CTagNode* parent = nullptr) : name(std::move(name)), parent(parent) {}
  CTagNode* AddChild(const std::string& childName);

  std::string name;
  CTagNode* parent;
  std::vector<std::unique_ptr<CTagNode>> children;
};

class CStructXmlWriter : public CEngineWriter {
 public:
  // Templates nest at most this deep.
  static constexpr int kMaxDepth = 64;
  static constexpr int kMaxTemplateSize = 4 * 1024 * 1024;

  explicit CStructXmlWriter(CEditEngine* engine) : CEngineWriter(engine, 15, true) {}

  // Reads the template and writes the export; false when the template cannot be read, yields no root with a
  // child, or the output cannot be written.
  bool Convert(const std::string& templatePath, const std::string& outputPath);
  // Builds the tree from a template text; false when it has no root with a child.
  bool ReadTemplate(std::string_view text);
  int WriteContent() override;
  const CTagNode* GetRoot() const { return root_.get(); }

 private:
  void WriteNode(const CTagNode& node);
  std::string FindValue(const std::string& name);

  std::unique_ptr<CTagNode> root_;
};

}  // namespace structured
