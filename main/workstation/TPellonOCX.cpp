/*
 * Hosts the ActiveX document editor and offers it in two ways. TPellonOCX gives each property,
 * event and method a typed C++ member that goes to the control by a fixed dispatch identifier.
 * PellonEditorControl wraps one such widget for callers that know members only by name: it looks
 * the name up in the control's own type description, converts QVariant arguments to COM variants
 * and converts the result back. The factory at the end builds the wrapper and hands it out only if
 * the control could be created. Failures on these paths come back as empty values, not as
 * exceptions.
 */
#include "main/workstation/TPellonOCX.h"

#include <QVBoxLayout>
#include <QtGlobal>

namespace velmora {

using platform::Variant;

// Construction does not throw when the control cannot be created, so an owner has to ask whether
// it exists before relying on it, as the factory below does through Created().
TPellonOCX::TPellonOCX(QWidget* parent) : ControlContainer(parent) {
  // An editor area without its control stays empty; the reason goes to the program's log.
  if (platform::FAILED(CreateControl(kClsid))) qWarning("document editor: %s", LastError().c_str());
}

// A missing control and a failed call both give an empty variant. The caller cannot tell them from
// a method that returned nothing, so code that needs the HRESULT has to use Call directly, as
// PellonEditorControl does.
Variant TPellonOCX::Invoke(int id, const std::vector<Variant>& args) const {
  if (!HasControl()) return {};
  platform::HRESULT hr = platform::S_OK;
  Variant result = Call(id, args, &hr);
  return platform::SUCCEEDED(hr) ? result : Variant();
}

// ---- properties ----

short TPellonOCX::GetContextMenuType() const { return Get(kContextMenuType).ToI2(); }
// Properties are read with Get and written with Put, unlike the methods further down, which are
// dispatch calls. A member moved from one group to the other needs the other kind of access.
void TPellonOCX::SetContextMenuType(short type) { Put(kContextMenuType, Variant(type)); }
bool TPellonOCX::GetbShowBar() const { return Get(kbShowBar).ToBool(); }
void TPellonOCX::SetbShowBar(bool show) { Put(kbShowBar, Variant(show)); }
bool TPellonOCX::GetbShowWorkFormMenu() const { return Get(kbShowWorkFormMenu).ToBool(); }
void TPellonOCX::SetbShowWorkFormMenu(bool show) { Put(kbShowWorkFormMenu, Variant(show)); }

// ---- events ----

void TPellonOCX::OnEventBeforeShowContextMenu(std::function<void()> handler) {
  // The handler is copied into the lambda, so the caller's function object may go away after
  // registration. An empty std::function is tested at each event because calling one would throw
  // std::bad_function_call.
  SetEventHandler(kEventBeforeShowContextMenu, [handler](const std::vector<Variant>&) {
    if (handler) handler();
  });
}

void TPellonOCX::OnEventLButtonDown(std::function<void()> handler) {
  SetEventHandler(kEventLButtonDown, [handler](const std::vector<Variant>&) {
    if (handler) handler();
  });
}

// The event's arguments are dropped and the handler returns nothing, so a handler can act before
// the save but cannot answer the control through this member.
void TPellonOCX::OnEventBeforeSaveFile(std::function<void()> handler) {
  SetEventHandler(kEventBeforeSaveFile, [handler](const std::vector<Variant>&) {
    if (handler) handler();
  });
}

void TPellonOCX::OnEventKeyDown(std::function<void(short, short)> handler) {
  // The handler runs only when exactly two arguments arrive; an event with any other number is
  // ignored instead of being read past its end. Deref is needed because a control may pass event
  // arguments by reference, and a short holds each value after that.
  SetEventHandler(kEventKeyDown, [handler](const std::vector<Variant>& args) {
    if (handler && args.size() == 2) handler(args[0].Deref().ToI2(), args[1].Deref().ToI2());
  });
}

// ---- methods: one dispatch call each ----

bool TPellonOCX::SetMimeFileString(const QString& strMime) { return Bool(kSetMimeFileString, {Arg(strMime)}); }
// The helper named in each body fixes how the result is read: Text for a string, Bool for a flag,
// Short for a 16-bit number, Void where nothing comes back. It has to agree with the declared
// return type.
QString TPellonOCX::GetMimeFileString() { return Text(kGetMimeFileString); }
bool TPellonOCX::OnNewFile() { return Bool(kOnNewFile); }
bool TPellonOCX::OpenDocFile(const QString& strFileName) { return Bool(kOpenDocFile, {Arg(strFileName)}); }
bool TPellonOCX::OnSaveFile(const QString& strFileName) { return Bool(kOnSaveFile, {Arg(strFileName)}); }
// The short goes into the variant as a short, not as an int, so that the variant's type follows
// the declared parameter. The same holds for the other short parameters below.
void TPellonOCX::SetFileProtectType(short nType) { Void(kSetFileProtectType, {Variant(nType)}); }
void TPellonOCX::DiscardUndo() { Void(kDiscardUndo); }
QString TPellonOCX::GetDocText() { return Text(kGetDocText); }
// Arguments are passed by position, so the order in the braces has to be the control's own: the
// text to find, the text to put in, then the case flag. Swapping two strings would still compile.
void TPellonOCX::ReplaceAllText(const QString& strOld, const QString& strNew, bool bCase) { Void(kReplaceAllText, {Arg(strOld), Arg(strNew), Variant(bCase)}); }
void TPellonOCX::ReplacePageText(const QString& strOld, const QString& strNew, bool bCase) { Void(kReplacePageText, {Arg(strOld), Arg(strNew), Variant(bCase)}); }
void TPellonOCX::InsertTextAtCurCaret(const QString& strText) { Void(kInsertTextAtCurCaret, {Arg(strText)}); }
void TPellonOCX::InsertTextAtHead(const QString& strText) { Void(kInsertTextAtHead, {Arg(strText)}); }
void TPellonOCX::InsertTextAtTail(const QString& strText) { Void(kInsertTextAtTail, {Arg(strText)}); }
void TPellonOCX::InputReturn() { Void(kInputReturn); }
bool TPellonOCX::InsertTextAtObjTail(const QString& strObjName, const QString& strText) { return Bool(kInsertTextAtObjTail, {Arg(strObjName), Arg(strText)}); }
bool TPellonOCX::SetTextFrameString(const QString& strObjName, const QString& strValue) { return Bool(kSetTextFrameString, {Arg(strObjName), Arg(strValue)}); }
void TPellonOCX::SetEmendState(bool bEmend) { Void(kSetEmendState, {Variant(bEmend)}); }
// Asks the control for its state, with nothing cached on this side, so it also shows a change made
// inside the editor.
bool TPellonOCX::GetEmendState() { return Bool(kGetEmendState); }
void TPellonOCX::SetCurUser(const QString& strName) { Void(kSetCurUser, {Arg(strName)}); }
QString TPellonOCX::GetCurUser() { return Text(kGetCurUser); }
// Revision colours belong to a user name, so the name has to be the same string that SetCurUser
// was given; the "name:number" form built by RevisionUser is one such string.
bool TPellonOCX::SetInsertEmendColor(const QString& strUser, int clr) { return Bool(kSetInsertEmendColor, {Arg(strUser), Variant(clr)}); }
bool TPellonOCX::SetDeleteEmendColor(const QString& strUser, int clr) { return Bool(kSetDeleteEmendColor, {Arg(strUser), Variant(clr)}); }
void TPellonOCX::AcceptEmend() { Void(kAcceptEmend); }
void TPellonOCX::AcceptAllEmend() { Void(kAcceptAllEmend); }
void TPellonOCX::RefuseEmend() { Void(kRefuseEmend); }
void TPellonOCX::RefuseAllEmend() { Void(kRefuseAllEmend); }
QString TPellonOCX::GetCurWorkFormName() { return Text(kGetCurWorkFormName); }
bool TPellonOCX::RenameWorkForm(const QString& strOldName, const QString& strNewName) { return Bool(kRenameWorkForm, {Arg(strOldName), Arg(strNewName)}); }
bool TPellonOCX::DeleteWorkForm(const QString& strName) { return Bool(kDeleteWorkForm, {Arg(strName)}); }
void TPellonOCX::OnNewWorkFormAfter() { Void(kOnNewWorkFormAfter); }
void TPellonOCX::OnCopyWorkForm() { Void(kOnCopyWorkForm); }
void TPellonOCX::OnPasteWorkFormAfter() { Void(kOnPasteWorkFormAfter); }
// The four numbers are edges, not a position with a size: 10, 20, 110, 70 describe a frame 100
// wide and 50 high.
void TPellonOCX::NewImage(int nLeft, int nTop, int nRight, int nBottom, const QString& strImagePathName) { Void(kNewImage, {Variant(nLeft), Variant(nTop), Variant(nRight), Variant(nBottom), Arg(strImagePathName)}); }
void TPellonOCX::SetCurObjName(const QString& strName) { Void(kSetCurObjName, {Arg(strName)}); }
QString TPellonOCX::GetCurObjName() { return Text(kGetCurObjName); }
bool TPellonOCX::SelectObject(const QString& strName) { return Bool(kSelectObject, {Arg(strName)}); }
// The spelling matches the identifier constant; renaming one means renaming the other.
bool TPellonOCX::DelectObject(const QString& strObjName) { return Bool(kDelectObject, {Arg(strObjName)}); }
bool TPellonOCX::LockObject(const QString& strObjName, short nLockType) { return Bool(kLockObject, {Arg(strObjName), Variant(nLockType)}); }
bool TPellonOCX::SetObjectTop(const QString& strObjName, int nTop) { return Bool(kSetObjectTop, {Arg(strObjName), Variant(nTop)}); }
bool TPellonOCX::SetObjectHeight(const QString& strObjName, int nHeight) { return Bool(kSetObjectHeight, {Arg(strObjName), Variant(nHeight)}); }
bool TPellonOCX::FollowCurObj(bool bAtCurCaretPos) { return Bool(kFollowCurObj, {Variant(bAtCurCaretPos)}); }
void TPellonOCX::OnLockSelObj() { Void(kOnLockSelObj); }
void TPellonOCX::OnAbsoluteLockSelObj() { Void(kOnAbsoluteLockSelObj); }
void TPellonOCX::OnOpenObjProDlg() { Void(kOnOpenObjProDlg); }
void TPellonOCX::OnLayoutLeft() { Void(kOnLayoutLeft); }
void TPellonOCX::OnLayoutHorCenter() { Void(kOnLayoutHorCenter); }
void TPellonOCX::OnLayoutRight() { Void(kOnLayoutRight); }
void TPellonOCX::OnObjectMoveToBottomLayer() { Void(kOnObjectMoveToBottomLayer); }
void TPellonOCX::OnBelowText() { Void(kOnBelowText); }
void TPellonOCX::OnMacroRange() { Void(kOnMacroRange); }
void TPellonOCX::OnInsertTextFrame() { Void(kOnInsertTextFrame); }
void TPellonOCX::OnInsertRectangle() { Void(kOnInsertRectangle); }
void TPellonOCX::OnInsertConLine() { Void(kOnInsertConLine); }
void TPellonOCX::OnInsertImage() { Void(kOnInsertImage); }
void TPellonOCX::OnInsertCircleSeal() { Void(kOnInsertCircleSeal); }
void TPellonOCX::OnInsertPageHead() { Void(kOnInsertPageHead); }
void TPellonOCX::OnInsertPageFoot() { Void(kOnInsertPageFoot); }
void TPellonOCX::OnInsertPageNum() { Void(kOnInsertPageNum); }
void TPellonOCX::OnInsertDateString() { Void(kOnInsertDateString); }
void TPellonOCX::SetPageHeader(const QString& strText, short nAlign) { Void(kSetPageHeader, {Arg(strText), Variant(nAlign)}); }
void TPellonOCX::SetPageFooter(const QString& strText, short nAlign) { Void(kSetPageFooter, {Arg(strText), Variant(nAlign)}); }
QString TPellonOCX::GetPageFooter() { return Text(kGetPageFooter); }
void TPellonOCX::OnInsertTable() { Void(kOnInsertTable); }
// UnlistedMethodId below compares against this exact spelling, so a corrected name here would no
// longer match the text used by callers that go by name.
void TPellonOCX::OnInsertTableRowBefor() { Void(kOnInsertTableRowBefor); }
void TPellonOCX::OnInsertTableRowAfter() { Void(kOnInsertTableRowAfter); }
void TPellonOCX::OnInsertTableColBefore() { Void(kOnInsertTableColBefore); }
void TPellonOCX::OnInsertTableColAfter() { Void(kOnInsertTableColAfter); }
void TPellonOCX::OnDelCurTableRow() { Void(kOnDelCurTableRow); }
void TPellonOCX::OnDelCurTableCol() { Void(kOnDelCurTableCol); }
void TPellonOCX::OnUniteTableCell() { Void(kOnUniteTableCell); }
void TPellonOCX::OnSplitTableCell() { Void(kOnSplitTableCell); }
void TPellonOCX::OnHorDivideTable() { Void(kOnHorDivideTable); }
void TPellonOCX::OnVerDivideTable() { Void(kOnVerDivideTable); }
void TPellonOCX::OnHorMergeTable() { Void(kOnHorMergeTable); }
void TPellonOCX::OnVerMergeTable() { Void(kOnVerMergeTable); }
void TPellonOCX::OnSameAllTableRowHeight() { Void(kOnSameAllTableRowHeight); }
void TPellonOCX::OnSameAllTableColWidth() { Void(kOnSameAllTableColWidth); }
void TPellonOCX::OnTableOutlook() { Void(kOnTableOutlook); }
void TPellonOCX::OnInputTableFormula() { Void(kOnInputTableFormula); }
void TPellonOCX::OnImportOutData() { Void(kOnImportOutData); }
void TPellonOCX::SetSelCellLock(bool bLock) { Void(kSetSelCellLock, {Variant(bLock)}); }
void TPellonOCX::SetSelFontName(const QString& strFontName) { Void(kSetSelFontName, {Arg(strFontName)}); }
void TPellonOCX::SetSelFontNum(int nFontNum) { Void(kSetSelFontNum, {Variant(nFontNum)}); }
void TPellonOCX::SetSelBold(bool bBold) { Void(kSetSelBold, {Variant(bBold)}); }
void TPellonOCX::SetSelItalic(bool bItalic) { Void(kSetSelItalic, {Variant(bItalic)}); }
void TPellonOCX::SetSelUnderLine(bool bUnderLine) { Void(kSetSelUnderLine, {Variant(bUnderLine)}); }
void TPellonOCX::SetSelTextColor(int bColor) { Void(kSetSelTextColor, {Variant(bColor)}); }
void TPellonOCX::SetSelParagraphLocateType(short nType) { Void(kSetSelParagraphLocateType, {Variant(nType)}); }
void TPellonOCX::SetSelSentenceType(short nType) { Void(kSetSelSentenceType, {Variant(nType)}); }
void TPellonOCX::OnFontSetting() { Void(kOnFontSetting); }
void TPellonOCX::OnParagraphSetting() { Void(kOnParagraphSetting); }
void TPellonOCX::SetFontStyleText(const QString& strText) { Void(kSetFontStyleText, {Arg(strText)}); }
void TPellonOCX::OnEditUndo() { Void(kOnEditUndo); }
void TPellonOCX::OnEditRedo() { Void(kOnEditRedo); }
void TPellonOCX::OnEditCut() { Void(kOnEditCut); }
void TPellonOCX::OnEditCopy() { Void(kOnEditCopy); }
void TPellonOCX::OnEditPaste() { Void(kOnEditPaste); }
void TPellonOCX::OnEditClear() { Void(kOnEditClear); }
void TPellonOCX::OnEditSelectAll() { Void(kOnEditSelectAll); }
void TPellonOCX::OnEditFind() { Void(kOnEditFind); }
void TPellonOCX::SetDisplayScale(short nScale) { Void(kSetDisplayScale, {Variant(nScale)}); }
void TPellonOCX::ShowHorRuler(bool bShow) { Void(kShowHorRuler, {Variant(bShow)}); }
void TPellonOCX::ShowVerRuler(bool bShow) { Void(kShowVerRuler, {Variant(bShow)}); }
void TPellonOCX::EnableInvalidate() { Void(kEnableInvalidate); }
short TPellonOCX::GetPageCount() { return Short(kGetPageCount); }
// Page index and scale are 16-bit, so a larger int is narrowed at the call, before the control
// sees it.
bool TPellonOCX::ExportPageImage(const QString& strFileName, short nPageIndex, short nScale, bool bMirror) { return Bool(kExportPageImage, {Arg(strFileName), Variant(nPageIndex), Variant(nScale), Variant(bMirror)}); }
void TPellonOCX::OnPageSetting() { Void(kOnPageSetting); }
void TPellonOCX::OnPrintSetup() { Void(kOnPrintSetup); }
void TPellonOCX::OnPrint() { Void(kOnPrint); }
void TPellonOCX::OnPrintPreview() { Void(kOnPrintPreview); }
void TPellonOCX::SetAppName(const QString& strName) { Void(kSetAppName, {Arg(strName)}); }

// ---- the DocumentEditor connection ----

namespace {

// Picks the COM type from the QVariant's stored type, so the caller's C++ type decides what the
// control receives: a short stays a short and an int stays an int.
Variant ToVariant(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool: return Variant(value.toBool());
    case QMetaType::Short: return Variant(static_cast<short>(value.toInt()));
    case QMetaType::Int: return Variant(value.toInt());
    case QMetaType::Double: return Variant(value.toDouble());
    case QMetaType::QString: return Variant(value.toString());
    // Any other valid type travels as text: a qlonglong 42 arrives as the string "42". An invalid
    // QVariant becomes an empty variant, which keeps its place among the arguments.
    default: return value.isValid() ? Variant(value.toString()) : Variant();
  }
}

// Converts by the variant's type tag. Both float widths become double, an empty variant becomes an
// invalid QVariant, and types without a case of their own are read as a 32-bit integer. A
// by-reference variant carries a different tag and would miss its case, which is why event
// arguments are dereferenced first.
QVariant ToQVariant(const Variant& value) {
  switch (value.Type()) {
    case platform::VT_EMPTY: return {};
    case platform::VT_BOOL: return value.ToBool();
    case platform::VT_BSTR: return value.ToQString();
    case platform::VT_R4:
    case platform::VT_R8: return value.ToR8();
    default: return value.ToI4();
  }
}

// One TPellonOCX filling a form's editor area; calls by name go through the control's own member list.
class PellonEditorControl : public EditorControl {
 public:
  // The host has to be non-null, which the factory checks. It becomes the widget's Qt parent, so
  // the widget may be destroyed by the host or by this object, whichever goes first.
  explicit PellonEditorControl(QWidget* host) : ocx_(new TPellonOCX(host)) {
    // An existing layout is kept, since a widget can have only one; its margins are cleared so
    // that the editor fills the host.
    if (host->layout() == nullptr) new QVBoxLayout(host);
    host->layout()->setContentsMargins(0, 0, 0, 0);
    host->layout()->addWidget(ocx_);
  }
  // If the host has already destroyed the widget, the QPointer is null and the delete does
  // nothing. Otherwise the widget is deleted here and Qt takes it out of the host.
  ~PellonEditorControl() override { delete ocx_.data(); }

