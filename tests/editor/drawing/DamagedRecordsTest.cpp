/*
 * Feeds cut and altered records of the drawing objects to the loader and accepts two outcomes: an
 * object or null comes back, or an ArchiveError is thrown. Each maker builds one sample object,
 * whose stored bytes must first load as they are. Those bytes then go to ExpectSafeReading, which
 * shortens them and overwrites bytes at random. Another kind of exception escapes the handlers and
 * fails the test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "editor/drawing/Circle.h"
#include "editor/drawing/DrawRect.h"
#include "editor/drawing/FrameImage.h"
#include "editor/drawing/GroupObj.h"
#include "editor/drawing/Line.h"
#include "editor/drawing/OleObj.h"
#include "editor/drawing/PolyLine.h"
#include "editor/drawing/Rectangle.h"
#include "editor/drawing/Seal.h"
#include "editor/drawing/WmfFrame.h"
#include "tests/editor/drawing/ShapeTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace pellon {
namespace {

// Reading a damaged record either fails with an archive error or gives an object; it never crashes or hangs.
void ExpectSafeReading(const std::string& good) {
  // The step is a 64th of the record but at least 1. A record of 640 bytes is cut at 0, 10, 20 and
  // so on, a short one at every length. The empty input is included, the full record is not.
  for (size_t length = 0; length < good.size(); length += std::max<size_t>(1, good.size() / 64)) {
    try {
      test::LoadObject<CBasicObj>(good.substr(0, length));
    } catch (const platform::ArchiveError&) {
    }
  }
  // The fixed seed gives the same damage on each run with the same library, so a failure can be
  // repeated.
  std::srand(11);
  for (int round = 0; round < 100; ++round) {
    std::string bad = good;
    // Three positions are drawn independently. One may come up twice, and a new byte may equal the
    // old one, so a round can change fewer than three bytes.
    for (int k = 0; k < 3; ++k) bad[static_cast<size_t>(std::rand()) % bad.size()] = static_cast<char>(std::rand());
    try {
      test::LoadObject<CBasicObj>(bad);
    } catch (const platform::ArchiveError&) {
    }
  }
}

TEST(DamagedRecords, EveryDrawingObjectReadsSafely) {
  // The objects carry content where their kind has some, such as points, children, a picture or an
  // item, so that the damage can also reach counts and nested records.
  std::vector<std::function<std::unique_ptr<CBasicObj>()>> makers = {
      [] { return std::make_unique<CDrawRect>(nullptr, CRect(0, 0, 100, 100)); },
      [] { return std::make_unique<CDataRectangle>(nullptr, CRect(0, 0, 100, 100)); },
      [] {
        auto arrow = std::make_unique<CArrowLine>(nullptr, CRect(0, 0, 100, 100), nullptr);
        arrow->m_endType = 2;
        return arrow;
      },
      [] {
        auto line = std::make_unique<CPolyLine>(nullptr, CRect(), nullptr);
        for (int i = 0; i < 5; ++i) line->AddPoint(CPoint(i * 10, i * i), nullptr);
        return line;
      },
      [] { return std::make_unique<CCircle>(nullptr, 10, 10, 5, nullptr); },
      [] {
        auto group = std::make_unique<CGroupObj>(nullptr, CRect(), nullptr);
        group->AddChild(new CRectangle(nullptr, CRect(0, 0, 50, 50)));
        group->AddChild(new CCircle(nullptr, 10, 10, 5, nullptr));
        return group;
      },
      [] {
        auto frame = std::make_unique<CFrameImage>(nullptr, CRect(0, 0, 100, 100), nullptr);
        QImage image(3, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        CDibmap dib;
        dib.SetImage(image);
        frame->SetDib(nullptr, &dib);
        return frame;
      },
      [] {
        auto seal = std::make_unique<CSeal>(nullptr, CRect(0, 0, 390, 390));
        seal->Create(nullptr, "AB", 1);
        return seal;
      },
      [] { return std::make_unique<CWMFFrame>(nullptr, CRect(0, 0, 10, 10), std::string(), nullptr); },
      [] {
        auto object = std::make_unique<COleObj>(nullptr, CRect(0, 0, 10, 10));
        object->SetItem(std::make_unique<COleItem>());
        return object;
      },
  };
  for (const auto& make : makers) {
    const std::unique_ptr<CBasicObj> object = make();
    const std::string good = test::StoreObject(*object);
    // A sound record that did not load would make the damaged readings meaningless, so the test
    // stops here and names the class.
    ASSERT_NE(test::LoadObject<CBasicObj>(good), nullptr) << object->GetRuntimeClass()->name;
    ExpectSafeReading(good);
  }
}

}  // namespace
}  // namespace pellon
