// The control's dialog methods reached by DISPID from a host: replace, find, page setup and the picture
// editor, answered by the test.

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "tests/structured/control/ControlHost.h"

namespace structured::test {
namespace {

// Runs `fill` on the next modal dialog, then closes it (accepted or rejected).
void Answer(std::function<void(QDialog&)> fill, bool accept, int* seen) {
  // A zero timer fires only once an event loop runs, so Answer has to come before the call that
  // opens the dialog; the dialog's own loop then runs this lambda. Answer has returned by that
  // time, hence the capture by copy. `seen` is copied as a pointer, so its target must outlive the
  // modal call.
  QTimer::singleShot(0, [=] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // Counted only after the null check, so a test that compares `seen` also proves that a dialog
    // really opened.
    ++*seen;
    if (fill) fill(*dialog);
    if (accept) {
      dialog->accept();
    } else {
      dialog->reject();
    }
  });
}

template <typename T>
T* Find(QDialog& dialog, const char* name) {
  // The search goes by object name and covers nested children too; a missing name is reported as a
  // test failure.
  T* child = dialog.findChild<T*>(QLatin1String(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

TEST(ControlDialogMethods, EditReplaceReplacesEveryOccurrenceInTheDocument) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "fever fever"));
  // The caret goes to the start of the typed text: replacing runs forward from it.
  int base = 9, cell = 9, line = 9, elem = 9, pos = 9;
  // The ByRef arguments let the call write the caret's position into the five locals.
  ASSERT_TRUE(control.CallBool(dovrel::kGetCurCursorPos,
                               {platform::Variant::ByRef(&base), platform::Variant::ByRef(&cell),
                                platform::Variant::ByRef(&line), platform::Variant::ByRef(&elem),
                                platform::Variant::ByRef(&pos), platform::Variant(true)}));
  // The caret's own base, cell, line and element are kept, but 0 takes the place of `pos`.
  const std::vector<platform::Variant> start = {platform::Variant(base), platform::Variant(cell),
                                                platform::Variant(line), platform::Variant(elem),
                                                platform::Variant(0)};
  std::vector<platform::Variant> range = start;
  // Start and end are the same five values, so the ten-value range selects nothing and only places
  // the caret.
  range.insert(range.end(), start.begin(), start.end());
  ASSERT_TRUE(control.CallBool(dovrel::kSetSel, range));
  int seen = 0;
  Answer(
      [](QDialog& dialog) {
        Find<QLineEdit>(dialog, "findText")->setText(QStringLiteral("fever"));
        Find<QLineEdit>(dialog, "replaceText")->setText(QStringLiteral("cough"));
        // The button does the replacing while the dialog is still open, so rejecting the dialog
        // afterwards does not take it back.
        Find<QPushButton>(dialog, "replaceAll")->click();
      },
      false, &seen);
  control.Call(dovrel::kEditReplace);
  EXPECT_EQ(seen, 1);
  control.Call(dovrel::kEditSelectAll);
  const std::string text = control.Text(13);
  EXPECT_EQ(text.find("fever"), std::string::npos);
  // Finding both words with the space between them shows that each occurrence was replaced and the
  // text around them was kept.
  EXPECT_NE(text.find("cough cough"), std::string::npos) << text;
}

TEST(ControlDialogMethods, EditFindOpensTheFindDialog) {
  HostedControl control;
  int seen = 0;
  QString title;
  Answer([&](QDialog& dialog) { title = dialog.windowTitle(); }, false, &seen);
  control.Call(dovrel::kEditFind);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(title, QString::fromUtf8("查找"));
}

TEST(ControlDialogMethods, PageSetupKeepsTheChosenOrientation) {
  HostedControl control;
  int seen = 0;
  Answer([](QDialog& dialog) { Find<QRadioButton>(dialog, "landscape")->setChecked(true); }, true, &seen);
  EXPECT_TRUE(control.CallBool(dovrel::kPageSetup));
  bool landscape = false;
  // The second opening only reads the button and is then rejected, so a checked "landscape" must
  // come from the first, accepted one.
  Answer([&](QDialog& dialog) { landscape = Find<QRadioButton>(dialog, "landscape")->isChecked(); }, false, &seen);
  EXPECT_TRUE(control.CallBool(dovrel::kPageSetup));
  // Both answers add to the same counter, one for each opening.
  EXPECT_EQ(seen, 2);
  EXPECT_TRUE(landscape);
}

// Counts the modal windows a call opens, closing each.
int ModalsOpenedBy(const std::function<void()>& call) {
  int opened = 0;
  QTimer::singleShot(0, [&] {
    // Unlike in Answer, finding no dialog is a valid result here and leaves the count at 0.
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ++opened;
      dialog->reject();
    }
  });
  call();
  // If the call opened nothing, no loop has run and the timer is still pending. It must run before
  // the return, because its lambda refers to the local `opened`.
  QCoreApplication::processEvents();
  return opened;
}

TEST(ControlDialogMethods, EditImageOpensTheAnnotationEditorOnlyOnASelectedPicture) {
  HostedControl control;
  const QString path = QDir::temp().filePath(QStringLiteral("edit-image-selected.bmp"));
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(path, "BMP"));
  ASSERT_TRUE(control.Bool(93, path.toStdString(), {}, 1));
  ASSERT_TRUE(control.Bool(14, {}, {}, 2));  // Left: the caret on the picture, nothing selected
  ASSERT_EQ(control.Text(16), "image");
  // The method returns true with or without a selected picture, so only the number of modal
  // windows tells the two cases apart.
  EXPECT_EQ(ModalsOpenedBy([&] { EXPECT_TRUE(control.CallBool(dovrel::kEditImage)); }), 0);
  ASSERT_TRUE(control.Bool(14, "shift", {}, 4));  // Shift+Right: the picture selected
  ASSERT_EQ(control.Text(16), "image");
  EXPECT_EQ(ModalsOpenedBy([&] { EXPECT_TRUE(control.CallBool(dovrel::kEditImage)); }), 1);
  QFile::remove(path);
}

TEST(ControlDialogMethods, EditImageWithoutAPictureAtTheCaretOpensNothing) {
  HostedControl control;
  // No answer is queued here, so the call has to come back without waiting on a dialog.
  EXPECT_TRUE(control.CallBool(dovrel::kEditImage));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace structured::test
