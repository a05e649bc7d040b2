/*
 * Parses a template's XML in one forward pass into a ReportTemplate and stops at the first error.
 * ReadReportTemplate checks the size and runs a TemplateReader, whose element readers take their
 * attributes, refuse what is left over and then read up to their own end tag, so that the calling
 * loop goes on with the next sibling. They share one XML cursor, the default font, the page and
 * the running totals, so the order in the file matters: a font applies to the texts after it, and
 * a band's height is checked against the page known so far. The caller's template is replaced only
 * once the whole document has been read.
 */
#include "platform/report/ReportTemplateReader.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QXmlStreamReader>
#include <cmath>
#include <map>
#include <set>

namespace platform {
namespace {

// Also bounds margins and object coordinates. 2000 mm is 20000 tenths, so sums such as left +
// width stay far inside an int.
constexpr double kMaxPageMillimetres = 2000;
constexpr double kMinPageMillimetres = 20;
constexpr double kMaxLineMillimetres = 20;

// Sizes are listed upright; ReadPage swaps them for a landscape page.
struct Paper {
  const char* name;
  int width;   // tenths of a millimetre, portrait
  int height;
};
constexpr Paper kPapers[] = {{"A3", 2970, 4200}, {"A4", 2100, 2970}, {"A5", 1480, 2100},
                             {"B5", 1760, 2500}, {"Letter", 2159, 2794}};

// The attributes of one element: each is taken once by name; what is left over is an error.
class Attributes {
 public:
  explicit Attributes(const QXmlStreamAttributes& attributes) {
    for (const QXmlStreamAttribute& a : attributes) values_[a.name().toString()] = a.value().toString();
  }

  // Does not take the attribute, so a required one can be tested here and still be read
  // afterwards.
  bool Has(const QString& name) const { return values_.count(name) > 0; }
  std::optional<QString> Take(const QString& name) {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    // Copied before the erase, which destroys the stored string.
    QString value = it->second;
    values_.erase(it);
    return value;
  }
  // The map is sorted, so this is the alphabetically first name left, not the first one written in
  // the file.
  QString FirstLeft() const { return values_.empty() ? QString() : values_.begin()->first; }
  bool Empty() const { return values_.empty(); }

 private:
  std::map<QString, QString> values_;
};

// Serves one document only: the cursor cannot go back, and the totals and the first error are
// never reset. Each Read… method for an element expects the cursor on its start tag and, when it
// returns true, leaves it on the matching end tag.
class TemplateReader {
 public:
  TemplateReader(const QByteArray& bytes, QString pictureFolder) : xml_(bytes), pictureFolder_(std::move(pictureFolder)) {}

  bool Read(ReportTemplate* out, QString* error) {
    const bool ok = ReadDocument();
    // The position is where the parser stood when reading stopped. For an attribute that is after
    // its start tag's beginning, and for a bad expression it is at the </text> tag.
    if (!ok) {
      *error = QStringLiteral("line %1, column %2: %3").arg(xml_.lineNumber()).arg(xml_.columnNumber()).arg(error_);
      return false;
    }
    *out = std::move(report_);
    return true;
  }

 private:
  // Keeps the first message, so a later, more general failure does not hide the cause. Returns
  // false so that callers can write "return Fail(…)".
  bool Fail(const QString& message) {
    if (error_.isEmpty()) error_ = message;
    return false;
  }

  // Moves to the next start or end element; fails on anything but white space, comments and processing
  // instructions between elements.
  bool NextElement() {
    // True can also mean the end of the document, so callers must test which token they are on.
    while (!xml_.atEnd()) {
      switch (xml_.readNext()) {
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::EndDocument: return true;
        // Without a document type a template cannot declare entities of its own; predefined ones
        // such as &amp; still arrive as ordinary characters.
        case QXmlStreamReader::DTD: return Fail(QStringLiteral("document type declarations are not allowed"));
        case QXmlStreamReader::EntityReference: return Fail(QStringLiteral("entity references are not allowed"));
        case QXmlStreamReader::Characters:
          if (!xml_.isWhitespace()) return Fail(QStringLiteral("text is allowed only inside <text>"));
          break;
        case QXmlStreamReader::Invalid: return Fail(xml_.errorString());
        default: break;
      }
    }
    // Reached when the parser was already at its end on entry; an earlier parse error must not
    // pass for a normal end of the document.
    if (xml_.hasError()) return Fail(xml_.errorString());
    return true;
  }

