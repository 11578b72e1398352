/*
 * Records every desktop call that the tested code makes, and answers dialogs from a queue of
 * expectations a test sets up in order beforehand. Each dialog method first appends the call to
 * calls_. Take then pops the next expectation, which must be of the same kind. The optional fields
 * of its match are compared with what arrived, and its stored answer is returned. Beep, the wait
 * cursor, opening a document, file properties and starting a program are only recorded; they
 * return the results set by SetActionResult. ScopedDesktop installs itself as the platform
 * desktop, and on destruction it verifies the queue and restores the previous desktop.
 */
#include "scripted_desktop.h"

#include <gtest/gtest.h>

#include <sstream>

namespace testsupport {

// fileTitle is what follows the last '/', or the whole path when there is none: "/a/b.bms" gives
// "b.bms", and "b.bms" gives "b.bms".
plat::FileDialogResult Chosen(const std::string& path, int filterIndex) {
  plat::FileDialogResult r;
  r.cancelled = false;
  r.path = path;
  size_t slash = path.rfind('/');
  r.fileTitle = slash == std::string::npos ? path : path.substr(slash + 1);
  r.filterIndex = filterIndex;
  return r;
}

// A result built by default. Chosen clears cancelled explicitly, so this default is the one that
// stands for a dismissed dialog; FileDialog also returns it for an unexpected call.
plat::FileDialogResult Cancelled() { return plat::FileDialogResult{}; }

const char* CallKindName(CallKind k) {
  switch (k) {
    case CallKind::MessageBox: return "MessageBox";
    case CallKind::InputBox: return "InputBox";
    case CallKind::OpenFile: return "OpenFileDialog";
    case CallKind::SaveFile: return "SaveFileDialog";
    case CallKind::Beep: return "Beep";
    case CallKind::WaitCursor: return "SetWaitCursor";
    case CallKind::OpenDocument: return "OpenDocument";
    case CallKind::FileProperties: return "ShowFileProperties";
    case CallKind::StartProgram: return "StartProgram";
  }
  // Reached only for a value outside the listed enumerators, since every enumerator returns inside
  // the switch.
  return "?";
}

std::string Describe(const DesktopCall& c) {
  std::ostringstream s;
  s << CallKindName(c.kind) << "(";
  switch (c.kind) {
    case CallKind::MessageBox:
      // Buttons and icon are printed as their integer values, so a failure message shows numbers
      // rather than enumerator names.
      s << "title=\"" << c.title << "\", text=\"" << c.text << "\", buttons=" << static_cast<int>(c.buttons)
        << ", icon=" << static_cast<int>(c.icon);
      break;
    case CallKind::InputBox:
      s << "title=\"" << c.title << "\", prompt=\"" << c.text << "\", default=\"" << c.defaultText << "\"";
      break;
    case CallKind::OpenFile:
    case CallKind::SaveFile:
      s << "title=\"" << c.request.title << "\", filter=\"" << c.request.filter << "\", index=" << c.request.filterIndex
        << ", dir=\"" << c.request.initialDir << "\", name=\"" << c.request.initialName << "\"";
      break;
    case CallKind::Beep: break;
    case CallKind::WaitCursor: s << (c.on ? "on" : "off"); break;
    case CallKind::OpenDocument:
    case CallKind::FileProperties: s << "\"" << c.path << "\""; break;
    case CallKind::StartProgram:
      s << "\"" << c.path << "\"";
      for (const std::string& a : c.args) s << ", \"" << a << "\"";
      break;
  }
  s << ")";
  return s.str();
}

namespace {

template <typename T>
void CheckField(const char* what, const std::optional<T>& want, const T& got, const DesktopCall& call) {
  // An empty optional means the test does not care about this field. T needs only operator==,
  // which is why the check is written as !(a == b).
  if (want && !(*want == got))
    ADD_FAILURE() << "desktop call " << Describe(call) << ": " << what << " differs from the expected";
}

void CheckContains(const char* what, const std::optional<std::string>& part, const std::string& got,
                   const DesktopCall& call) {
  // A substring check, so a match can name a telling fragment of a long text instead of the whole
  // text.
  if (part && got.find(*part) == std::string::npos)
    ADD_FAILURE() << "desktop call " << Describe(call) << ": " << what << " lacks \"" << *part << "\"";
}

// The answer an unexpected message box gets: the cancelling button of its set.
plat::MsgAnswer CancelAnswer(plat::MsgButtons b) {
  switch (b) {
    case plat::MsgButtons::Ok: return plat::MsgAnswer::Ok;
    case plat::MsgButtons::YesNo:
    case plat::MsgButtons::YesNoDefaultNo: return plat::MsgAnswer::No;
    case plat::MsgButtons::AbortRetryIgnore: return plat::MsgAnswer::Abort;
    // Every other button set, such as ones with a Cancel button, gets Cancel. A code path that was
    // never scripted then takes its way out instead of going on.
    default: return plat::MsgAnswer::Cancel;
  }
}

}  // namespace

void ScriptedDesktop::ExpectMessageBox(plat::MsgAnswer answer, MsgMatch match) {
  // The expectations are matched strictly in the order they were queued. Two message boxes
  // expected in reverse order both fail.
  queue_.push_back({.kind = CallKind::MessageBox, .msg = std::move(match), .msgAnswer = answer});
}

void ScriptedDesktop::ExpectInputBox(std::optional<std::string> answer, InputMatch match) {
  queue_.push_back({.kind = CallKind::InputBox, .input = std::move(match), .inputAnswer = std::move(answer)});
}

void ScriptedDesktop::ExpectOpenFile(plat::FileDialogResult answer, FileMatch match) {
  queue_.push_back({.kind = CallKind::OpenFile, .file = std::move(match), .fileAnswer = std::move(answer)});
}

void ScriptedDesktop::ExpectSaveFile(plat::FileDialogResult answer, FileMatch match) {
  queue_.push_back({.kind = CallKind::SaveFile, .file = std::move(match), .fileAnswer = std::move(answer)});
}

void ScriptedDesktop::SetActionResult(CallKind kind, bool result) {
  // Only these three kinds return a value; asking for any other kind fails the test and changes
  // nothing.
  switch (kind) {
    case CallKind::OpenDocument: openDocumentResult_ = result; break;
    case CallKind::FileProperties: filePropertiesResult_ = result; break;
    case CallKind::StartProgram: startProgramResult_ = result; break;
    default: ADD_FAILURE() << "SetActionResult: " << CallKindName(kind) << " has no result";
  }
}

void ScriptedDesktop::Verify() {
  for (const Expectation& e : queue_)
    ADD_FAILURE() << "expected desktop call " << CallKindName(e.kind) << " did not come";
  // The queue is emptied so that a second Verify, for example from the ScopedDesktop destructor,
  // does not report the same missing calls again.
  queue_.clear();
}

std::vector<DesktopCall> ScriptedDesktop::CallsOf(CallKind kind) const {
  std::vector<DesktopCall> out;
  for (const DesktopCall& c : calls_)
    if (c.kind == kind) out.push_back(c);
  return out;
}

// Called right after the call is appended to calls_, so calls_.back() is that call, and it is
// marked as unexpected when refused. On a mismatch the waiting expectation is not popped: it stays
// for a later call, and Verify reports it if it never comes.
std::optional<ScriptedDesktop::Expectation> ScriptedDesktop::Take(CallKind kind, const DesktopCall& call) {
  if (queue_.empty()) {
    ADD_FAILURE() << "unexpected desktop call " << Describe(call);
    calls_.back().expected = false;
    return std::nullopt;
  }
  if (queue_.front().kind != kind) {
    ADD_FAILURE() << "unexpected desktop call " << Describe(call) << " while " << CallKindName(queue_.front().kind)
                  << " was expected next";
    calls_.back().expected = false;
    return std::nullopt;
  }
  Expectation e = std::move(queue_.front());
  queue_.pop_front();
  return e;
}

plat::MsgAnswer ScriptedDesktop::MessageBox(const std::string& text, const std::string& title, plat::MsgButtons buttons,
                                            plat::MsgIcon icon) {
  DesktopCall c;
  c.kind = CallKind::MessageBox;
  c.text = text;
  c.title = title;
  c.buttons = buttons;
  c.icon = icon;
  calls_.push_back(c);
  auto e = Take(CallKind::MessageBox, c);
  // An unexpected box still gets an answer, the cancelling button of its set, so the code under
  // test goes on and the failure is reported instead of the test stopping.
  if (!e) return CancelAnswer(buttons);
  CheckField("text", e->msg.text, text, c);
  CheckContains("text", e->msg.textContains, text, c);
  CheckField("title", e->msg.title, title, c);
  CheckField("buttons", e->msg.buttons, buttons, c);
  CheckField("icon", e->msg.icon, icon, c);
  return e->msgAnswer;
}

plat::InputResult ScriptedDesktop::InputBox(const std::string& prompt, const std::string& title,
                                            const std::string& defaultText) {
  DesktopCall c;
  c.kind = CallKind::InputBox;
  c.text = prompt;
  c.title = title;
  c.defaultText = defaultText;
  calls_.push_back(c);
  auto e = Take(CallKind::InputBox, c);
  plat::InputResult r;
  if (!e) return r;
  CheckField("prompt", e->input.prompt, prompt, c);
  CheckContains("prompt", e->input.promptContains, prompt, c);
  CheckField("title", e->input.title, title, c);
  CheckField("default text", e->input.defaultText, defaultText, c);
  // An expectation without an answer returns r as it was built, just like an unexpected box. Only
  // a given answer clears cancelled and supplies the text.
  if (e->inputAnswer) {
    r.cancelled = false;
    r.text = *e->inputAnswer;
  }
  return r;
}

plat::FileDialogResult ScriptedDesktop::FileDialog(CallKind kind, const plat::FileDialogRequest& req) {
  DesktopCall c;
  c.kind = kind;
  c.title = req.title;
  c.request = req;
  calls_.push_back(c);
  auto e = Take(kind, c);
  if (!e) return Cancelled();
  CheckField("title", e->file.title, req.title, c);
  CheckField("filter", e->file.filter, req.filter, c);
  CheckField("filter index", e->file.filterIndex, req.filterIndex, c);
  CheckField("initial folder", e->file.initialDir, req.initialDir, c);
  CheckField("initial name", e->file.initialName, req.initialName, c);
  return e->fileAnswer;
}

plat::FileDialogResult ScriptedDesktop::OpenFileDialog(const plat::FileDialogRequest& req) {
  return FileDialog(CallKind::OpenFile, req);
}

plat::FileDialogResult ScriptedDesktop::SaveFileDialog(const plat::FileDialogRequest& req) {
  return FileDialog(CallKind::SaveFile, req);
}

void ScriptedDesktop::Beep() {
  DesktopCall c;
  c.kind = CallKind::Beep;
  calls_.push_back(c);
}

void ScriptedDesktop::SetWaitCursor(bool on) {
  DesktopCall c;
  c.kind = CallKind::WaitCursor;
  c.on = on;
  calls_.push_back(c);
  // Keeps the latest state, so that a test can check the cursor was turned off again after a long
  // operation.
  waitCursor_ = on;
}

bool ScriptedDesktop::OpenDocument(const std::string& path) {
  DesktopCall c;
  c.kind = CallKind::OpenDocument;
  c.path = path;
  calls_.push_back(c);
  return openDocumentResult_;
}

bool ScriptedDesktop::ShowFileProperties(const std::string& path) {
  DesktopCall c;
  c.kind = CallKind::FileProperties;
  c.path = path;
  calls_.push_back(c);
  return filePropertiesResult_;
}

bool ScriptedDesktop::StartProgram(const std::string& program, const std::vector<std::string>& args) {
  DesktopCall c;
  c.kind = CallKind::StartProgram;
  c.path = program;
  c.args = args;
  calls_.push_back(c);
  return startProgramResult_;
}

// SetDesktop returns the desktop it replaces, and the destructor puts it back. Nested scopes
// restore correctly only when they end in reverse order.
ScopedDesktop::ScopedDesktop() : previous_(plat::SetDesktop(this)) {}

ScopedDesktop::~ScopedDesktop() {
  // Verification comes before the previous desktop is restored, so expectations left unmet are
  // reported even when the test body ends early.
  Verify();
  plat::SetDesktop(previous_);
}

}  // namespace testsupport
