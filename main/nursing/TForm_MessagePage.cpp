/*
 * A small frameless window that tells the user a transfer is running. The constructor builds the
 * panel, picture strip and text, then FormCreate fixes flags, size and place once; each show event
 * runs FormShow, which loads the animation afresh. Form_MessagePage is the shared pointer to the
 * window; the constructor does not set it, but the destructor clears it.
 */
#include "main/nursing/TForm_MessagePage.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/win/Folders.h"

namespace velmora {

TForm_MessagePage* Form_MessagePage = nullptr;

namespace {

constexpr QSize kClientSize(400, 248);
constexpr QSize kPictureSize(302, 17);

}  // namespace

TForm_MessagePage::TForm_MessagePage(QWidget* parent) : QDialog(parent) {
  setObjectName("Form_MessagePage");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setAutoFillBackground(true);
  QPalette colours = Panel1->palette();
  colours.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0));  // sky blue
  colours.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));  // navy
  Panel1->setPalette(colours);
  outer->addWidget(Panel1);
  auto* column = new QVBoxLayout(Panel1);
  column->addStretch(1);
  Image1 = new QLabel(Panel1);
  Image1->setObjectName("Image1");
  Image1->setFixedSize(kPictureSize);
  Image1->setScaledContents(true);  // stretched
  column->addWidget(Image1, 0, Qt::AlignHCenter);
  Label1 = new QLabel("正在传输，请稍等......", Panel1);
  Label1->setObjectName("Label1");
  QFont font("幼圆");
  font.setPixelSize(19);
  Label1->setFont(font);
  column->addWidget(Label1, 0, Qt::AlignHCenter);
  column->addStretch(1);
  FormCreate();
}

TForm_MessagePage::~TForm_MessagePage() {
  // Cleared only when it names this window, so destroying another instance leaves the pointer
  // intact.
  if (Form_MessagePage == this) Form_MessagePage = nullptr;
}

void TForm_MessagePage::FormCreate() {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);  // above all other windows
  setFixedSize(kClientSize);
  // Needs the fixed size set above. On a 1920 by 1080 screen at the origin the centres are (959,
  // 539) and (199, 123), so the window goes to (760, 416).
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void TForm_MessagePage::FormShow() {
  const QString path = QString::fromStdString(platform::MapWindowsPath("C:\\KVData\\GIF\\11.gif"));
  delete movie_;
  movie_ = nullptr;
  Image1->clear();
  // One frame is decoded first, so a file that exists but cannot be read leaves the strip empty
  // and movie_ null.
  if (QFile::exists(path) && !QImageReader(path, "GIF").read().isNull()) {
    auto* movie = new QMovie(path, "GIF", this);
    if (movie->isValid()) {
      movie->setScaledSize(kPictureSize);
      Image1->setMovie(movie);
      movie->start();
      movie_ = movie;
    } else {
      delete movie;
    }
  }
  raise();
}

void TForm_MessagePage::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

}  // namespace velmora
