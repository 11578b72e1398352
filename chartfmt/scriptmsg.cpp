/*
 * Builds the messages that reading the definition scripts hands to the frame. Every message here
 * goes through ScriptError, which sets the error title and the critical icon. The line and open
 * variants put the script name and line numbers in front of the caller's reason, and
 * StartEndingText turns a fatal message into the text shown when the start ends.
 */
#include "chartfmt/scriptmsg.h"

#include <utility>

namespace mk {

ScriptMessage ScriptError(std::string text, bool fatal) {
  ScriptMessage m;
  m.text = std::move(text);
  m.title = "エラー";
  m.icon = plat::MsgIcon::Critical;
  m.fatal = fatal;
  return m;
}

ScriptMessage ScriptLineError(const std::string& name, int lineNo, const std::string& reason) {
  return ScriptError("スクリプトファイル " + name + " の " + std::to_string(lineNo) + " 行目" + reason, true);
}

ScriptMessage ScriptLinesError(const std::string& name, int lineNo, int otherLine, const std::string& reason) {
  // A second line of 0, or the same as the first, would repeat a number, so the one-line text is
  // used.
  if (otherLine == 0 || otherLine == lineNo) return ScriptLineError(name, lineNo, reason);
  return ScriptError("スクリプトファイル " + name + " の " + std::to_string(lineNo) + " 行目と " +
                         std::to_string(otherLine) + " 行目" + reason,
                     true);
}

ScriptMessage ScriptOpenError(const std::string& name, bool fatal, const std::string& reason) {
  return ScriptError("スクリプトファイル " + name + " を開けません（" + reason + "）", fatal);
}

std::string StartEndingText(const ScriptMessage& m) {
  std::string text = m.text + "\r\n\r\nプログラムを終了します。\r\n";
  // Without a script path in the message there is no file to name, so the text asks for a script
  // in the install folder instead.
  if (m.file.empty()) return text + "インストールフォルダに定義スクリプト (*.dfn) を置いてから起動し直してください。";
  return text + m.file + " を直すか取り除いてから起動し直してください。";
}

}  // namespace mk