  bool ReadDocument() {
    do {
      if (!NextElement()) return false;
    } while (!xml_.atEnd() && !xml_.isStartElement() && !xml_.isEndDocument());
    if (!xml_.isStartElement() || xml_.name() != u"report") {
      if (xml_.hasError()) return Fail(xml_.errorString());
      return Fail(QStringLiteral("the template must start with a <report> element"));
    }
    if (!ReadReportElement()) return false;
    // The cursor is on </report> now. Reading on to the end lets comments follow but makes
    // malformed or additional content fail the whole template.
    while (true) {
      if (!NextElement()) return false;
      if (xml_.isEndDocument() || xml_.atEnd()) break;
      if (xml_.isStartElement()) return Fail(QStringLiteral("nothing may follow the </report> element"));
    }
    if (xml_.hasError()) return Fail(xml_.errorString());
    return true;
  }

  bool ReadReportElement() {
    Attributes attributes(xml_.attributes());
    // Checked before everything else, so that a template of another version is reported as such
    // and not as an unknown attribute or element.
    const std::optional<QString> version = attributes.Take(QStringLiteral("version"));
    if (!version) return Fail(QStringLiteral("<report> needs the attribute version=\"1\""));
    if (*version != u"1") return Fail(QStringLiteral("template version %1 is not supported (this program reads version 1)").arg(*version));
    if (auto title = attributes.Take(QStringLiteral("title"))) report_.title = *title;
    if (!CheckAllTaken(attributes)) return false;

    bool pageSeen = false;
    while (true) {
      if (!NextElement()) return false;
      // Every child reader has consumed its own end tag, so an end tag seen here can only be
      // </report>.
      if (xml_.isEndElement()) return true;
      if (!xml_.isStartElement()) return Fail(QStringLiteral("the <report> element is not closed"));
      // The view is valid only until the parser moves on; it is compared before a child reader
      // advances the cursor.
      const QStringView name = xml_.name();
      bool ok = false;
      if (name == u"page") {
        if (pageSeen) return Fail(QStringLiteral("a template has only one <page> element"));
        pageSeen = true;
        ok = ReadPage();
      } else if (name == u"font") {
        ok = ReadDefaultFont();
      } else if (name == u"band") {
        ok = ReadBand();
      } else {
        return Fail(QStringLiteral("unknown element <%1> in <report>").arg(name));
      }
      if (!ok) return false;
    }
  }

  // Moves from a start tag to its end tag; white space and comments between them are accepted.
  // Call it after the attributes have been read and checked, because they belong to the current
  // start tag.
  bool ReadEmptyElement(const QString& what) {
    if (!NextElement()) return false;
    if (!xml_.isEndElement()) return Fail(QStringLiteral("<%1> has no content").arg(what));
    return true;
  }

  // Must come after the last Take, or a valid attribute would be reported as unknown, and before
  // the cursor moves, because the message names the current element.
  bool CheckAllTaken(const Attributes& attributes) {
    if (attributes.Empty()) return true;
    return Fail(QStringLiteral("unknown attribute \"%1\" in <%2>").arg(attributes.FirstLeft(), xml_.name()));
  }

  // ---- attribute values ----

  bool Millimetres(Attributes& a, const QString& name, double min, double max, int* tenths) {
    // A missing attribute is a success that leaves *tenths alone, so the value the caller put
    // there is the default. The same holds for the other attribute readers below. The limits are
    // in millimetres and are compared before rounding: "12.34" becomes 123.4 and is stored as 123
    // tenths.
    const std::optional<QString> text = a.Take(name);
    if (!text) return true;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return Fail(QStringLiteral("\"%1\" is not a number of millimetres: %2").arg(name, *text));
    if (value < min || value > max) {
      return Fail(QStringLiteral("\"%1\" = %2 is outside %3 to %4 millimetres").arg(name, *text).arg(min).arg(max));
    }
    *tenths = static_cast<int>(std::lround(value * 10));
    return true;
  }

