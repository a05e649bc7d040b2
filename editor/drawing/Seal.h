#pragma once
// CSeal: the circular electronic seal. A red ring (an ellipse shape), an emblem in the middle (a star, a picture
// or a metafile), characters along the upper and lower arcs (rotated characters) and up to two straight foot
// texts (text frames). Every part is an owned object at coordinates relative to the seal's top-left corner.
// It carries a design password (asked before the design dialog opens), a usage password (asked before copies)
// and a random anti-forgery mark.
//
// Archive form (schema 2004): the base part, the top and bottom characters (object arrays), ring and emblem
// (objects), top radius, top spacing, bottom radius, bottom spacing (int32 each), foot text 1 (object), the design
// password, the mark (int32); from schema 2001 the wrap type (int16) and distances; from 2002 foot text 2; from
// 2003 the object name; from 2004 the usage password. The passwords go through the stored-password transform.

#include <functional>
#include <string>
#include <vector>

#include "editor/model/BasicObj.h"
#include "editor/text/TextFrame.h"

namespace pellon {

class CDrawRect;
class CTextFrame;

class CSeal : public CBasicObj {
  PLATFORM_DECLARE_SERIAL(CSeal)

 public:
  static constexpr int kEditSealCommand = 33225;

  CSeal();
  CSeal(CEditView* view, const CRect& rect);
  ~CSeal() override;

  void Serialize(platform::Archive& ar) override;
  int HitTest(CEditView*, int, int, bool) override { return 0; }
  // A person's copy asks for the usage password first; the copy of an undo record does not.
  CBasicObj* Clone() const override;
  CBasicObj* CloneForRecord() const override;
  void CopyFrom(const CBasicObj* source) override;
  void SetAuxText(const std::string& password) override { m_usePassword = password; }
  std::string GetAuxText() const override { return m_usePassword; }
  void Draw(CEditView* view, CDC* dc) override;
  void OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) override;
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  void ShowPropertySheet(CEditView* view) override;
  std::string GetObjName() const override { return m_name; }
  void SetObjName(const std::string& name) override { m_name = name; }

  virtual void SetDesignPassword(const std::string& password) { m_designPassword = password; }
  virtual std::string GetDesignPassword() const { return m_designPassword; }
  virtual void SetTopFontColor(CEditView* view, COLORREF color);
  virtual COLORREF GetTopFontColor() const;
  virtual void SetTopFontSize(CEditView* view, int size);
  virtual int GetTopFontSize() const;
  virtual void SetBotFontColor(CEditView* view, COLORREF color);
  virtual COLORREF GetBotFontColor() const;
  virtual void SetBotFontSize(CEditView* view, int size);
  virtual int GetBotFontSize() const;
  // The arc characters' weight, font and width (every character of the arc; getters read the first character,
  // or give 400, "宋体" and 100 without characters).
  void SetTopWeight(CEditView* view, int weight);
  void SetBotWeight(CEditView* view, int weight);
  int GetTopWeight() const { return m_topChars.empty() ? 400 : m_topChars.front()->GetWeight(); }
  int GetBotWeight() const { return m_botChars.empty() ? 400 : m_botChars.front()->GetWeight(); }
  void SetTopFontName(CEditView* view, const std::string& name);
  void SetBotFontName(CEditView* view, const std::string& name);
  std::string GetTopFontName() const { return ArcFontName(m_topChars); }
  std::string GetBotFontName() const { return ArcFontName(m_botChars); }
  void SetTopAspect(CEditView* view, int percent);
  void SetBotAspect(CEditView* view, int percent);
  int GetTopAspect() const { return m_topChars.empty() ? 100 : m_topChars.front()->GetAspectX(); }
  int GetBotAspect() const { return m_botChars.empty() ? 100 : m_botChars.front()->GetAspectX(); }
  // The foot texts' font (each on its text frame; getters give the default without a frame). A new size also
  // makes the frame's bottom its top + font height / 10 + 50.
  void SetFoot1Weight(CEditView* view, int weight) { SetFootWeight(view, m_foot1, weight); }
  void SetFoot2Weight(CEditView* view, int weight) { SetFootWeight(view, m_foot2, weight); }
  int GetFoot1Weight() const { return FootWeight(m_foot1); }
  int GetFoot2Weight() const { return FootWeight(m_foot2); }
  void SetFoot1FontName(CEditView* view, const std::string& name) { SetFootFontName(view, m_foot1, name); }
  void SetFoot2FontName(CEditView* view, const std::string& name) { SetFootFontName(view, m_foot2, name); }
  std::string GetFoot1FontName() const { return FootFontName(m_foot1); }
  std::string GetFoot2FontName() const { return FootFontName(m_foot2); }
  void SetFoot1Aspect(CEditView* view, int percent) { SetFootAspect(view, m_foot1, percent); }
  void SetFoot2Aspect(CEditView* view, int percent) { SetFootAspect(view, m_foot2, percent); }
  int GetFoot1Aspect() const { return FootAspect(m_foot1); }
  int GetFoot2Aspect() const { return FootAspect(m_foot2); }
  void SetFoot1FontSize(CEditView* view, int size) { SetFootFontSize(view, m_foot1, size); }
  void SetFoot2FontSize(CEditView* view, int size) { SetFootFontSize(view, m_foot2, size); }
  int GetFoot1FontSize() const { return FootFontSize(m_foot1); }
  int GetFoot2FontSize() const { return FootFontSize(m_foot2); }
  // A foot text's top (0.1 mm inside the seal); its bottom follows at top + font height / 10 + 50. 0 without it.
  void SetFootTop1(CEditView* view, int top) { SetFootTop(view, m_foot1, top); }
  void SetFootTop2(CEditView* view, int top) { SetFootTop(view, m_foot2, top); }
  int GetFootTop1() const { return m_foot1 != nullptr ? m_foot1->GetRect().top : 0; }
  int GetFootTop2() const { return m_foot2 != nullptr ? m_foot2->GetRect().top : 0; }
  // The seal and its ring take the size (only with a ring); the parts are laid out again.
  void SetRingSize(CEditView* view, int width, int height);
  // The emblem becomes a square of that radius round the seal's middle (only with an emblem).
  void SetEmblemRadius(CEditView* view, int radius);

