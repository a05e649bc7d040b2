// The headers and trailers of each output type.

#include "structured/engine/DocWriters.h"
#include "structured/model/TagText.h"

#include "structured/engine/EditEngine.h"

namespace structured {

namespace {

// Unlike kStandalone, this declaration carries its own line end, so the banner starts on a new
// line.
constexpr const char kGbDeclaration[] = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n";
constexpr const char kStandalone[] = "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\" ?>";
constexpr const char kBannerRule[] =
    "<!-- ======================================================================== -->\n";
constexpr const char kBanner1[] =
    "<!-- This file is an Electric Patient Record.                                 -->\n";
constexpr const char kBanner2[] =
    "<!-- You should not edit this file by hand.                                   -->\n";

}  // namespace

// The declaration must come first, since XML allows nothing, not even a comment, before it. The
// five native writers differ only in the type code they pass to the base class and share this
// method.
int CNativeDocWriter::WriteContent() {
  WriteText(kGbDeclaration);
  WriteText(kBannerRule);
  WriteText(kBanner1);
  WriteText(kBanner2);
  WriteText(kBannerRule);
  WriteText("\n");
  GetEngine()->WriteDocument(*this);
  return 0;
}

// Adds no bytes of its own; the engine receives this writer and puts the document into it.
int CMarkupWriter::WriteContent() {
  GetEngine()->WriteDocument(*this);
  return 0;
}

int CBodyTextWriter::WriteContent() {
  GetEngine()->WriteDocument(*this);
  return 0;
}

// Wraps the document in a complete page. The hospital name is escaped, so that a "<" or "&" in it
// can't break the title element.
int CHtmlWriter::WriteContent() {
  CEditEngine* engine = GetEngine();
  // The page's bytes are the code page's: the head says so first, so that a browser and any HTML5 parser
  // read its Chinese as written (they look for it in the first 1,024 bytes).
  WriteText("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\">\r\n<title>" +
            EscapeText(engine->GetHospitalName()) + "</title>\r\n");
  WriteText("<style type=\"text/css\">\r\n.table1 {\r\n");
  WriteText("BORDER-RIGHT: #000000 0px solid; BORDER-TOP: #000000 1px solid; BORDER-LEFT: #000000 1px solid; "
            "BORDER-BOTTOM: #000000 0px solid\r\n}\r\n.td1 {\r\n");
  WriteText("\tBORDER-RIGHT: #000000 1px solid; BORDER-TOP: #000000 0px solid; BORDER-LEFT: #000000 0px solid; "
            "BORDER-BOTTOM: #000000 1px solid\r\n}\r\n");
  WriteText("</style>\r\n</head>\r\n<body bgcolor=\"#005757\">\r\n");
  // The document must land between the opening and closing body tags, so this call's place among
  // the WriteText calls matters.
  engine->WriteDocument(*this);
  WriteText("</body>\r\n</html>\r\n");
  return 0;
}

int CUtf8XmlWriter::WriteContent() {
  // The UTF-8 byte-order mark, which counts as a mark only at the very start of the output, hence
  // before the document.
  static const unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
  WriteRaw(kMark, 3);
  GetEngine()->WriteDocument(*this);
  return 0;
}

int CXmlWriter::WriteContent() {
  WriteText(kStandalone);
  // CXmlCrlfWriter shares this method and is told apart by its type code alone; for plain
  // OUTPUT_XML the document follows the declaration on the same line.
  if (GetType() == OUTPUT_XML_CRLF) WriteText("\n");
  GetEngine()->WriteDocument(*this);
  return 0;
}

int CCdrWriter::WriteContent() {
  WriteText(kStandalone);
  // Opens the root element that the last WriteText closes, so the document in between becomes its
  // content.
  WriteText("<CDR xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"CDR.xsd\">");
  GetEngine()->WriteDocument(*this);
  WriteText("</CDR>");
  return 0;
}

// The caller owns the writer, which keeps a bare pointer to the engine, so the engine must outlive
// it. Callers must test for null. A writer made for OUTPUT_PLAIN_TEXT reports OUTPUT_BODY_TEXT as
// its type.
std::unique_ptr<CDocWriter> CreateDocWriter(CEditEngine* engine, int type) {
  switch (type) {
    case OUTPUT_NATIVE: return std::make_unique<CNormalDocWriter>(engine);
    case OUTPUT_TEMPLET: return std::make_unique<CTempletDocWriter>(engine);
    case OUTPUT_KEYWORD: return std::make_unique<CKeywordDocWriter>(engine);
    case OUTPUT_MARKUP: return std::make_unique<CMarkupWriter>(engine);
    case OUTPUT_UTF8_XML: return std::make_unique<CUtf8XmlWriter>(engine);
    case OUTPUT_BODY_TEXT:
    case OUTPUT_PLAIN_TEXT: return std::make_unique<CBodyTextWriter>(engine);
    case OUTPUT_HTML: return std::make_unique<CHtmlWriter>(engine);
    case OUTPUT_XML_CRLF: return std::make_unique<CXmlCrlfWriter>(engine);
    case OUTPUT_XML: return std::make_unique<CXmlWriter>(engine);
    case OUTPUT_CDR: return std::make_unique<CCdrWriter>(engine);
    case OUTPUT_HEADER_TEMPLET: return std::make_unique<CHeaderTempletWriter>(engine);
    case OUTPUT_FOOTER_TEMPLET: return std::make_unique<CFooterTempletWriter>(engine);
    default: return nullptr;
  }
}

}  // namespace structured
