// The clipboard as a text box finds it when there is nothing to paste: no data at all, or (as
// under X11 when no program owns the clipboard) data without a single format.
#pragma once
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <functional>

namespace testsupport {

struct NothingToPaste {
  const char* name;
  std::function<void()> empty;  // leaves the clipboard so
};

inline const NothingToPaste kNothingToPaste[] = {
    {"no data", [] { QGuiApplication::clipboard()->clear(); }},
    {"data without a format", [] { QGuiApplication::clipboard()->setMimeData(new QMimeData); }},
};

}  // namespace testsupport