  bool RequiredMillimetres(Attributes& a, const QString& name, double min, double max, int* tenths) {
    // Needed because Millimetres treats a missing attribute as a success.
    if (!a.Has(name)) return Fail(QStringLiteral("<%1> needs the attribute \"%2\"").arg(xml_.name(), name));
    return Millimetres(a, name, min, max, tenths);
  }

  bool Boolean(Attributes& a, const QString& name, bool* value) {
    const std::optional<QString> text = a.Take(name);
    if (!text) return true;
    // The words must match exactly: "True" or " true" is an error.
    if (*text == u"true" || *text == u"1") {
      *value = true;
    } else if (*text == u"false" || *text == u"0") {
      *value = false;
    } else {
      return Fail(QStringLiteral("\"%1\" must be true or false, not %2").arg(name, *text));
    }
    return true;
  }

  bool Integer(Attributes& a, const QString& name, int min, int max, int* value) {
    const std::optional<QString> text = a.Take(name);
    if (!text) return true;
    bool ok = false;
    const int number = text->trimmed().toInt(&ok);
    // toInt also clears ok when the number does not fit an int, so an overflow is reported like
    // any other bad value.
    if (!ok || number < min || number > max) {
      return Fail(QStringLiteral("\"%1\" must be a whole number from %2 to %3, not %4").arg(name).arg(min).arg(max).arg(*text));
    }
    *value = number;
    return true;
  }

  bool Colour(Attributes& a, const QString& name, COLORREF* value) {
    const std::optional<QString> text = a.Take(name);
    if (!text) return true;
    static const QRegularExpression kHex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    // The pattern comes first because QColor would also accept colour names such as "red" and
    // short forms such as "#f00".
    if (!kHex.match(*text).hasMatch()) return Fail(QStringLiteral("\"%1\" must be a colour #rrggbb, not %2").arg(name, *text));
    *value = FromQColor(QColor(*text));
    return true;
  }

  // Finds the word by exact, case-sensitive comparison. The words passed over are collected on the
  // way, so when none matches, the message can list all the allowed ones.
  template <typename E>
  bool Choice(Attributes& a, const QString& name, std::initializer_list<std::pair<const char*, E>> choices, E* value) {
    const std::optional<QString> text = a.Take(name);
    if (!text) return true;
    QStringList names;
    for (const auto& [word, choice] : choices) {
      if (*text == QLatin1String(word)) {
        *value = choice;
        return true;
      }
      names << QLatin1String(word);
    }
    return Fail(QStringLiteral("\"%1\" must be one of %2, not %3").arg(name, names.join(u", "), *text));
  }

  bool LineStyleOf(Attributes& a, const QString& name, LineStyle* style) {
    return Choice(a, name, {{"solid", LineStyle::Solid}, {"dash", LineStyle::Dash}, {"dot", LineStyle::Dot}}, style);
  }

  // Overwrites only the properties whose attributes are present, so whatever *font held before is
  // inherited.
  bool Font(Attributes& a, ReportFont* font) {
    if (auto face = a.Take(QStringLiteral("face"))) {
      if (face->isEmpty() || face->size() > 31) return Fail(QStringLiteral("\"face\" must name a font in 1 to 31 characters"));
      font->face = *face;
    }
    if (auto size = a.Take(QStringLiteral("size"))) {
      bool ok = false;
      const double points = size->trimmed().toDouble(&ok);
      // Written as a negated range so that a NaN, for which every comparison is false, is refused
      // too.
      if (!ok || !(points >= 1 && points <= 500)) return Fail(QStringLiteral("\"size\" must be 1 to 500 points, not %1").arg(*size));
      font->points = points;
    }
    return Boolean(a, QStringLiteral("bold"), &font->bold) && Boolean(a, QStringLiteral("italic"), &font->italic) &&
           Boolean(a, QStringLiteral("underline"), &font->underline);
  }

  // ---- elements ----

