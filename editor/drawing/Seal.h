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

#include <string>
#include <vector>

#include "editor/model/BasicObj.h"

namespace pellon {

class CDrawRect;
class CTextFrame;

class CSeal : public CBasicObj {
  PLATFORM_DECLARE_SERIAL(CSeal)

 public:
  static constexpr int kEditSealCommand = 33225;

  CSeal();
  CSeal(CTableView* view, const CRect& rect);
  ~CSeal() override;

  void Serialize(platform::Archive& ar) override;
  int HitTest(CTableView*, int, int, bool) override { return 0; }
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void SetAuxText(const std::string& password) override { m_usePassword = password; }
  std::string GetAuxText() const override { return m_usePassword; }
  void Draw(CTableView* view, CDC* dc) override;
  void OnLButtonDblClk(CTableView* view, unsigned flags, int x, int y) override;
  void AppendContextMenu(CTableView* view, QMenu* menu) override;
  std::string GetObjName() const override { return m_name; }
  void SetObjName(const std::string& name) override { m_name = name; }

  virtual void SetDesignPassword(const std::string& password) { m_designPassword = password; }
  virtual std::string GetDesignPassword() const { return m_designPassword; }
  virtual void SetTopFontColor(CTableView* view, COLORREF color);
  virtual COLORREF GetTopFontColor() const;
  virtual void SetTopFontSize(CTableView* view, int size);
  virtual int GetTopFontSize() const;
  virtual void SetBotFontColor(CTableView* view, COLORREF color);
  virtual COLORREF GetBotFontColor() const;
  virtual void SetBotFontSize(CTableView* view, int size);
  virtual int GetBotFontSize() const;

  // Builds the ring, the emblem, the top text and the mark of a new seal.
  void Create(CTableView* view, const std::string& text, int emblemKind);
  // 0 no emblem, 1 a red star (pictures come from the design dialog through SetEmblemObject).
  void SetEmblem(CTableView* view, int kind);
  void SetEmblemObject(CBasicObj* emblem);
  void SetTopText(CTableView* view, const std::string& text);
  void SetBotText(CTableView* view, const std::string& text);
  std::string GetTopText() const;
  std::string GetBotText() const;
  void SetFootText1(CTableView* view, const std::string& text);
  void SetFootText2(CTableView* view, const std::string& text);
  std::string GetFootText1() const;
  std::string GetFootText2() const;
  void SetSealColor(CTableView* view, COLORREF color);
  void SetTopRadius(CTableView* view, int radius);
  void SetBotRadius(CTableView* view, int radius);
  void Relayout(CTableView* view);

  // Places characters on the arc around (cx, cy): mode 0 along the top, 1 along the bottom.
  static void DrawArcText(const std::vector<CBasicObj*>& characters, int cx, int cy, int radius, int spacing,
                          int mode);
  // The characters of a code page 936 text: a byte with the high bit set takes the next byte with it.
  static std::vector<std::string> SplitCharacters(const std::string& text);

  CDrawRect* Ring() const { return m_ring; }
  CBasicObj* Emblem() const { return m_emblem; }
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
  void SetArcText(CTableView* view, std::vector<CBasicObj*>& characters, const std::string& text, bool top);
  void SetFootText(CTableView* view, CTextFrame*& frame, const std::string& text, int height);
  void Repaint(CTableView* view);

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
