/*
 * Turns a prepared report into XML and back. Writing embeds the template's source text and
 * replaces each item's pointer to a template object by that object's position in AllObjects();
 * reading parses the embedded text again and turns the numbers back into pointers into the new
 * template. Both directions therefore depend on AllObjects() listing the objects in the same
 * order. The reader takes the template before the pages and hands out a report only once the whole
 * document has been accepted. Saving and opening add the file access around this.
 */
#include "platform/report/PreparedReportFile.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <unordered_map>

#include "platform/report/Report.h"
#include "platform/report/ReportTemplateReader.h"
#include "platform/win/AtomicFile.h"

namespace platform {
namespace {

constexpr int kMaxCoordinate = 100000;  // tenths of a millimetre: 10 m, beyond any page

// Characters XML cannot carry (control characters, lone surrogates) become U+FFFD.
QString XmlSafe(const QString& text) {
  QString out = text;
  for (qsizetype i = 0; i < out.size(); ++i) {
    const char16_t c = out[i].unicode();
    const bool control = c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
    bool lone = false;
    if (QChar::isHighSurrogate(c)) {
      lone = i + 1 >= out.size() || !QChar::isLowSurrogate(out[i + 1].unicode());
      // Steps over the low half, which would otherwise look like a lone surrogate in the next
      // round. c still holds the high half, so the test below leaves the pair as it is.
      if (!lone) ++i;
    } else if (QChar::isLowSurrogate(c)) {
      lone = true;
    }
    if (control || lone || c == 0xFFFE || c == 0xFFFF) out[i] = QChar(0xFFFD);
  }
  return out;
}

// Good for one Read only, which consumes the token stream and moves the collected template and
// pages out.
class PreparedReader {
 public:
  PreparedReader(const QByteArray& bytes, QString pictureFolder) : xml_(bytes), pictureFolder_(std::move(pictureFolder)) {}

  // On failure *out keeps its former content. error is written without a null check, so it must
  // point to a string. The items point into the template, which is why both are moved into the
  // report together; moving the shared pointer leaves the template objects at their addresses.
  bool Read(PreparedReport* out, QString* error) {
    if (!ReadDocument()) {
      *error = QStringLiteral("line %1, column %2: %3").arg(xml_.lineNumber()).arg(xml_.columnNumber()).arg(error_);
      return false;
    }
    *out = PreparedReport(std::move(template_), std::move(pages_));
    return true;
  }

 private:
  // Keeps the first message only, so the exact reason found by Next() survives when its caller
  // fails again with a more general one. The constant false lets callers write return Fail(...).
  bool Fail(const QString& message) {
    if (error_.isEmpty()) error_ = message;
    return false;
  }

  // The next start or end element; text between elements must be blank.
  bool Next() {
    while (!xml_.atEnd()) {
      switch (xml_.readNext()) {
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::EndElement: return true;
        case QXmlStreamReader::DTD: return Fail(QStringLiteral("document type declarations are not allowed"));
        case QXmlStreamReader::EntityReference: return Fail(QStringLiteral("entity references are not allowed"));
        case QXmlStreamReader::Characters:
          if (!xml_.isWhitespace()) return Fail(QStringLiteral("unexpected text"));
          break;
        case QXmlStreamReader::Invalid: return Fail(xml_.errorString());
        // Comments, processing instructions and the XML declaration are passed over; break leaves
        // only the switch, so the loop goes on to the next token.
        default: break;
      }
    }
    return Fail(xml_.hasError() ? xml_.errorString() : QStringLiteral("the file ends too early"));
  }

  // Appends the text of the element the reader stands on and consumes its end tag, so the
  // following Next() sees what comes after the element. The text can arrive in several pieces, for
  // instance around a comment, so the limit is tested on the sum after each piece.
  bool ReadText(QString* text, qsizetype limit) {
    while (true) {
      const QXmlStreamReader::TokenType token = xml_.readNext();
      if (token == QXmlStreamReader::Characters) {
        *text += xml_.text();
        if (text->size() > limit) return Fail(QStringLiteral("a text is longer than %1 characters").arg(limit));
      } else if (token == QXmlStreamReader::EndElement) {
        return true;
      } else if (token == QXmlStreamReader::Comment) {
        continue;
      } else if (token == QXmlStreamReader::Invalid) {
        return Fail(xml_.errorString());
      } else {
        return Fail(QStringLiteral("only text is allowed here"));
      }
    }
  }

