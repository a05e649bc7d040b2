#pragma once
// The main window's editor area: the record editor MyMemo, the reference editor MyConsu and the scratch editor
// TempMemo of the template side panel, each a DocumentEditor over its host widget. The forms of the templates,
// phrases and the writing assistant reach the main window's editors only through here.

#include <QObject>

#include "main/workstation/DocumentEditor.h"

class QWidget;

namespace velmora {

class EditorArea : public QObject {
  Q_OBJECT

 public:
  EditorArea(QWidget* record, QWidget* reference, QWidget* scratch, QObject* parent = nullptr);

  DocumentEditor& Record() { return record_; }        // MyMemo
  DocumentEditor& Reference() { return reference_; }  // MyConsu
  DocumentEditor& Scratch() { return scratch_; }      // TempMemo

 private:
  DocumentEditor record_;
  DocumentEditor reference_;
  DocumentEditor scratch_;
};

}  // namespace velmora