  bool ReadPage() {
    Attributes a(xml_.attributes());
    ReportPage& page = report_.page;
    // The paper name comes first and gives both sides; an explicit width or height then replaces
    // its side: A4 with width="150" is 1500 by 2970 before the orientation is applied.
    if (auto paper = a.Take(QStringLiteral("paper"))) {
      const Paper* found = nullptr;
      for (const Paper& p : kPapers) {
        if (paper->compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) found = &p;
      }
      if (found == nullptr) return Fail(QStringLiteral("unknown paper \"%1\" (A3, A4, A5, B5, Letter, or width and height)").arg(*paper));
      page.width = found->width;
      page.height = found->height;
    }
    if (!Millimetres(a, QStringLiteral("width"), kMinPageMillimetres, kMaxPageMillimetres, &page.width) ||
        !Millimetres(a, QStringLiteral("height"), kMinPageMillimetres, kMaxPageMillimetres, &page.height)) {
      return false;
    }
    enum class Orientation { Portrait, Landscape } orientation = Orientation::Portrait;
    if (!Choice(a, QStringLiteral("orientation"), {{"portrait", Orientation::Portrait}, {"landscape", Orientation::Landscape}},
                &orientation)) {
      return false;
    }
    page.landscape = orientation == Orientation::Landscape;
    // The orientation alone decides which side is longer. A4 landscape swaps 2100 by 2970 into
    // 2970 by 2100; width="300" height="200" without an orientation counts as portrait and becomes
    // 2000 by 3000.
    if (page.landscape != (page.width > page.height)) std::swap(page.width, page.height);
    // -1 means "not given", as the attribute itself cannot be negative. The common margin is
    // applied before the single ones so that they override it: margin="10" margin-left="20" gives
    // 200 on the left and 100 on the other sides.
    int margin = -1;
    if (!Millimetres(a, QStringLiteral("margin"), 0, kMaxPageMillimetres, &margin)) return false;
    if (margin >= 0) page.marginLeft = page.marginTop = page.marginRight = page.marginBottom = margin;
    if (!Millimetres(a, QStringLiteral("margin-left"), 0, kMaxPageMillimetres, &page.marginLeft) ||
        !Millimetres(a, QStringLiteral("margin-top"), 0, kMaxPageMillimetres, &page.marginTop) ||
        !Millimetres(a, QStringLiteral("margin-right"), 0, kMaxPageMillimetres, &page.marginRight) ||
        !Millimetres(a, QStringLiteral("margin-bottom"), 0, kMaxPageMillimetres, &page.marginBottom) ||
        !CheckAllTaken(a)) {
      return false;
    }
    // Tested after the swap, because margins belong to the page as printed. At least a tenth of a
    // millimetre must remain each way: on a height of 2100, margins of 1000 and 1100 are refused.
    if (page.marginLeft + page.marginRight >= page.width || page.marginTop + page.marginBottom >= page.height) {
      return Fail(QStringLiteral("the margins leave no room on the page"));
    }
    return ReadEmptyElement(QStringLiteral("page"));
  }

  // May occur more than once. Each one changes only the properties it names, for the texts that
  // follow: size="9" and later bold="true" give 9 points bold.
  bool ReadDefaultFont() {
    Attributes a(xml_.attributes());
    if (!Font(a, &defaultFont_) || !CheckAllTaken(a)) return false;
    return ReadEmptyElement(QStringLiteral("font"));
  }