  bool ReadDocument() {
    if (!Next() || !xml_.isStartElement() || xml_.name() != u"prepared-report") {
      return Fail(QStringLiteral("the file must start with a <prepared-report> element"));
    }
    if (xml_.attributes().value(QStringLiteral("version")) != u"1") return Fail(QStringLiteral("only version 1 of prepared reports is read"));
    if (!Next() || !xml_.isStartElement() || xml_.name() != u"template") {
      return Fail(QStringLiteral("a prepared report starts with its <template>"));
    }
    QString source;
    if (!ReadText(&source, kMaxTemplateBytes)) return false;
    auto loaded = std::make_shared<ReportTemplate>();
    QString templateError;
    // The reader of templates takes UTF-8 bytes, as they stood in the template file, so the text
    // is converted back first.
    if (!ReadReportTemplate(source.toUtf8(), pictureFolder_, loaded.get(), &templateError)) {
      return Fail(QStringLiteral("its template is damaged: %1").arg(templateError));
    }
    template_ = loaded;
    // The item numbers index this list. Its raw pointers stay valid because template_ shares
    // ownership of the template.
    objects_ = loaded->AllObjects();
    while (true) {
      if (!Next()) return false;
      // ReadText and ReadPage consume the end tags of <template> and <page>, so an end element
      // here closes the root.
      if (xml_.isEndElement()) break;
      if (xml_.name() != u"page") return Fail(QStringLiteral("unknown element <%1>").arg(xml_.name()));
      // Tested before the page is added: page 10000 is still accepted, page 10001 fails.
      if (static_cast<int>(pages_.size()) >= kMaxPreparedPages) return Fail(QStringLiteral("more than %1 pages").arg(kMaxPreparedPages));
      pages_.emplace_back();
      // The page is filled in place; the reference holds because pages_ does not grow until
      // ReadPage returns.
      if (!ReadPage(pages_.back())) return false;
    }
    // Reading on to the end lets the parser report malformed content behind the root element,
    // which would otherwise go unnoticed.
    while (!xml_.atEnd()) {
      const QXmlStreamReader::TokenType token = xml_.readNext();
      if (token == QXmlStreamReader::StartElement) return Fail(QStringLiteral("nothing may follow </prepared-report>"));
      if (token == QXmlStreamReader::Invalid) return Fail(xml_.errorString());
    }
    return true;
  }

  // A missing attribute reads as empty text, which toInt rejects, so all four positions are
  // required. Negative positions are allowed: -100000 and 100000 pass, 100001 fails. *value is set
  // only on success.
  bool Coordinate(const QXmlStreamAttributes& attributes, QStringView name, std::int32_t* value) {
    bool ok = false;
    const int number = attributes.value(name.toString()).toInt(&ok);
    if (!ok || number < -kMaxCoordinate || number > kMaxCoordinate) {
      return Fail(QStringLiteral("\"%1\" must be a position on the page").arg(name));
    }
    *value = number;
    return true;
  }

  // Reads items up to and including the page's end tag. ReadText has already consumed each
  // </item>, so an end element met here is the page's own.
  bool ReadPage(PreparedPage& page) {
    while (true) {
      if (!Next()) return false;
      if (xml_.isEndElement()) return true;
      if (xml_.name() != u"item") return Fail(QStringLiteral("unknown element <%1> in <page>").arg(xml_.name()));
      // Counts over the whole document, not per page, so spreading items over many pages does not
      // raise the limit.
      if (++itemCount_ > kMaxPreparedItems) return Fail(QStringLiteral("more than %1 items").arg(kMaxPreparedItems));
      const QXmlStreamAttributes attributes = xml_.attributes();
      bool ok = false;
      const int object = attributes.value(QStringLiteral("object")).toInt(&ok);
      // With 12 objects in the template, 0 to 11 are accepted; this keeps the index into objects_
      // within range.
      if (!ok || object < 0 || object >= static_cast<int>(objects_.size())) {
        return Fail(QStringLiteral("\"object\" must number an object of the template"));
      }
      PreparedItem item;
      item.source = objects_[static_cast<size_t>(object)];
      // The text comes last because ReadText moves the reader on to the end tag; a wrong position
      // is thus reported where the item starts.
      if (!Coordinate(attributes, u"left", &item.box.left) || !Coordinate(attributes, u"top", &item.box.top) ||
          !Coordinate(attributes, u"right", &item.box.right) || !Coordinate(attributes, u"bottom", &item.box.bottom) ||
          !ReadText(&item.text, kMaxTemplateTextLength * 10)) {
        return false;
      }
      page.items.push_back(std::move(item));
    }
  }

