#pragma once
// Writes small enhanced metafiles for the drawing tests: records laid out byte for byte as the format defines
// them (little-endian 32-bit fields, sizes in bytes, a header with bounds, frame, reference device and counts,
// and the end record), so the pictures the tests play are real metafiles.
//
//   EmfBuilder emf(100, 100);          // a 100 × 100 pixel picture on a 96-dpi reference device
//   emf.CreateBrush(1, 0x0000FF);      // red
//   emf.Select(1);
//   emf.Rectangle(10, 10, 50, 50);
//   std::string bytes = emf.Finish();

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {

class EmfBuilder {
 public:
  // A picture of width × height reference pixels; the reference device is 1024 × 768 pixels over 271 × 203 mm
  // (about 96 dpi), and the frame is the picture's size in 0.01 mm.
  EmfBuilder(int width, int height) : width_(width), height_(height) {}

  void SetMapMode(int mode) { Record(17, {Word(mode)}); }
  void SetWindowOrg(int x, int y) { Record(10, {Word(x), Word(y)}); }
  void SetWindowExt(int cx, int cy) { Record(9, {Word(cx), Word(cy)}); }
  void SetViewportOrg(int x, int y) { Record(12, {Word(x), Word(y)}); }
  void SetViewportExt(int cx, int cy) { Record(11, {Word(cx), Word(cy)}); }
  void SetTextColor(std::uint32_t colour) { Record(24, {colour}); }
  void SetBkMode(int mode) { Record(18, {Word(mode)}); }
  void SaveDC() { Record(33, {}); }
  void RestoreDC(int level) { Record(34, {Word(level)}); }
  void CreatePen(int handle, int style, int width, std::uint32_t colour) {
    Record(38, {Word(handle), Word(style), Word(width), 0, colour});
  }
  void CreateBrush(int handle, std::uint32_t colour, int style = 0, int hatch = 0) {
    Record(39, {Word(handle), Word(style), colour, Word(hatch)});
  }
  void Select(std::uint32_t handle) { Record(37, {handle}); }
  void Delete(int handle) { Record(40, {Word(handle)}); }
  void Rectangle(int l, int t, int r, int b) { Record(43, {Word(l), Word(t), Word(r), Word(b)}); }
  void Ellipse(int l, int t, int r, int b) { Record(42, {Word(l), Word(t), Word(r), Word(b)}); }
  void MoveTo(int x, int y) { Record(27, {Word(x), Word(y)}); }
  void LineTo(int x, int y) { Record(54, {Word(x), Word(y)}); }
  // A 16-bit polygon (type 86) or poly-line (87).
  void Poly16(bool polygon, const std::vector<std::pair<int, int>>& points) {
    std::vector<std::uint32_t> fields{0, 0, 0, 0, static_cast<std::uint32_t>(points.size())};
    for (const auto& [x, y] : points) fields.push_back((Word(x) & 0xFFFF) | (Word(y) << 16));
    Record(polygon ? 86 : 87, fields);
  }
  // A font of the given height (logical units, negative for the character height) and face.
  void CreateFont(int handle, int height, const QString& face, int weight = 400) {
    std::vector<std::uint32_t> fields{Word(handle), Word(height), 0, 0, 0, Word(weight), 0x86000000U, 0};
    std::u16string units = face.toStdU16String();
    units.resize(32, u'\0');
    for (std::size_t i = 0; i < 32; i += 2) fields.push_back(units[i] | static_cast<std::uint32_t>(units[i + 1]) << 16);
    // The extended part of the wide font record (full name, style, script) stays zero.
    fields.resize(fields.size() + 80, 0);
    Record(82, fields);
  }
  // Wide text at (x, y) with the top-left alignment.
  void TextOut(int x, int y, const QString& text) {
    const std::u16string units = text.toStdU16String();
    std::vector<std::uint32_t> fields{0, 0, 0, 0, 1, 0, 0, Word(x), Word(y), static_cast<std::uint32_t>(units.size()),
                                      76, 0, 0, 0, 0, 0, 0};
    std::u16string padded = units;
    if (padded.size() % 2 != 0) padded.push_back(u'\0');
    for (std::size_t i = 0; i < padded.size(); i += 2) fields.push_back(padded[i] | static_cast<std::uint32_t>(padded[i + 1]) << 16);
    Record(84, fields);
  }
  // A record of any type with raw fields (after type and size), for damaged pictures.
  void Raw(std::uint32_t type, const std::vector<std::uint32_t>& fields) { Record(type, fields); }

  std::string Finish() const {
    std::string out;
    constexpr int kDevCx = 1024, kDevCy = 768, kMmCx = 271, kMmCy = 203;
    const std::uint32_t frameRight = static_cast<std::uint32_t>(static_cast<long long>(width_) * kMmCx * 100 / kDevCx);
    const std::uint32_t frameBottom = static_cast<std::uint32_t>(static_cast<long long>(height_) * kMmCy * 100 / kDevCy);
    const std::uint32_t eofSize = 20;
    const std::uint32_t headerSize = 88;
    const auto total = static_cast<std::uint32_t>(headerSize + body_.size() + eofSize);
    for (std::uint32_t v : {1U, headerSize, 0U, 0U, Word(width_ - 1), Word(height_ - 1), 0U, 0U, frameRight,
                            frameBottom, 0x464D4520U, 0x10000U, total, static_cast<std::uint32_t>(records_ + 2),
                            64U, 0U, 0U, 0U, Word(kDevCx), Word(kDevCy), Word(kMmCx), Word(kMmCy)}) {
      Put(out, v);
    }
    out += body_;
    for (std::uint32_t v : {14U, eofSize, 0U, 16U, eofSize}) Put(out, v);
    return out;
  }

 private:
  static std::uint32_t Word(int v) { return static_cast<std::uint32_t>(v); }
  static void Put(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void Record(std::uint32_t type, const std::vector<std::uint32_t>& fields) {
    Put(body_, type);
    Put(body_, static_cast<std::uint32_t>(8 + 4 * fields.size()));
    for (std::uint32_t v : fields) Put(body_, v);
    ++records_;
  }

  int width_, height_;
  std::string body_;
  int records_ = 0;
};

}  // namespace velmora::test