  bool ReadBand() {
    Attributes a(xml_.attributes());
    ReportBand band;
    // Choice would accept a missing type and leave the band as master data, so its presence is
    // tested first.
    if (!a.Has(QStringLiteral("type"))) return Fail(QStringLiteral("<band> needs the attribute \"type\""));
    if (!Choice(a, QStringLiteral("type"),
                {{"title", BandKind::Title},
                 {"page-header", BandKind::PageHeader},
                 {"column-header", BandKind::ColumnHeader},
                 {"master-data", BandKind::MasterData},
                 {"column-footer", BandKind::ColumnFooter},
                 {"page-footer", BandKind::PageFooter},
                 {"summary", BandKind::Summary}},
                &band.kind)) {
      return false;
    }
    // The kind is also the index of the band's slot, so a filled slot means a second band of that
    // type.
    if (report_.bands[static_cast<size_t>(band.kind)]) return Fail(QStringLiteral("a template has only one band of each type"));
    // Back to millimetres, the unit of the range check: 2970 becomes 297. A <page> that changes
    // the height must therefore stand before the bands that rely on it.
    const double pageHeight = report_.page.height / 10.0;
    if (!RequiredMillimetres(a, QStringLiteral("height"), 0, pageHeight, &band.height) ||
        !Boolean(a, QStringLiteral("stretch"), &band.stretch)) {
      return false;
    }
    // Attributes that belong to certain kinds are taken only for those kinds; on another band they
    // are left over and CheckAllTaken refuses them.
    if (band.kind == BandKind::PageHeader || band.kind == BandKind::PageFooter) {
      if (!Boolean(a, QStringLiteral("first-page"), &band.onFirstPage)) return false;
    }
    if (band.kind == BandKind::MasterData) {
      // These two settings are stored in the template itself, not in the band.
      if (!Integer(a, QStringLiteral("rows-per-page"), 0, 1000, &report_.rowsPerPage) ||
          !Boolean(a, QStringLiteral("fill-empty-rows"), &report_.fillEmptyRows)) {
        return false;
      }
    }
    if (!CheckAllTaken(a)) return false;
    while (true) {
      if (!NextElement()) return false;
      if (xml_.isEndElement()) break;
      if (!xml_.isStartElement()) return Fail(QStringLiteral("the <band> element is not closed"));
      // Counts across all bands. The increment comes first, so exactly kMaxTemplateObjects objects
      // are still accepted.
      if (++objectCount_ > kMaxTemplateObjects) return Fail(QStringLiteral("a template holds at most %1 objects").arg(kMaxTemplateObjects));
      ReportObject object;
      const QStringView name = xml_.name();
      bool ok = false;
      if (name == u"text") {
        ok = ReadText(&object);
      } else if (name == u"line") {
        ok = ReadLine(&object);
      } else if (name == u"rect") {
        ok = ReadRectangle(&object);
      } else if (name == u"picture") {
        ok = ReadPicture(&object);
      } else {
        return Fail(QStringLiteral("unknown element <%1> in <band>").arg(name));
      }
      if (!ok) return false;
      band.objects.push_back(std::move(object));
    }
    // Stored only when the end tag has been reached, so a band that failed halfway never gets into
    // the template.
    report_.bands[static_cast<size_t>(band.kind)] = std::move(band);
    return true;
  }

  // All four attributes are required. The position may be negative but the size may not, so right
  // is never less than left, nor bottom less than top: left="-5" width="20" gives -50 to 150.
  bool ReadBox(Attributes& a, Rect* box) {
    const double limit = kMaxPageMillimetres;
    int left = 0, top = 0, width = 0, height = 0;
    if (!RequiredMillimetres(a, QStringLiteral("left"), -limit, limit, &left) ||
        !RequiredMillimetres(a, QStringLiteral("top"), -limit, limit, &top) ||
        !RequiredMillimetres(a, QStringLiteral("width"), 0, limit, &width) ||
        !RequiredMillimetres(a, QStringLiteral("height"), 0, limit, &height)) {
      return false;
    }
    *box = Rect(left, top, left + width, top + height);
    return true;
  }

  // The prefix lets lines, rectangles and text frames share this reader: the width is "width" on a
  // line, "line-width" on a rectangle and "frame-width" on a text.
  bool ReadStroke(Attributes& a, const QString& prefix, ReportStroke* stroke) {
    return Millimetres(a, prefix + QStringLiteral("width"), 0, kMaxLineMillimetres, &stroke->width) &&
           Colour(a, prefix + QStringLiteral("color"), &stroke->color) &&
           LineStyleOf(a, prefix + QStringLiteral("style"), &stroke->style);
  }

  bool ReadFrameSides(Attributes& a, unsigned* frame) {
    const std::optional<QString> text = a.Take(QStringLiteral("frame"));
    if (!text) return true;
    *frame = 0;
    // The sides add up: "left top" gives 1 | 2 = 3. "none" adds nothing and does not cancel other
    // words; an empty list means no frame.
    for (const QString& word : text->split(u' ', Qt::SkipEmptyParts)) {
      if (word == u"all") *frame |= kFrameAll;
      else if (word == u"left") *frame |= kFrameLeft;
      else if (word == u"top") *frame |= kFrameTop;
      else if (word == u"right") *frame |= kFrameRight;
      else if (word == u"bottom") *frame |= kFrameBottom;
      else if (word != u"none") return Fail(QStringLiteral("\"frame\" lists all, none, left, top, right or bottom, not %1").arg(word));
    }
    return true;
  }

