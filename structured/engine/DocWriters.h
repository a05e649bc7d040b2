#pragma once
// One writer per output type: each knows its type code, its UTF-8 setting and the fixed header and trailer it
// puts around the document that the engine writes.

#include <memory>

#include "structured/model/DocWriter.h"

namespace structured {

class CEditEngine;

// A writer whose content is the engine's document: it keeps the engine that writes it.
class CEngineWriter : public CDocWriter {
 public:
  CEngineWriter(CEditEngine* engine, int type, bool utf8 = false) : CDocWriter(type, utf8), engine_(engine) {}
  CEditEngine* GetEngine() const { return engine_; }

 private:
  CEditEngine* engine_;
};

// The writer of the native types 0, 1, 2, 18 and 19: the GB2312 declaration and the comment banner, then the
// document.
class CNativeDocWriter : public CEngineWriter {
 public:
  CNativeDocWriter(CEditEngine* engine, int type) : CEngineWriter(engine, type) {}
  int WriteContent() override;
};

class CNormalDocWriter : public CNativeDocWriter {
 public:
  explicit CNormalDocWriter(CEditEngine* engine) : CNativeDocWriter(engine, OUTPUT_NATIVE) {}
};
class CTempletDocWriter : public CNativeDocWriter {
 public:
  explicit CTempletDocWriter(CEditEngine* engine) : CNativeDocWriter(engine, OUTPUT_TEMPLET) {}
};
class CKeywordDocWriter : public CNativeDocWriter {
 public:
  explicit CKeywordDocWriter(CEditEngine* engine) : CNativeDocWriter(engine, OUTPUT_KEYWORD) {}
};
class CHeaderTempletWriter : public CNativeDocWriter {
 public:
  explicit CHeaderTempletWriter(CEditEngine* engine) : CNativeDocWriter(engine, OUTPUT_HEADER_TEMPLET) {}
};
class CFooterTempletWriter : public CNativeDocWriter {
 public:
  explicit CFooterTempletWriter(CEditEngine* engine) : CNativeDocWriter(engine, OUTPUT_FOOTER_TEMPLET) {}
};

// Marked plain text: the document only.
class CMarkupWriter : public CEngineWriter {
 public:
  explicit CMarkupWriter(CEditEngine* engine) : CEngineWriter(engine, OUTPUT_MARKUP) {}
  int WriteContent() override;
};

// The plain text of the content section (types 5 and 12; its own code is 5).
class CBodyTextWriter : public CEngineWriter {
 public:
  explicit CBodyTextWriter(CEditEngine* engine) : CEngineWriter(engine, OUTPUT_BODY_TEXT) {}
  int WriteContent() override;
};

class CHtmlWriter : public CEngineWriter {
 public:
  explicit CHtmlWriter(CEditEngine* engine) : CEngineWriter(engine, OUTPUT_HTML) {}
  int WriteContent() override;
};

// The outline XML in UTF-8 with a byte-order mark.
class CUtf8XmlWriter : public CEngineWriter {
 public:
  explicit CUtf8XmlWriter(CEditEngine* engine) : CEngineWriter(engine, OUTPUT_UTF8_XML, true) {}
  int WriteContent() override;
};

// The outline XML with the standalone declaration (type 14: lines ended by CR LF).
class CXmlWriter : public CEngineWriter {
 public:
  explicit CXmlWriter(CEditEngine* engine, int type = OUTPUT_XML) : CEngineWriter(engine, type) {}
  int WriteContent() override;
};
class CXmlCrlfWriter : public CXmlWriter {
 public:
  explicit CXmlCrlfWriter(CEditEngine* engine) : CXmlWriter(engine, OUTPUT_XML_CRLF) {}
};

class CCdrWriter : public CEngineWriter {
 public:
  explicit CCdrWriter(CEditEngine* engine) : CEngineWriter(engine, OUTPUT_CDR) {}
  int WriteContent() override;
};

// The writer of an output type; null for a type that has none (6, 8, 9, 10, 11, 13, 15, 20 and above).
std::unique_ptr<CDocWriter> CreateDocWriter(CEditEngine* engine, int type);

}  // namespace structured