  // False both when the control could not be created and when the widget has since been destroyed.
  bool Created() const { return ocx_ && ocx_->Created(); }

  // Resolves the name, converts the arguments in their given order and makes one dispatch call. An
  // unknown name, a destroyed widget and a failed HRESULT all return an invalid QVariant, so
  // isValid() alone does not tell failure from a method without a result.
  QVariant Call(const QString& method, const QVariantList& arguments) override {
    const platform::MemberDesc* member = Member(method);
    const int id = member != nullptr ? member->id : UnlistedMethodId(method);
    // The widget needs its own test because Member also returns null when it is gone:
    // OnInsertTableRowBefor would then still get an identifier from the fallback and reach the
    // call below. A negative identifier is refused wherever it came from.
    if (id < 0 || !ocx_) return {};
    std::vector<Variant> args;
    for (const QVariant& argument : arguments) args.push_back(ToVariant(argument));
    platform::HRESULT hr = platform::S_OK;
    const Variant result = ocx_->Call(id, args, &hr);
    return platform::SUCCEEDED(hr) ? ToQVariant(result) : QVariant();
  }

  // A method the control answers only by its dispatch identifier (it is not among the members it lists): the
  // program calls it by the identifier it knows. -1 for any other name.
  static int UnlistedMethodId(const QString& name) {
    // The comparison is case-sensitive and exact. Another unlisted method needs its own name and
    // identifier here, or Call returns without doing anything.
    return name == QLatin1String("OnInsertTableRowBefor") ? TPellonOCX::kOnInsertTableRowBefor : -1;
  }