  QXmlStreamReader xml_;
  QString pictureFolder_;
  QString error_;
  std::shared_ptr<const ReportTemplate> template_;
  std::vector<const ReportObject*> objects_;
  std::vector<PreparedPage> pages_;
  int itemCount_ = 0;
};

}  // namespace

QByteArray PreparedReportToXml(const PreparedReport& report) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  // The line breaks and indents added between elements are the blank text that Next() skips.
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("prepared-report"));
  xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
  const std::shared_ptr<const ReportTemplate>& source = report.Source();
  xml.writeTextElement(QStringLiteral("template"), source ? XmlSafe(QString::fromUtf8(source->sourceText)) : QString());
  std::unordered_map<const ReportObject*, int> numbers;
  if (source) {
    const std::vector<const ReportObject*> objects = source->AllObjects();
    // Numbers from 0 in the order of AllObjects(), just as the reader indexes objects_: the third
    // object is written as 2.
    for (size_t i = 0; i < objects.size(); ++i) numbers[objects[i]] = static_cast<int>(i);
  }
  for (int page = 0; page < report.PageCount(); ++page) {
    xml.writeStartElement(QStringLiteral("page"));
    for (const PreparedItem& item : report.Page(page).items) {
      const auto number = numbers.find(item.source);
      // An item whose source is not among the template's objects has no number and is left out.
      // Without a template the map is empty, so the pages are written without items.
      if (number == numbers.end()) continue;
      xml.writeStartElement(QStringLiteral("item"));
      xml.writeAttribute(QStringLiteral("object"), QString::number(number->second));
      xml.writeAttribute(QStringLiteral("left"), QString::number(item.box.left));
      xml.writeAttribute(QStringLiteral("top"), QString::number(item.box.top));
      xml.writeAttribute(QStringLiteral("right"), QString::number(item.box.right));
      xml.writeAttribute(QStringLiteral("bottom"), QString::number(item.box.bottom));
      xml.writeCharacters(XmlSafe(item.text));
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  return bytes;
}

// The size is tested before any parsing starts. error must not be null here, unlike in the two
// functions below.
bool PreparedReportFromXml(const QByteArray& bytes, const QString& pictureFolder, PreparedReport* out, QString* error) {
  if (bytes.size() > kMaxPreparedReportBytes) {
    *error = QStringLiteral("the file is larger than %1 bytes").arg(kMaxPreparedReportBytes);
    return false;
  }
  return PreparedReader(bytes, pictureFolder).Read(out, error);
}

// A report without a template is refused with the same message as an empty one, since its items
// could not be numbered.
bool SavePreparedReport(const PreparedReport& report, const QString& path, QString* error) {
  if (report.IsEmpty() || !report.Source()) {
    if (error != nullptr) *error = QStringLiteral("the report has no pages");
    return false;
  }
  const QByteArray bytes = PreparedReportToXml(report);
  std::string saveError;
  if (!SaveFileAtomically(path.toStdString(), std::string_view(bytes.constData(), bytes.size()), &saveError)) {
    if (error != nullptr) *error = QString::fromStdString(saveError);
    return false;
  }
  return true;
}

bool OpenPreparedReport(const QString& path, PreparedReport* out, QString* error) {
  std::string bytes;
  std::string readError;
  if (!ReadFileBytes(path.toStdString(), &bytes, &readError, static_cast<size_t>(kMaxPreparedReportBytes))) {
    if (error != nullptr) *error = QString::fromStdString(readError);
    return false;
  }
  // PreparedReportFromXml needs a string for its message, so a local one takes it and is passed on
  // only if the caller asked for it.
  QString parseError;
  if (!PreparedReportFromXml(QByteArray::fromStdString(bytes), ReportTemplateFolder(), out, &parseError)) {
    if (error != nullptr) *error = parseError;
    return false;
  }
  return true;
}

}  // namespace platform
