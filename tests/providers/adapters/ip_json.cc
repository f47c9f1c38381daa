/*
 * Parses iproute2's JSON address listing into IpLinkJson values. ParseIpAddrJson has a
 * recursive-descent Reader build a tree of Json nodes, and ReadLink then picks the wanted members
 * out of each item of the top-level array. Syntax errors are sticky: the first one clears ok_,
 * which has to be checked because a value is returned either way. Absent members are no error;
 * they become empty text, 0 or an empty list.
 */
#include "ip_json.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace vornix::test {
namespace {

// Just enough JSON for iproute2's output: values as a small tree.
struct Json {
  // The kind tells which field holds the value. A literal null is a kScalar spelled null; kNull
  // marks a failed read.
  enum Kind { kNull, kScalar, kString, kArray, kObject } kind = kNull;
  std::string text;  // strings and the spelling of numbers and literals
  std::vector<Json> items;
  struct Member;
  std::vector<Member> members;

  const Json* Find(const std::string& key) const;
};

// A named member of an object (a std::pair would need Json complete).
struct Json::Member {
  std::string name;
  Json value;
};

// With duplicate names the first wins. The pointer refers into this node's members and must not
// outlive them.
const Json* Json::Find(const std::string& key) const {
  for (const auto& [name, value] : members) {
    if (name == key) return &value;
  }
  return nullptr;
}

class Reader {
 public:
  explicit Reader(const std::string& text) : text_(text) {}
  bool ok() const { return ok_; }

  Json Value() {
    Skip();
    if (pos_ >= text_.size()) return Fail();
    char c = text_[pos_];
    if (c == '{') return Object();
    if (c == '[') return Array();
    if (c == '"') return Json{Json::kString, String(), {}, {}};
    size_t start = pos_;
    while (pos_ < text_.size() && std::string(",]} \n\t\r").find(text_[pos_]) == std::string::npos)
      ++pos_;
    // Nothing stands before the delimiter: in [1,] the second Value call meets the closing bracket
    // and fails here.
    if (pos_ == start) return Fail();
    return Json{Json::kScalar, text_.substr(start, pos_ - start), {}, {}};
  }

  // Also true after Fail, which moves pos_ to the end, so ok() has to be asked as well.
  bool AtEnd() {
    Skip();
    return pos_ == text_.size();
  }

 private:
  Json Fail() {
    ok_ = false;
    // Leaves nothing to read, so the enclosing arrays and objects find no closing bracket and fail
    // in turn.
    pos_ = text_.size();
    return Json{};
  }
  void Skip() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  bool Eat(char c) {
    Skip();
    if (pos_ < text_.size() && text_[pos_] == c) return ++pos_, true;
    return false;
  }
  std::string String() {
    std::string out;
    ++pos_;  // opening quote
    while (pos_ < text_.size() && text_[pos_] != '"') {
      if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;  // keeps the escaped byte
      out += text_[pos_++];
    }
    if (pos_ >= text_.size()) ok_ = false;
    ++pos_;
    return out;
  }
  Json Array() {
    Json array{Json::kArray, {}, {}, {}};
    ++pos_;
    // An empty array is taken here because Value fails on a closing bracket.
    if (Eat(']')) return array;
    do array.items.push_back(Value());
    while (ok_ && Eat(','));
    return Eat(']') ? array : Fail();
  }
  Json Object() {
    Json object{Json::kObject, {}, {}, {}};
    ++pos_;
    if (Eat('}')) return object;
    do {
      Skip();
      if (pos_ >= text_.size() || text_[pos_] != '"') return Fail();
      std::string key = String();
      if (!Eat(':')) return Fail();
      object.members.push_back({key, Value()});
    } while (ok_ && Eat(','));
    return Eat('}') ? object : Fail();
  }

  const std::string& text_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Accepts the null that Find gives for an absent member; the empty string then converts to 0 in
// strtoul and atoi.
std::string Text(const Json* value) {
  return value != nullptr ? value->text : std::string();
}

IpLinkJson ReadLink(const Json& object) {
  IpLinkJson link;
  link.index =
      static_cast<uint32_t>(std::strtoul(Text(object.Find("ifindex")).c_str(), nullptr, 10));
  link.name = Text(object.Find("ifname"));
  link.address = Text(object.Find("address"));
  if (const Json* flags = object.Find("flags")) {
    for (const Json& flag : flags->items) link.flags.push_back(flag.text);
  }
  if (const Json* addresses = object.Find("addr_info")) {
    for (const Json& address : addresses->items) {
      if (Text(address.Find("family")) != "inet") continue;
      link.inet.push_back(
          {Text(address.Find("local")), std::atoi(Text(address.Find("prefixlen")).c_str())});
    }
  }
  return link;
}

}  // namespace

bool IpLinkJson::HasFlag(const std::string& flag) const {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

std::vector<IpLinkJson> ParseIpAddrJson(const std::string& text, bool* ok) {
  Reader reader(text);
  // The root must be read before the checks below, which report on what it consumed. Text after
  // the array, or a root of another kind, is refused too.
  Json root = reader.Value();
  *ok = reader.ok() && reader.AtEnd() && root.kind == Json::kArray;
  std::vector<IpLinkJson> links;
  if (!*ok) return links;
  for (const Json& object : root.items) links.push_back(ReadLink(object));
  return links;
}

}  // namespace vornix::test
