/*
 * Writes and reads values of desktop entry files, where an Exec value carries two layers: quoting
 * around each argument and, over that, the escapes of the string type. A writer therefore quotes
 * the arguments first and escapes the whole value last. Reading goes the other way: KeyFileValue
 * returns the value with its escapes still in it, and SplitExec removes those before it looks at
 * the quotes.
 */
#include "desktop/desktopentry.h"

#include <sstream>

namespace pk {

namespace {

bool Reserved(char c) {
  return std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos;
}

std::string_view Trim(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t\r");
  return text.substr(start, end - start + 1);
}

}  // namespace

std::string QuoteExecArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

std::string EscapeEntryString(std::string_view text) {
  std::string escaped;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case ' ':
        // Only a leading blank needs an escape: blanks after the equals sign are trimmed on
        // reading, while those inside the value survive.
        escaped += i == 0 ? "\\s" : " ";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string UnescapeEntryString(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      plain += text[i];
      continue;
    }
    switch (text[++i]) {
      case 's':
        plain += ' ';
        break;
      case 'n':
        plain += '\n';
        break;
      case 't':
        plain += '\t';
        break;
      case 'r':
        plain += '\r';
        break;
      case '\\':
        plain += '\\';
        break;
      default:  // not an escape of the string type: left for the Exec quoting
        plain += '\\';
        plain += text[i];
    }
  }
  return plain;
}

std::optional<std::vector<std::string>> SplitExec(std::string_view stored) {
  // Has to come first, as the quoting is hidden under the string escapes: a stored "a\\$b" becomes
  // "a\$b" here, and the loop below makes a$b of it.
  const std::string value = UnescapeEntryString(stored);
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == ' ') {
      // Pushed only when an argument was begun, so a run of blanks yields no empty arguments.
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
    } else if (c == '"') {
      // Set even if nothing stands between the quotes, so "" gives an empty argument. Quoted and
      // bare text that touch form one argument: a"b c"d comes out as ab cd.
      inArgument = true;
      for (++i;; ++i) {
        if (i >= value.size()) return std::nullopt;  // no closing quote
        if (value[i] == '"') break;
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        if (value[i] == '%' && i + 1 < value.size() && value[i + 1] == '%') ++i;
        current += value[i];
      }
    } else if (Reserved(c)) {
      return std::nullopt;  // must have been quoted
    } else {
      inArgument = true;
      // Skips the first of two percent signs, so %% gives one; a single sign stays, and with it
      // the field code.
      if (c == '%' && i + 1 < value.size() && value[i + 1] == '%') ++i;
      current += value[i];
    }
  }
  if (inArgument) arguments.push_back(current);
  return arguments;
}

std::optional<std::string> KeyFileValue(std::string_view text, std::string_view group, std::string_view key) {
  std::istringstream lines{std::string(text)};
  bool inGroup = false;
  for (std::string line; std::getline(lines, line);) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    if (trimmed.front() == '[') {
      // Any other header switches the group off again, so a key of the same name in another group
      // is not taken.
      inGroup = trimmed == "[" + std::string(group) + "]";
      continue;
    }
    // Splits at the first equals sign, so the value may contain more of them.
    const std::size_t equals = trimmed.find('=');
    if (inGroup && equals != std::string_view::npos && Trim(trimmed.substr(0, equals)) == key) {
      return std::string(Trim(trimmed.substr(equals + 1)));
    }
  }
  return std::nullopt;
}

}  // namespace pk
