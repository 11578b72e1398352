// The BGA preview window and the frame's PreviewBGA, ShowBgaWin and CloseBgaWin.
#include "frame/bgawin.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "chartfmt/globals.h"
#include "deftables/header.h"
#include "frame/formp.h"
#include "platform/core/pathtext.h"
#include "platform/gfx/pictureread.h"

namespace mk {

namespace {

// The window's title; Show adds the note of ReasonFor after it, in parentheses, when the area is
// black for a reason.
const char kCaption[] = "BGAプレビュー";

// The caption's note and the tooltip's sentence for a black area; empty where nothing was to show.
struct BlackReason {
  // A C string, so that Show can test for an empty note with *note; an empty note means no caption
  // note and no tooltip.
  const char* note;
  std::string sentence;
};

// The black flag decides first, and the reader's fault chooses the words only when that flag is
// None. NoFile, and a read without a fault, give empty words, so nothing is noted for them.
BlackReason ReasonFor(BgaBlack black, plat::PictureFault fault, plat::FileKind kind) {
  switch (black) {
    case BgaBlack::NoFile: return {"", ""};
    case BgaBlack::Missing: return {"ファイルなし", "ファイルが見つかりません"};
    case BgaBlack::OtherKind: return {"表示できない形式", "JPG、BMP、GIF 以外のファイルは表示しません"};
    case BgaBlack::None: break;
  }
  switch (fault) {
    case plat::PictureFault::None: return {"", ""};
    case plat::PictureFault::Missing: return {"ファイルなし", "ファイルを開けません"};
    case plat::PictureFault::NotAFile: return {"ファイルではない", plat::NotAFileWords(kind)};
    case plat::PictureFault::NotPicture:
      return {"表示できない形式", "中身が JPG、BMP、GIF のどれでもないため表示できません"};
    case plat::PictureFault::TooLarge: return {"大きすぎる画像", "画像が大きすぎるため表示できません"};
    case plat::PictureFault::CutShort: return {"壊れた画像", "画像が壊れているか途中で切れているため表示できません"};
  }
  return {"", ""};
}

}  // namespace

// A tool window that stays on top and deletes itself when closed. The label covers the whole fixed
// square, and Show fills it at once with an empty BgaPreviewFile.
BgaPreviewWin::BgaPreviewWin(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("BGAWin");
  setWindowTitle(QString::fromUtf8(kCaption));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(kSide, kSide);
  picture1_ = new QLabel(this);
  picture1_->setObjectName("Picture1");
  picture1_->setGeometry(0, 0, kSide, kSide);
  picture1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Show({});
}

// The picture is drawn unscaled at the top left of a black square. A larger one is cut at the
// right and bottom, and a smaller one leaves black around it. With a black flag other than None
// nothing is read, and fault and kind keep their defaults, so ReasonFor goes by the flag alone.
void BgaPreviewWin::Show(const BgaPreviewFile& file) {
  QImage area(kSide, kSide, QImage::Format_RGB32);
  area.fill(Qt::black);
  plat::PictureFault fault = plat::PictureFault::None;
  plat::FileKind kind = plat::FileKind::Regular;
  if (file.black == BgaBlack::None) {
    const plat::PictureRead pic = plat::ReadPicture(file.path);
    fault = pic.fault;
    kind = pic.kind;
    if (fault == plat::PictureFault::None) {
      QPainter p(&area);
      p.drawImage(0, 0, pic.image);
    }
  }
  const BlackReason why = ReasonFor(file.black, fault, kind);
  QString caption = QString::fromUtf8(kCaption);
  QString tip;
  // Without a note the caption is the plain title and the tooltip is set empty, which clears one
  // left by an earlier call.
  if (*why.note) {
    caption += QStringLiteral(" (%1)").arg(QString::fromUtf8(why.note));
    tip = QString::fromStdString(plat::PathShown(file.path)) + "\n" + QString::fromStdString(why.sentence);
  }
  setWindowTitle(caption);
  picture1_->setToolTip(tip);
  shown_ = area;
  picture1_->setPixmap(QPixmap::fromImage(area));
}

void BgaPreviewWin::closeEvent(QCloseEvent* e) {
  // unloaded runs before the close is accepted; the frame's handler drops its pointer and clears
  // the chart's preview flag.
  if (unloaded) unloaded();
  e->accept();
}

QWidget* FormP::BgaWin() const { return bgaWin_.data(); }

void FormP::CloseBgaWin() {
  if (bgaWin_) bgaWin_->close();  // its unload clears the current chart's preview flag
}

// The window opens even when the chart's preview flag is 0; PreviewBGA then leaves it as it
// stands.
void FormP::ShowBgaWin() {
  if (!CurDoc()) return;
  OpenBgaWin();
  PreviewBGA();
}

void FormP::OpenBgaWin() {
  if (bgaWin_) return;
  auto* w = new mk::BgaPreviewWin(this);
  w->unloaded = [this] {
    bgaWin_.clear();  // gone for the program at once, deleted with the next events
    if (DocData* d = CurDoc()) d->BgaPreview = 0;
  };
  bgaWin_ = w;
  w->show();
  w->raise();
}

// While the flag is set, this reopens a closed window; closing the window is what clears the flag,
// so it does not come back by itself.
void FormP::PreviewBGA() {
  DocData* d = CurDoc();
  if (!d || d->BgaPreview == 0) return;
  OpenBgaWin();
  static_cast<mk::BgaPreviewWin*>(bgaWin_.data())->Show(BgaPreviewPath(*d));
}

}  // namespace mk
