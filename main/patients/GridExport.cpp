/*
 * Turns a grid into the bytes of a worksheet or an RTF document and saves them. ExportGrid picks
 * the format, has the whole content built in memory, then passes it to SaveFileAtomically. The
 * worksheet is a chain of binary records, each written through Record, while the RTF text is put
 * together row by row. In both formats the captions come first and their count limits how many
 * cells of a row are written.
 */
#include "main/patients/GridExport.h"

#include <QDate>
#include <cstring>

#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"
#include "platform/win/AtomicFile.h"

namespace velmora::patients {
namespace {

// The caption row counts too, so at most 65534 data rows are written and the rest are left out.
// The limit keeps row numbers and the row count within 16 bits.
constexpr int kMaxRows = 65535;
// A label stores its length in one byte, which cannot hold more than 255.
constexpr size_t kMaxLabelBytes = 255;

// Writes the low byte first: 936 is 0x03A8 and becomes A8 03. Bits above the sixteenth are
// dropped.
void Put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// The length field has 16 bits, so data must stay under 65536 bytes. The longest label takes 7
// header bytes, 1 length byte and 255 text bytes, 263 in all.
void Record(std::string& out, unsigned id, const std::string& data) {
  Put16(out, id);
  Put16(out, static_cast<unsigned>(data.size()));
  out += data;
}

std::string CellHeader(int row, int column) {
  std::string data;
  Put16(data, static_cast<unsigned>(row));
  Put16(data, static_cast<unsigned>(column));
  data.append(3, '\0');  // cell attributes: none
  return data;
}

void Label(std::string& out, int row, int column, const QString& text) {
  std::string bytes = platform::QStringToCp936(text);
  // Chinese characters take two bytes in this code page, so a cut at a fixed byte could split one.
  // For 128 such characters, 256 bytes, the cut falls at 254 and keeps 127 whole ones.
  if (bytes.size() > kMaxLabelBytes) bytes.resize(platform::CharStartAt(bytes, kMaxLabelBytes));
  std::string data = CellHeader(row, column);
  data += static_cast<char>(bytes.size());
  data += bytes;
  Record(out, 0x0004, data);
}

void Number(std::string& out, int row, int column, double value) {
  std::string data = CellHeader(row, column);
  char bytes[8];
  std::memcpy(bytes, &value, sizeof bytes);  // little-endian IEEE double, as the format stores it
  data.append(bytes, sizeof bytes);
  Record(out, 0x0003, data);
}

// Decides by the stored type, not by the content: a string "007" stays a label and keeps its
// zeros.
bool IsNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

std::string RtfEscaped(const QString& text) {
  std::string out;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u == '\n') {
      out += "\\line ";
    } else if (u >= 0x20 && u < 0x80) {
      out += static_cast<char>(u);
    } else if (u >= 0x80) {
      out += "\\u" + std::to_string(static_cast<int16_t>(u)) + "?";
    }
  }
  return out;
}

}  // namespace

std::string ExcelSheetBytes(const GridContents& grid) {
  const int rows = std::min<int>(static_cast<int>(grid.rows.size()) + 1, kMaxRows);
  const int columns = std::min<int>(static_cast<int>(grid.captions.size()), 255);
  std::string out;
  std::string bof;
  Put16(bof, 0x0002);  // version
  Put16(bof, 0x0010);  // a worksheet
  Record(out, 0x0009, bof);
  std::string codePage;
  Put16(codePage, 936);
  Record(out, 0x0042, codePage);
  std::string dimensions;
  Put16(dimensions, 0);
  Put16(dimensions, static_cast<unsigned>(rows));
  Put16(dimensions, 0);
  Put16(dimensions, static_cast<unsigned>(columns));
  Record(out, 0x0000, dimensions);
  for (int c = 0; c < columns; ++c) Label(out, 0, c, grid.captions[c]);
  for (int r = 1; r < rows; ++r) {
    const std::vector<QVariant>& cells = grid.rows[r - 1];
    for (int c = 0; c < columns && c < static_cast<int>(cells.size()); ++c) {
      const QVariant& value = cells[c];
      // A null cell gets no record and stays blank in the sheet.
      if (value.isNull()) continue;
      if (IsNumber(value)) Number(out, r, c, value.toDouble());
      else Label(out, r, c, value.toString());
    }
  }
  Record(out, 0x000A, {});
  return out;
}

std::string RtfTableText(const GridContents& grid) {
  std::string out = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\f0\\fs20\n";
  std::string rowStart = "\\trowd\\trgaph108";
  // \cellx gives the right edge of a cell measured from the row's start, hence the running
  // multiples: three columns end at 1500, 3000 and 4500 twips.
  for (int c = 1; c <= grid.captions.size(); ++c) rowStart += "\\cellx" + std::to_string(c * 1500);
  auto row = [&](const QStringList& cells) {
    out += rowStart + "\n";
    for (const QString& cell : cells) out += "\\pard\\intbl " + RtfEscaped(cell) + "\\cell\n";
    out += "\\row\n";
  };
  // The captions define the columns, so without them the document is written with no table at all.
  if (!grid.captions.isEmpty()) {
    row(grid.captions);
    for (const auto& cells : grid.rows) {
      QStringList texts;
      // Each row gets exactly as many cells as there are captions: short rows are filled with
      // empty texts and longer ones are cut.
      for (int c = 0; c < grid.captions.size(); ++c)
        texts << (c < static_cast<int>(cells.size()) ? cells[c].toString() : QString());
      row(texts);
    }
  }
  out += "}\n";
  return out;
}

QString ExportFileName(const QString& chosen, const QString& type) {
  if (chosen.endsWith(type, Qt::CaseInsensitive)) return chosen;
  return chosen + "." + type;
}

QString ProposedExportName(const QDate& today) { return "导出文件-" + today.toString("yyyyMMdd") + "日期"; }

bool ExportGrid(const GridContents& grid, const QString& type, const QString& path, QString* error) {
  // Any type other than "rtf" produces a worksheet.
  const std::string bytes = type.compare("rtf", Qt::CaseInsensitive) == 0 ? RtfTableText(grid) : ExcelSheetBytes(grid);
  std::string why;
  if (platform::SaveFileAtomically(path.toStdString(), bytes, &why)) return true;
  if (error) *error = QString::fromStdString(why);
  return false;
}

}  // namespace velmora::patients