  void SetProperty(const QString& name, const QVariant& value) override {
    // Member returns null for a destroyed widget too, so this one test also covers the pointer
    // used in the body. An unknown property name is ignored without a sign to the caller.
    if (const platform::MemberDesc* member = Member(name)) ocx_->Put(member->id, ToVariant(value));
  }

  // Registers one handler for each event in the control's type description, so events need no list
  // in this code. Each handler holds its own copy of the sink and of the event's name, and all of
  // them lead to the same sink, which tells events apart by that name.
  void SetEventSink(EventSink sink) override {
    if (!ocx_) return;
    for (const platform::MemberDesc& event : ocx_->ClassInfo().events.members) {
      const QString name = QString::fromStdString(event.name);
      ocx_->SetEventHandler(event.id, [sink, name](const std::vector<Variant>& args) {
        // An empty sink still leaves handlers registered; they simply return.
        if (!sink) return;
        QVariantList list;
        // The sink gets converted copies, so changing the list does not change a by-reference
        // argument in the control.
        for (const Variant& arg : args) list.push_back(ToQVariant(arg.Deref()));
        sink(name, list);
      });
    }
  }

 private:
  // The pointer refers to the control's class description and is used at once by the callers, not
  // stored, since it means nothing after the widget is gone.
  const platform::MemberDesc* Member(const QString& name) const {
    return ocx_ ? ocx_->ClassInfo().dispatch.FindByName(name.toStdString()) : nullptr;
  }

  // A QPointer, not a plain pointer, because the host can delete the widget while this object
  // lives on; the null tests in the methods above depend on it.
  QPointer<TPellonOCX> ocx_;
};

}  // namespace

// The returned function gives null for a null host or a control that could not be created, so its
// caller has to handle an area without an editor. In the second case the wrapper is destroyed on
// return and takes the empty widget with it, while a layout it added stays on the host and is
// reused by a later attempt.
EditorControlFactory PellonEditorControlFactory() {
  return [](QWidget* host) -> std::unique_ptr<EditorControl> {
    if (host == nullptr) return nullptr;
    auto control = std::make_unique<PellonEditorControl>(host);
    if (!control->Created()) return nullptr;
    return control;
  };
}

}  // namespace velmora