  bool ReadText(ReportObject* object) {
    object->kind = ObjectKind::Text;
    // Must precede the attributes, which override single properties of this copy. A <font> further
    // down does not change texts already read.
    object->font = defaultFont_;
    Attributes a(xml_.attributes());
    if (!ReadBox(a, &object->box) || !Font(a, &object->font) ||
        !Choice(a, QStringLiteral("align"),
                {{"left", HorizontalAlign::Left}, {"center", HorizontalAlign::Center}, {"right", HorizontalAlign::Right}},
                &object->align) ||
        !Choice(a, QStringLiteral("valign"),
                {{"top", VerticalAlign::Top}, {"middle", VerticalAlign::Middle}, {"bottom", VerticalAlign::Bottom}},
                &object->valign) ||
        !Boolean(a, QStringLiteral("wrap"), &object->wrap) ||
        !Boolean(a, QStringLiteral("shrink"), &object->shrink) ||
        !Millimetres(a, QStringLiteral("padding"), 0, 50, &object->padding) ||
        !Colour(a, QStringLiteral("color"), &object->color) || !ReadFill(a, &object->fill) ||
        !ReadFrameSides(a, &object->frame) || !ReadStroke(a, QStringLiteral("frame-"), &object->stroke) ||
        !CheckAllTaken(a)) {
      return false;
    }
    QString source;
    while (true) {
      // Reads tokens directly instead of through NextElement, which refuses text; here white space
      // is part of the content as well.
      const QXmlStreamReader::TokenType token = xml_.readNext();
      if (token == QXmlStreamReader::Characters) {
        // The text can arrive in several pieces, for example around a comment, so they are joined:
        // "To<!-- x -->tal" becomes "Total". The limit is tested after each piece, before the next
        // one is read.
        source += xml_.text();
        if (source.size() > kMaxTemplateTextLength) {
          return Fail(QStringLiteral("a text holds at most %1 characters").arg(kMaxTemplateTextLength));
        }
      } else if (token == QXmlStreamReader::EndElement) {
        break;
      } else if (token == QXmlStreamReader::Comment || token == QXmlStreamReader::ProcessingInstruction) {
        continue;
      } else if (token == QXmlStreamReader::Invalid) {
        return Fail(xml_.errorString());
      } else if (token == QXmlStreamReader::EntityReference) {
        return Fail(QStringLiteral("entity references are not allowed"));
      } else {
        return Fail(QStringLiteral("<text> holds only text"));
      }
    }
    QString expressionError;
    // Parsed at load time, so a faulty expression rejects the template here and not when a report
    // is prepared.
    if (!ReportExpression::Parse(source, &object->text, &expressionError)) return Fail(expressionError);
    return true;
  }

  bool ReadFill(Attributes& a, std::optional<COLORREF>* fill) {
    // Colour cannot tell its caller that the attribute was missing. Testing first keeps *fill
    // empty in that case, which is different from a black fill of 0.
    if (!a.Has(QStringLiteral("fill"))) return true;
    COLORREF colour = 0;
    if (!Colour(a, QStringLiteral("fill"), &colour)) return false;
    *fill = colour;
    return true;
  }

  bool ReadLine(ReportObject* object) {
    object->kind = ObjectKind::Line;
    Attributes a(xml_.attributes());
    const double limit = kMaxPageMillimetres;
    Rect& box = object->box;
    // The end points are stored as given, so right may be less than left: x1="50" x2="10" gives
    // 500 and 100. Code that uses a line's box must not assume that it is ordered.
    if (!RequiredMillimetres(a, QStringLiteral("x1"), -limit, limit, &box.left) ||
        !RequiredMillimetres(a, QStringLiteral("y1"), -limit, limit, &box.top) ||
        !RequiredMillimetres(a, QStringLiteral("x2"), -limit, limit, &box.right) ||
        !RequiredMillimetres(a, QStringLiteral("y2"), -limit, limit, &box.bottom) ||
        !ReadStroke(a, QString(), &object->stroke) || !CheckAllTaken(a)) {
      return false;
    }
    return ReadEmptyElement(QStringLiteral("line"));
  }

