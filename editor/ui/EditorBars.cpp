/*
 * Stacks three bars in one widget and sorts what they send. Create stores the sinks, then gives
 * the bars one shared route into OnCommand, which opens a picker itself, hands chart types to the
 * view sink or passes the message to the command sink. Until Create has run, the state query is
 * empty and OnIdleUpdate does nothing.
 */
#include "editor/ui/EditorBars.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "editor/ui/EditorMenus.h"

namespace pellon {

CEditorBars::CEditorBars(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("EditorBars")); }

int CEditorBars::Create(UiMessageSink commands, UiMessageSink view, CmdUiQuery states) {
  m_commands = std::move(commands);
  m_view = std::move(view);
  m_states = std::move(states);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const UiMessageSink route = [this](const UiMessage& message) { OnCommand(message); };
  m_menuBar = new CMenuBar(this);
  m_menuBar->SetCommandSink(route);
  m_menuBar->SetPopupPreparer(m_states);
  m_menuBar->LoadMenuBar(MainMenu());
  m_mainBar = new CMainBar(this);
  const int mainMade = m_mainBar->Create(route);
  m_formatBar = new CFormatBar(this);
  const int formatMade = m_formatBar->Create(route);
  layout->addWidget(m_menuBar);
  layout->addWidget(m_mainBar);
  layout->addWidget(m_formatBar);
  layout->addStretch();  // the bands keep their own heights
  // Comes last because it goes through both bar pointers. A bar that reports failure is still laid
  // out; only the result becomes 0.
  OnIdleUpdate();
  return mainMade == 1 && formatMade == 1 ? 1 : 0;
}

void CEditorBars::OnCommand(const UiMessage& message) {
  // Only notification code 0 opens a picker; the same id with another code goes on to the command
  // sink.
  if (message.message == kMsgCommand && CommandNotification(message) == 0) {
    switch (CommandId(message)) {
      case CMainBar::kInsertTableId:
        m_mainBar->OpenTableSizePopup(m_view);
        return;
      case CMainBar::kInsertSymbolId:
        m_mainBar->OpenSymbolPopup(m_view);
        return;
      default:
        break;
    }
  }
  if (message.message == kMsgChartType) {
    if (m_view) m_view(message);
    return;
  }
  if (m_commands) m_commands(message);
}

// Accepting ends the event here; QWidget's own handler would ignore it and Qt would offer it to
// the parent.
void CEditorBars::keyPressEvent(QKeyEvent* event) { event->accept(); }

void CEditorBars::inputMethodEvent(QInputMethodEvent* event) { event->accept(); }

void CEditorBars::OnIdleUpdate() {
  if (!m_states) return;
  m_mainBar->OnUpdateCmdUI(m_states);
  m_formatBar->OnUpdateCmdUI(m_states);
}

}  // namespace pellon
