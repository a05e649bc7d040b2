#pragma once
// Record-like body text for layout tests and benchmarks: progress-note paragraphs of Chinese with western words
// and numbers, about 30 to a page, as code page 936 with CR between paragraphs.

#include <string>

#include "editor/model/Ansi.h"

namespace pellon::test {

inline std::string RecordText(int paragraphs) {
  std::string text;
  for (int i = 0; i < paragraphs; ++i) {
    if (i > 0) text += "\r";
    text += "第" + std::to_string(i + 1) + "行 病程记录：患者发热三天，体温38.5℃，咳嗽咳痰，WBC 6.5。";
    if (i % 3 == 0) text += "神志清楚，精神可，饮食睡眠良好，二便正常，未诉特殊不适，继续目前治疗方案观察。";
  }
  return Ansi(text);
}

}  // namespace pellon::test
