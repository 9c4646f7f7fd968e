/*
 * Writes the XML package that declares a MIME type with its file patterns, reads such a package
 * back, and looks up in a globs2 text which type claims a pattern. ParseMimePackage is no XML
 * parser: it searches for the exact tags that MimePackageText writes, so a change to their
 * spelling, spacing or attribute order has to be made in both. The two globs2 questions share
 * ForEachGlob, which splits and matches the lines, and differ in what they keep of the matches.
 */
#include "desktop/mimepackage.h"

#include <charconv>
#include <sstream>

#include "desktop/options.h"
#include "image/containers.h"

namespace pk {

namespace {

std::string XmlEscape(std::string_view text) {
  std::string escaped;
  // Goes over the input once, so the ampersands of the entities it adds are not escaped again.
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string XmlUnescape(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string plain;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    // Text produced by a replacement is not looked at again: "&amp;lt;" becomes "&lt;" and not
    // "<". An ampersand that starts none of these entities is copied as it stands.
    for (const auto& [entity, c] : kEntities) {
      if (text.substr(i, entity.size()) == entity) {
        plain += c;
        i += entity.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) plain += text[i++];
  }
  return plain;
}

char LowerAscii(char c) {
  // Covers A to Z only and does not depend on the locale; other bytes, such as those of UTF-8
  // letters, must match exactly.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string MimePackageText(std::string_view type, const MimePackage& package, std::string_view note) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!-- " +
      XmlEscape(note) +
      " -->\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" +
      XmlEscape(type) + "\">\n";
  if (package.comment) text += "    <comment>" + XmlEscape(*package.comment) + "</comment>\n";
  for (const std::string& glob : package.globs) {
    // The pattern has to stay the first attribute, written just so, because ParseMimePackage finds
    // it by the text before it. The weight is not read back.
    text += "    <glob pattern=\"" + XmlEscape(glob) + "\" weight=\"" + std::to_string(kGlobWeight) + "\"/>\n";
  }
  text += "  </mime-type>\n</mime-info>\n";
  return text;
}

MimePackage ParseMimePackage(std::string_view text) {
  MimePackage package;
  const std::size_t open = text.find("<comment>");
  if (open != std::string_view::npos) {
    // 9 is the length of the opening tag. Only the first comment is read, and it stays unset when
    // its closing tag is missing.
    const std::size_t start = open + 9;
    const std::size_t close = text.find("</comment>", start);
    if (close != std::string_view::npos) package.comment = XmlUnescape(text.substr(start, close - start));
  }
  constexpr std::string_view kGlob = "<glob pattern=\"";
  for (std::size_t at = text.find(kGlob); at != std::string_view::npos; at = text.find(kGlob, at)) {
    // Moves past the match, so the next search starts inside this pattern and the loop advances.
    at += kGlob.size();
    const std::size_t end = text.find('"', at);
    // A pattern without its closing quote ends the search; those found before it are kept.
    if (end == std::string_view::npos) break;
    package.globs.push_back(XmlUnescape(text.substr(at, end - at)));
  }
  return package;
}

MimePackage InstalledMimePackage() {
  MimePackage package;
  package.comment = std::string(kDocumentTypeName);
  // Each extension is listed twice, plain and with the gzip extension behind it, so that
  // compressed images get the same type.
  for (std::string_view extension : ImageExtensions()) {
    package.globs.push_back("*" + std::string(extension));
    package.globs.push_back("*" + std::string(extension) + std::string(kGzipExtension));
  }
  return package;
}

namespace {

// Calls `each(weight, type)` for every line of a globs2 text ("weight:type:pattern[:flags]"; "#"
// starts a comment) whose pattern is `pattern`, compared without regard to case.
template <typename Each>
void ForEachGlob(std::string_view globs2, std::string_view pattern, Each each) {
  std::istringstream lines{std::string(globs2)};
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line.front() == '#') continue;
    const std::size_t first = line.find(':');
    // Passes a missing first colon on as a missing second one, so the single test below skips both
    // kinds of malformed line.
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    // The flags are optional. In "50:a/b:*.c:cs" the colons are at 2, 6 and 10, which gives weight
    // 50, type a/b and pattern *.c; without the third colon the pattern runs to the end of the
    // line.
    const std::size_t third = line.find(':', second + 1);
    int weight = 0;
    // Leaves the weight at 0 when the field does not start with a number, and the line still
    // counts.
    std::from_chars(line.data(), line.data() + first, weight);
    const std::string type = line.substr(first + 1, second - first - 1);
    const std::string glob =
        line.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
    if (SameIgnoringCase(glob, pattern)) each(weight, type);
  }
}

}  // namespace

std::optional<GlobOwner> GlobOwnerIn(std::string_view globs2, std::string_view pattern, std::string_view except) {
  std::optional<GlobOwner> owner;
  ForEachGlob(globs2, pattern, [&](int weight, const std::string& type) {
    // The comparison is strict, so among equal weights the first line wins. Passing a type as
    // except shows who would own the pattern without it.
    if (type != except && (!owner || weight > owner->weight)) owner = GlobOwner{type, weight};
  });
  return owner;
}

int GlobWeightIn(std::string_view globs2, std::string_view pattern, std::string_view type) {
  // Also the result when the type does not claim the pattern, so a claim of weight 0 looks the
  // same as none.
  int heaviest = 0;
  ForEachGlob(globs2, pattern, [&](int weight, const std::string& owner) {
    if (owner == type && weight > heaviest) heaviest = weight;
  });
  return heaviest;
}

}  // namespace pk
