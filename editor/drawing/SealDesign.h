#pragma once
// The seal design dialog "定制印章" (379) of a circular seal. Every change is applied to the seal at once and the
// seal repaints; OK and "关闭" only close the dialog, nothing is rolled back. The reactions of the controls are
// public operations, so the dialog's widgets, the view's commands and tests drive the same code.
//
// The opener fills the members from the seal (FillFromSeal) and gives the HTTP location folder, whose
// "Seal/SealInfo.txt" lists the remote emblem pictures offered after "无", "五角星" and "图片".
// Lengths are 0.1 mm; size codes are font size codes (0 .. -14 the Chinese sizes, positive points).

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/drawing/SealPictures.h"
#include "editor/model/Types.h"

class QWidget;

namespace pellon {

class CBasicObj;
class CSeal;
class CEditView;

// The HTTP location folder the design dialog opened by a double click offers the remote emblems from; the
// control sets it with its own HTTP location folder ("" offers none).
std::string GetSealHttpLocationDir();
void SetSealHttpLocationDir(const std::string& folder);

class CSealDesignDlg {
 public:
  static constexpr int kId = 379;
  static constexpr int kFirstRemoteEmblem = 10;
  static constexpr size_t kMaxTextCharacters = 100;  // of each text box

  CSealDesignDlg(CEditView* view, CSeal* seal);
  // The members from the seal, as the double-click opener fills them (with the passwords).
  void FillFromSeal();
  // Reads the seal list when the HTTP location folder is set; the emblem box then offers its names.
  void LoadEmblemList(const std::string& httpLocationDir);
  // The emblem box's rows: text (code page 936) and item value (0 "无", 1 "五角星", 2 "图片", 10 + i listed).
  std::vector<std::pair<std::string, int>> EmblemEntries() const;
  // The item value the box shows for the seal's current emblem.
  int CurrentEmblemValue() const;
  // Shows the dialog (through the installed SealDesignService); 1 after "确定", 2 after "关闭". Where nothing can
  // be shown the modal responder answers (without one the dialog is closed at once).
  int DoModal(QWidget* parent = nullptr);
  // The seal being designed (null for none).
  CSeal* Seal() const { return m_seal; }

  // ---- the size boxes ----
  // The size list's texts (code page 936): the fifteen Chinese sizes, then the point sizes.
  static const std::vector<std::string>& SizeEntries();
  // The code of an entry; `current` when the entry reads as no number or as 0.
  static int SizeCodeOfEntry(int entry, int current);
  // The entry a code selects: -code for 0 and below (below -14 as -9); for points the first entry from 1 on,
  // wrapping round, whose text begins with the code's digits; -1 when none does.
  static int EntryOfSizeCode(int code);

  // ---- reactions: each applies to the seal at once ----
  void OnTopText(const std::string& text);
  void OnBotText(const std::string& text);
  void OnFootText1(const std::string& text);
  void OnFootText2(const std::string& text);
  void OnTopFont(const std::string& name);
  void OnBotFont(const std::string& name);
  void OnTopSize(int entry);
  void OnBotSize(int entry);
  void OnTopBold();
  void OnBotBold();
  void OnTopAspectStep(int percent);
  void OnBotAspectStep(int percent);
  void OnTopSpacingStep(int degrees);
  void OnBotSpacingStep(int degrees);
  void OnTopRadius(int tenths);
  void OnBotRadius(int tenths);
  void OnOuterRadius(int tenths);
  void OnEllipseRatio(float ratio);
  void OnRingStyle(int style);
  void OnEmblem(int itemValue);
  void OnEmblemRadius(int tenths);
  void OnShowStar();
  void OnSealColour(COLORREF colour);
  // "长型": the foot text's width 80 percent when set, 100 when cleared.
  void OnFoot1Long();
  void OnFoot2Long();
  void OnFoot1Font(const std::string& name);
  void OnFoot2Font(const std::string& name);
  void OnFoot1Size(int entry);
  void OnFoot2Size(int entry);
  void OnFoot1Bold();
  void OnFoot2Bold();
  // "位置": the foot text's top in 0.1 mm.
  void OnFoot1Top(int tenths);
  void OnFoot2Top(int tenths);
  // "设计密码" / "使用密码": the password-setting dialog captioned with the button's text, preset with the
  // member; after OK the new password (none after "清除密码") goes to the member and to the seal.
  void OnDesignPassword(QWidget* parent = nullptr);
  void OnUsePassword(QWidget* parent = nullptr);
  // The checks of "确定": texts at most 100 characters, spacings 0 to 360, widths 30 to 300, starts -360 to 360.
  // False after the range message.
  bool Validate() const;

  // ---- members ----
  int m_topSize = 16, m_botSize = 16, m_foot1Size = 16, m_foot2Size = 16;
  COLORREF m_sealColour = 0x0000FF;
  int m_ringStyle = 102;
  std::string m_designPassword, m_usePassword;
  float m_ellipseRatio = 1.0f;
  std::vector<std::string> m_sealNames, m_fileNames;
  int m_showStar = 0;
  std::string m_topText, m_botText, m_footText1, m_footText2;
  int m_topSpacing = 0, m_botSpacing = 0;  // whole degrees
  int m_outerRadius = 0, m_emblemRadius = 0, m_topRadius = 0, m_botRadius = 0;
  int m_topBold = 0, m_botBold = 0, m_foot1Bold = 0, m_foot2Bold = 0;
  int m_foot1Long = 0, m_foot2Long = 0;
  int m_foot1Top = 0, m_foot2Top = 0;
  int m_mark = 0;
  int m_botAspect = 100, m_topAspect = 100;
  int m_botStart = 0, m_topStart = 0;
  int m_expanded = 0;
  std::string m_httpLocationDir;

 private:
  void ApplyToArc(bool top, const std::function<void(CBasicObj*)>& apply);
  void SetRingSize();
  CEditView* m_view;
  CSeal* m_seal;
};

}  // namespace pellon