  // Builds the ring, the emblem, the top text and the mark of a new seal.
  void Create(CEditView* view, const std::string& text, int emblemKind);
  // 0 no emblem, 1 a red star (pictures come from the design dialog through SetEmblemObject).
  void SetEmblem(CEditView* view, int kind);
  void SetEmblemObject(CBasicObj* emblem);
  void SetTopText(CEditView* view, const std::string& text);
  void SetBotText(CEditView* view, const std::string& text);
  std::string GetTopText() const;
  std::string GetBotText() const;
  void SetFootText1(CEditView* view, const std::string& text);
  void SetFootText2(CEditView* view, const std::string& text);
  std::string GetFootText1() const;
  std::string GetFootText2() const;
  void SetSealColor(CEditView* view, COLORREF color);
  void SetTopRadius(CEditView* view, int radius);
  void SetBotRadius(CEditView* view, int radius);
  void Relayout(CEditView* view);

  // Places characters on the arc around (cx, cy): mode 0 along the top, 1 along the bottom.
  static void DrawArcText(const std::vector<CBasicObj*>& characters, int cx, int cy, int radius, int spacing,
                          int mode);
  // The characters of a code page 936 text: a byte with the high bit set takes the next byte with it.
  static std::vector<std::string> SplitCharacters(const std::string& text);

  CDrawRect* Ring() const { return m_ring; }
  CBasicObj* Emblem() const { return m_emblem; }
  CTextFrame* Foot1() const { return m_foot1; }
  CTextFrame* Foot2() const { return m_foot2; }
  const std::vector<CBasicObj*>& TopChars() const { return m_topChars; }
  const std::vector<CBasicObj*>& BotChars() const { return m_botChars; }

  int m_topRadius = 100;
  int m_topSpacing = 200;
  int m_topStart = 0;
  int m_botRadius = 150;
  int m_botSpacing = 200;
  int m_botStart = 0;
  int m_mark = 0;

 private:
  void DeleteParts();
  void SetArcText(CEditView* view, std::vector<CBasicObj*>& characters, const std::string& text, bool top);
  void SetFootText(CEditView* view, CTextFrame*& frame, const std::string& text, int height);
  void Repaint(CEditView* view);
  void SetFootWeight(CEditView* view, CTextFrame* frame, int weight);
  void SetFootFontName(CEditView* view, CTextFrame* frame, const std::string& name);
  void SetFootAspect(CEditView* view, CTextFrame* frame, int percent);
  void SetFootFontSize(CEditView* view, CTextFrame* frame, int size);
  void SetFootTop(CEditView* view, CTextFrame* frame, int top);
  static std::string ArcFontName(const std::vector<CBasicObj*>& characters);
  void ApplyToArc(CEditView* view, std::vector<CBasicObj*>& characters, const std::function<void(CBasicObj*)>& set);
  static int FootWeight(const CTextFrame* frame);
  static std::string FootFontName(const CTextFrame* frame);
  static int FootAspect(const CTextFrame* frame);
  static int FootFontSize(const CTextFrame* frame);

  CDrawRect* m_ring = nullptr;
  CBasicObj* m_emblem = nullptr;
  std::vector<CBasicObj*> m_topChars;
  std::vector<CBasicObj*> m_botChars;
  CTextFrame* m_foot1 = nullptr;
  CTextFrame* m_foot2 = nullptr;
  std::string m_designPassword;
  std::string m_usePassword;
  std::string m_name;
};

}  // namespace pellon