  bool ReadRectangle(ReportObject* object) {
    object->kind = ObjectKind::Rectangle;
    // Set here and not read: a "frame" attribute on a rectangle is refused as unknown.
    object->frame = kFrameAll;
    Attributes a(xml_.attributes());
    if (!ReadBox(a, &object->box) || !ReadStroke(a, QStringLiteral("line-"), &object->stroke) ||
        !ReadFill(a, &object->fill) || !CheckAllTaken(a)) {
      return false;
    }
    return ReadEmptyElement(QStringLiteral("rect"));
  }

  bool ReadPicture(ReportObject* object) {
    object->kind = ObjectKind::Picture;
    Attributes a(xml_.attributes());
    if (!ReadBox(a, &object->box) || !Boolean(a, QStringLiteral("keep-aspect"), &object->keepAspect)) return false;
    const std::optional<QString> file = a.Take(QStringLiteral("file"));
    if (!file) return Fail(QStringLiteral("<picture> needs the attribute \"file\""));
    if (!CheckAllTaken(a)) return false;
    // The count and the name are checked before LoadPicture touches the file system.
    if (++pictureCount_ > kMaxTemplatePictures) return Fail(QStringLiteral("a template holds at most %1 pictures").arg(kMaxTemplatePictures));
    if (!IsNameInsideFolder(*file)) {
      return Fail(QStringLiteral("the picture \"%1\" must be named relative to the template's folder").arg(*file));
    }
    if (!LoadPicture(*file, &object->picture)) return false;
    return ReadEmptyElement(QStringLiteral("picture"));
  }

  static bool IsNameInsideFolder(const QString& name) {
    QString path = name;
    // Backslashes are unified first, so that "..\logo.png" is split into parts and caught like
    // "../logo.png".
    path.replace(u'\\', u'/');
    // Refuses absolute paths, and by the colon also drive letters and addresses with a scheme.
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u':')) return false;
    for (const QString& part : path.split(u'/')) {
      // Compares whole parts: "logo..png" is accepted, while "a/../b.png" is refused although it
      // would stay in the folder.
      if (part == u"..") return false;
    }
    return true;
  }

  // False only when the pictures together grow beyond the limit; an unreadable picture stays empty.
  bool LoadPicture(QString name, QImage* picture) {
    // Without a folder the pictures stay null, yet the template still loads.
    if (pictureFolder_.isEmpty()) return true;
    name.replace(u'\\', u'/');
    const QFileInfo info(QDir(pictureFolder_).filePath(name));
    // A missing or oversized file is no error; the limit is applied before the file is opened for
    // decoding.
    if (!info.isFile() || info.size() > kMaxPictureFileBytes) return true;
    QImageReader reader(info.filePath());
    // Asks for the dimensions before decoding, so a picture with too long a side is never decoded.
    // One whose size cannot be determined stays empty.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) return true;
    // Widened before multiplying so that the product is computed in 64 bits. The pixels count
    // towards the total even if decoding fails afterwards.
    picturePixels_ += static_cast<qint64>(size.width()) * size.height();
    if (picturePixels_ > kMaxTemplatePicturePixels) {
      return Fail(QStringLiteral("the template's pictures hold more than %1 pixels together").arg(kMaxTemplatePicturePixels));
    }
    QImage image;
    if (reader.read(&image)) *picture = std::move(image);
    return true;
  }

  QXmlStreamReader xml_;
  QString pictureFolder_;
  QString error_;
  // Filled piece by piece while reading and moved to the caller only on success.
  ReportTemplate report_;
  ReportFont defaultFont_;
  // These totals run over the whole template and are not reset for each band.
  int objectCount_ = 0;
  int pictureCount_ = 0;
  qint64 picturePixels_ = 0;
};

}  // namespace

// Both pointers must be non-null: out is written on success and error on failure. When it returns
// false, *out is unchanged.
bool ReadReportTemplate(const QByteArray& bytes, const QString& pictureFolder, ReportTemplate* out, QString* error) {
  if (bytes.size() > kMaxTemplateBytes) {
    *error = QStringLiteral("the template file is larger than %1 bytes").arg(kMaxTemplateBytes);
    return false;
  }
  TemplateReader reader(bytes, pictureFolder);
  if (!reader.Read(out, error)) return false;
  // Set after Read, which replaces the whole of *out and would wipe them.
  out->sourceText = bytes;
  out->sourceFolder = pictureFolder;
  return true;
}

}  // namespace platform
