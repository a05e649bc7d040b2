#pragma once
// Writes small Windows metafiles for the drawing tests, record by record as the format lays them out: the
// 18-byte header (sizes in 16-bit words), records of size, function and 16-bit parameters (most of them written
// last to first), the end record; optionally behind a placeable header.
//
//   WmfBuilder wmf;
//   wmf.WindowExt(100, 100);
//   wmf.Brush(0x0000FF);               // red; takes object slot 0
//   wmf.Select(0);
//   wmf.Rectangle(10, 10, 50, 50);
//   std::string bytes = wmf.Finish();

#include <QImage>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmora::test {

class WmfBuilder {
 public:
  using Points = std::vector<std::pair<int, int>>;

  void WindowOrg(int x, int y) { Record(0x020B, {W(y), W(x)}); }
  void WindowExt(int cx, int cy) { Record(0x020C, {W(cy), W(cx)}); }
  void BkMode(int mode) { Record(0x0102, {W(mode)}); }
  void TextColor(std::uint32_t colour) { Record(0x0209, {Lo(colour), Hi(colour)}); }
  void Brush(std::uint32_t colour, int style = 0) { Record(0x02FC, {W(style), Lo(colour), Hi(colour), 0}); }
  void Pen(int style, int width, std::uint32_t colour) {
    Record(0x02FA, {W(style), W(width), 0, Lo(colour), Hi(colour)});
  }
  // A font with an 8-bit face name (code page 936) of the given height (negative: the character height).
  void Font(int height, const std::string& face, int weight = 400, int charset = 134) {
    std::vector<std::uint16_t> p{W(height), 0, 0, 0, W(weight), 0, static_cast<std::uint16_t>(charset << 8), 0, 0};
    std::string name = face;
    name.resize(32, '\0');
    for (std::size_t i = 0; i < name.size(); i += 2) p.push_back(Bytes(name[i], name[i + 1]));
    Record(0x02FB, p);
  }
  void Palette() { Record(0x00F7, {0x300, 0}); }
  void Select(int slot) { Record(0x012D, {W(slot)}); }
  void Delete(int slot) { Record(0x01F0, {W(slot)}); }
  void Rectangle(int l, int t, int r, int b) { Record(0x041B, {W(b), W(r), W(t), W(l)}); }
  void Polygon(const Points& points) {
    std::vector<std::uint16_t> p{W(static_cast<int>(points.size()))};
    for (const auto& [x, y] : points) p.insert(p.end(), {W(x), W(y)});
    Record(0x0324, p);
  }
  void PolyPolygon(const std::vector<Points>& polygons) {
    std::vector<std::uint16_t> p{W(static_cast<int>(polygons.size()))};
    for (const Points& polygon : polygons) p.push_back(W(static_cast<int>(polygon.size())));
    for (const Points& polygon : polygons) {
      for (const auto& [x, y] : polygon) p.insert(p.end(), {W(x), W(y)});
    }
    Record(0x0538, p);
  }
  // Text in code page 936 at (x, y), without options and spacing.
  void ExtTextOut(int x, int y, const std::string& text) {
    std::vector<std::uint16_t> p{W(y), W(x), W(static_cast<int>(text.size())), 0};
    std::string padded = text;
    if (padded.size() % 2 != 0) padded.push_back('\0');
    for (std::size_t i = 0; i < padded.size(); i += 2) p.push_back(Bytes(padded[i], padded[i + 1]));
    Record(0x0A32, p);
  }
  // The image as a 24-bit bottom-up bitmap stretched over the destination (copying its pixels).
  void StretchDib(int x, int y, int cx, int cy, const QImage& image) {
    const int w = image.width(), h = image.height(), row = (w * 3 + 3) & ~3;
    std::string dib;
    for (std::uint32_t v : {40U, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)}) Put32(dib, v);
    dib += std::string("\x01\x00\x18\x00", 4);
    for (int i = 0; i < 6; ++i) Put32(dib, 0);
    for (int yy = h - 1; yy >= 0; --yy) {
      std::string line(static_cast<std::size_t>(row), '\0');
      for (int xx = 0; xx < w; ++xx) {
        const QRgb c = image.pixel(xx, yy);
        line[static_cast<std::size_t>(3 * xx)] = static_cast<char>(qBlue(c));
        line[static_cast<std::size_t>(3 * xx + 1)] = static_cast<char>(qGreen(c));
        line[static_cast<std::size_t>(3 * xx + 2)] = static_cast<char>(qRed(c));
      }
      dib += line;
    }
    std::vector<std::uint16_t> p{Lo(0x00CC0020), Hi(0x00CC0020), 0, W(h), W(w), 0, 0, W(cy), W(cx), W(y), W(x)};
    for (std::size_t i = 0; i < dib.size(); i += 2) p.push_back(Bytes(dib[i], dib[i + 1]));
    Record(0x0F43, p);
  }
  // Any record with raw parameter words, or with a size of its own (in words), for damaged pictures.
  void Raw(std::uint16_t function, const std::vector<std::uint16_t>& params, std::int64_t sizeWords = -1) {
    Record(function, params, sizeWords);
  }

  // The metafile: the header, the records and the end record; with a placeable header over (0, 0)-(box) when
  // `placeableBox` is given.
  std::string Finish(std::pair<int, int> placeableBox = {0, 0}) const {
    std::string body = body_;
    Put32(body, 3);
    Put16(body, 0);
    std::string out;
    if (placeableBox.first != 0) {
      Put32(out, 0x9AC6CDD7);
      for (std::uint16_t v : {std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0}, W(placeableBox.first),
                              W(placeableBox.second), std::uint16_t{1440}}) {
        Put16(out, v);
      }
      Put32(out, 0);
      Put16(out, 0);
    }
    Put16(out, 1);
    Put16(out, 9);
    Put16(out, 0x300);
    Put32(out, static_cast<std::uint32_t>((18 + body.size()) / 2));
    Put16(out, 16);
    Put32(out, 64);
    Put16(out, 0);
    return out + body;
  }

 private:
  static std::uint16_t W(int v) { return static_cast<std::uint16_t>(v); }
  static std::uint16_t Lo(std::uint32_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }
  static std::uint16_t Hi(std::uint32_t v) { return static_cast<std::uint16_t>(v >> 16); }
  static std::uint16_t Bytes(char a, char b) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(a) | static_cast<unsigned char>(b) << 8);
  }
  static void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
  }
  static void Put32(std::string& out, std::uint32_t v) {
    Put16(out, Lo(v));
    Put16(out, Hi(v));
  }
  void Record(std::uint16_t function, const std::vector<std::uint16_t>& params, std::int64_t sizeWords = -1) {
    const auto words = sizeWords >= 0 ? static_cast<std::uint32_t>(sizeWords) : static_cast<std::uint32_t>(3 + params.size());
    Put32(body_, words);
    Put16(body_, function);
    for (std::uint16_t v : params) Put16(body_, v);
  }

  std::string body_;
};

}  // namespace velmora::test
