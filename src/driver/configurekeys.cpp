#include "driver/configurekeys.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "assembly/facesequence_lines.hpp"
#include "driver/configurefile.hpp"
#include "driver/errormensagensinterface.hpp"
#include "driver/fitconfigurekeys.hpp"
#include "driver/inputmodel.hpp"
#include "driver/readinfileintenstiy.hpp"
#include "driver/readinfilemodelageatom.hpp"
#include "driver/readinfileparametersatom.hpp"
#include "keylines/file.hpp"
#include "keylines/keyline.hpp"
#include "keylines/names.hpp"
#include "mesh/shape.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/read.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace cinterface {

namespace {

constexpr int32_t kAnalyticMode = 3;
constexpr int32_t kBeadMode = 4;

// The lines a section's reader reads in the file, in the given run mode.
using tsectionfinder = std::vector<tsectionlines> (*)(const std::vector<std::string>& lines, int32_t n_lines,
                                                      int32_t tip_modelage);

// The readers of the file.
enum class treader : uint8_t { general, geometries, inputmodel, intensity, facesequence, fitdriver };

// The keys one reader of the file knows.
struct tkeygroup {
  std::vector<tconfigurekey> keys;
  bool headed = false;                // keys[0] is its section's header
  tsectionfinder section = nullptr;   // the lines it reads; none for keys read on any line
  bool once = false;                  // it reads its first section alone, in every run mode
  treader reader = treader::general;
};

std::vector<tsectionlines> geometrieslines(const std::vector<std::string>& lines, int32_t n_lines,
                                           int32_t tip_modelage) {
  return cmodelage2::geometriessections(lines, n_lines, tip_modelage == kAnalyticMode);
}
std::vector<tsectionlines> inputmodellines(const std::vector<std::string>& lines, int32_t n_lines, int32_t) {
  return cmodelage2::inputmodelsection(lines, n_lines);
}
std::vector<tsectionlines> intensitylines(const std::vector<std::string>& lines, int32_t n_lines, int32_t) {
  return intensity::intensitysection(lines, n_lines);
}

// The face-sequence part is a cage's design; its reader takes its keys on
// any line, after blanks or tabs, a value joined to the colon included. Its
// headers hold no value; its other keys, the face lines' "face:" included,
// start with a number.
std::vector<tconfigurekey> facesequencekeys() {
  std::vector<tconfigurekey> keys;
  for (std::string_view key : polyhedra::kFaceSequenceKeys) {
    const bool header = key == polyhedra::kDesignHeader || key == polyhedra::kStencilHeader;
    keys.push_back({.key = key,
                    .runs = kCageRuns,
                    .form = keylines::KeyForm::anywhere,
                    .value = header ? keylines::KeyValue::none : keylines::KeyValue::numbers,
                    .fallback = key == "seq_automatic:" ? "0" : "",
                    .whole_numbers = !header});
  }
  return keys;
}

const std::vector<tkeygroup>& keygroups() {
  static const std::vector<tkeygroup> groups = {
      {generalkeys(), false, nullptr, false, treader::general},
      {cmodelage2::geometrieskeys(), true, geometrieslines, false, treader::geometries},
      {cmodelage2::inputmodelkeys(), true, inputmodellines, true, treader::inputmodel},
      {intensity::intensitysectionkeys(), true, intensitylines, true, treader::intensity},
      {facesequencekeys(), true, nullptr, false, treader::facesequence},
      {{kFitDriverKeys.begin(), kFitDriverKeys.end()}, false, nullptr, false, treader::fitdriver},
  };
  return groups;
}

// A key of a group: the group and the key's place in it.
struct tgroupkey {
  const tkeygroup* group = nullptr;
  size_t index = 0;
  const tconfigurekey& key() const { return group->keys[index]; }
  bool isheader() const { return group->headed && index == 0; }
};

// Every known key in the order of the groups, and where each comes from.
struct tknownkeys {
  std::vector<keylines::KnownKey> keys;
  std::vector<tgroupkey> origins;
};

const tknownkeys& knownkeys() {
  static const tknownkeys known = [] {
    tknownkeys k;
    for (const tkeygroup& g : keygroups()) {
      for (size_t i = 0; i < g.keys.size(); ++i) {
        const tconfigurekey& key = g.keys[i];
        k.keys.push_back({key.key, key.form, key.value, key.words, key.whole_numbers, key.unit});
        k.origins.push_back({&g, i});
      }
    }
    return k;
  }();
  return known;
}

}  // namespace

keylines::Unit configurekeyunit(std::string_view key) {
  for (const tkeygroup& g : keygroups())
    for (const tconfigurekey& known : g.keys)
      if (known.key == key) return known.unit;
  return keylines::Unit::none;
}

namespace {

// The key line `i` (0-based) gives, if any: a line shaped like a key gives
// the known key it is written as; a header without a colon
// ("Input_Intensity") is found as its reader finds it, as the line's first
// word.
std::optional<tgroupkey> givenkey(const std::vector<std::string>& lines, size_t i) {
  const tknownkeys& known = knownkeys();
  const keylines::KeyLineVerdict v = keylines::judge_key_line(kConfigureFile, i + 1, lines[i], known.keys);
  if (v.known != keylines::KeyLineVerdict::kNone) return known.origins[v.known];
  const std::string first = configurekeyline(lines[i], kSectionWidth).key;
  for (const tkeygroup& g : keygroups())
    if (g.headed && !first.empty() && g.keys[0].key == first) return tgroupkey{&g, 0};
  return std::nullopt;
}

std::string linetext(size_t i) { return std::string(kConfigureFile) + " line " + std::to_string(i + 1); }

// "12 to 26", lines counted from 1.
std::string spantext(const tsectionlines& s) {
  return std::to_string(s.first + 1) + " to " + std::to_string(s.first + s.count);
}

bool inside(const tsectionlines& s, size_t i) {
  const auto line = static_cast<int32_t>(i);
  return line >= s.first && line < s.first + s.count;
}

// Whether line i is the header of a section read.
bool opens(const tsectionlines& s, size_t i) { return static_cast<int32_t>(i) == s.first - 1; }

// A key of the section on line i must stand among the lines read; a header
// must not: it would be read as one of them. The header of a second section
// of a kind read once would open none read. `reason` closes a stop of a key
// outside them, when more can be said of why they are not read.
void checkplace(const tgroupkey& given, size_t i, const std::vector<tsectionlines>& sections,
                const std::string& reason) {
  const std::string_view header = given.group->keys[0].key;
  const std::string key(given.key().key);
  if (given.isheader()) {
    for (const tsectionlines& s : sections)
      if (inside(s, i))
        errormensagensinterface(4, linetext(i) + ": " + key + " stands among the lines read after the " + key +
                                       " of line " + std::to_string(s.first) + " (" + spantext(s) + ")");
    if (!given.group->once || sections.empty() || opens(sections.front(), i)) return;
    const tsectionlines& read = sections.front();
    errormensagensinterface(4, linetext(i) + ": " + key + " starts a second " + key +
                                   " section, and the run reads only the one of line " + std::to_string(read.first) +
                                   " (" + spantext(read) + ")");
  }
  if (std::any_of(sections.begin(), sections.end(), [i](const tsectionlines& s) { return inside(s, i); })) return;
  if (sections.empty())
    errormensagensinterface(4, linetext(i) + ": " + key + " stands outside the lines read after " +
                                   std::string(header) + ", and " + std::string(kConfigureFile) + " has no " +
                                   std::string(header) + " line" + reason);
  std::string spans;
  for (const tsectionlines& s : sections) spans += (spans.empty() ? "" : ", ") + spantext(s);
  errormensagensinterface(4, linetext(i) + ": " + key + " stands outside the lines read after " +
                                 std::string(header) + " (" + spans + ")" + reason);
}

std::vector<std::string> valuewords(std::string_view line, const tconfigurekey& key);

// Whether the general key tip_modelage: is given a value in the file.
bool runmodegiven(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::optional<tgroupkey> given = givenkey(lines, i);
    if (given && given->group == &keygroups().front() && given->key().key == "tip_modelage:" &&
        !valuewords(lines[i], given->key()).empty())
      return true;
  }
  return false;
}

// Why a key of a Geometries: section after the first stands outside the
// lines read: such sections (the further dimensions of an analytic body)
// are read in run mode 3 only. Empty for a key that is no such section's,
// or in run mode 3.
std::string analyticsectionreason(const std::vector<std::string>& lines, int32_t n_lines, int32_t tip_modelage,
                                  const tgroupkey& given, size_t i) {
  if (tip_modelage == kAnalyticMode || given.group->section != geometrieslines) return "";
  const std::vector<tsectionlines> analytic = geometrieslines(lines, n_lines, kAnalyticMode);
  if (!std::any_of(analytic.begin(), analytic.end(), [i](const tsectionlines& s) { return inside(s, i); }))
    return "";
  return "; the Geometries: sections after the first (the further dimensions of an analytic body) are read in "
         "run mode 3 only, and this run is in run mode " +
         std::to_string(tip_modelage) +
         (runmodegiven(lines) ? " (tip_modelage: " + std::to_string(tip_modelage) + ")"
                              : " (tip_modelage: is missing; an analytic body needs tip_modelage: 3)");
}

// Where the value of a key line of `key` starts: after the key's text (its
// colon, or a header's last letter); npos where the line does not hold it.
size_t keyend(std::string_view line, const tconfigurekey& key) {
  const size_t at = line.find(key.key);
  return at == std::string_view::npos ? at : at + key.key.size();
}

// The value words after the colon of a key line (or after a header),
// tabs read as blanks, up to a comment: a value that is only a comment
// gives none.
std::vector<std::string> valuewords(std::string_view line, const tconfigurekey& key) {
  const std::vector<std::string_view> words = keylines::value_words(line, keyend(line, key));
  return {words.begin(), words.end()};
}

// Whether the words of a key that has an idle value ask for nothing: no
// word at all, or that value, number for number (a missing number counting 0, a comma closing a
// word parting it from the next) or word for word.
bool idle(const tconfigurekey& key, const std::vector<std::string>& words) {
  if (key.idle.empty()) return false;
  if (words.empty()) return true;
  std::vector<std::string_view> wanted;
  for (kit::WordSpan w = kit::word_from(key.idle, 0); w.size > 0; w = kit::word_from(key.idle, w.end()))
    wanted.push_back(key.idle.substr(w.start, w.size));
  for (size_t k = 0; k < wanted.size(); ++k) {
    const std::string_view word = kit::without_closing_comma(k < words.size() ? std::string_view(words[k]) : "0");
    double want = 0.0, got = 0.0;
    if (kit::parse_r8(wanted[k], want)) {
      if (!kit::parse_written_r8(word, got) || got != want) return false;
    } else if (word != wanted[k]) {
      return false;
    }
  }
  return true;
}

// The run modes of tip_modelage as a set, and what such a run does; none
// above run mode 4.
struct trunmode {
  uint8_t runs = kNoRun;
  std::string_view does;
};

trunmode runmodeof(const truncase& run) {
  if (run.tip_modelage <= 2)
    return {static_cast<uint8_t>(kCageRuns | (run.size_groups ? kSizeGroupRuns : kNoRun)), "builds a DNA cage"};
  if (run.tip_modelage == kAnalyticMode) return {kAnalyticRuns, "computes the intensity of an analytic body"};
  if (run.tip_modelage == kBeadMode) return {kBeadRuns, "computes the scattering of a bead model"};
  return {};
}

// What a run of `mode` does, said of a key it does not use: a cage run
// takes a size-average key only to make size groups.
std::string whatitdoes(const trunmode& mode, const tconfigurekey& key) {
  std::string does(mode.does);
  if ((mode.runs & kCageRuns) != 0 && (key.runs & kSizeGroupRuns) != 0)
    does += " and makes size groups of its model only with make_all_models: 1";
  return does;
}

struct tnotice {
  size_t line = 0;
  tgroupkey given;
  std::string shown;  // the key and the words of its value its reader takes
};

}  // namespace

void refuseunknownkeys(const std::vector<std::string>& lines) {
  const tknownkeys& known = knownkeys();
  for (size_t i = 0; i < lines.size(); ++i) {
    const keylines::KeyLineVerdict v = keylines::judge_key_line(kConfigureFile, i + 1, lines[i], known.keys);
    if (v.refusal) errormensagensinterface(4, *v.refusal);
  }
}

void refuseplacelesskeys(const std::vector<std::string>& lines, int32_t n_lines, int32_t tip_modelage) {
  std::vector<std::pair<const tkeygroup*, std::vector<tsectionlines>>> sections;
  for (const tkeygroup& g : keygroups())
    if (g.section != nullptr) sections.emplace_back(&g, g.section(lines, n_lines, tip_modelage));
  const size_t n = std::min(lines.size(), static_cast<size_t>(std::max(n_lines, 0)));
  for (size_t i = 0; i < n; ++i) {
    const std::optional<tgroupkey> given = givenkey(lines, i);
    if (!given) continue;
    for (const auto& [group, found] : sections)
      if (group == given->group)
        checkplace(*given, i, found, analyticsectionreason(lines, n_lines, tip_modelage, *given, i));
  }
}

namespace {

// A word of a value as its reader takes it: a comma closing a number is no
// part of it ("0, 90, 5" is "0 90 5", "q_max: 0.5," is 0.5); a name keeps
// every character.
std::string_view asread(std::string_view word) {
  const std::string_view number = kit::without_closing_comma(word);
  double ignored = 0.0;
  return kit::parse_written_r8(number, ignored) ? number : word;
}

// The words of line i's value as one text, as many as the reader of the
// key it gives takes: a word after them (a unit, a comment) is not read.
std::string writtenvalue(const std::vector<std::string>& lines, size_t i, const tconfigurekey& key) {
  const std::vector<std::string> words = valuewords(lines[i], key);
  std::string text;
  for (size_t k = 0; k < std::min(words.size(), key.words); ++k)
    text += (text.empty() ? "" : " ") + std::string(asread(words[k]));
  return text;
}

// Stops the run at the first key of `group` given a second value among the
// lines [first, first + count) that one reading of the group takes
// (keylines::GivenValues: the values compared as read, "0.6" and "0.60" alike).
void refuserepeats(const std::vector<std::string>& lines, const tkeygroup& group, size_t first, size_t count) {
  keylines::GivenValues given(kConfigureFile);
  const size_t end = std::min(lines.size(), first + count);
  for (size_t i = first; i < end; ++i) {
    const std::optional<tgroupkey> k = givenkey(lines, i);
    if (!k || k->group != &group || k->isheader()) continue;
    if (const auto refusal = given.take(k->key().key, i + 1, writtenvalue(lines, i, k->key())))
      errormensagensinterface(4, *refusal);
  }
}

}  // namespace

void refuserepeatedgeneralkeys(const std::vector<std::string>& lines) {
  refuserepeats(lines, keygroups().front(), 0, lines.size());
}

void refuserepeatedkeys(const std::vector<std::string>& lines, int32_t n_lines, int32_t tip_modelage) {
  const std::vector<tkeygroup>& groups = keygroups();
  // A section's keys are read within the lines read after each of its
  // headers.
  for (const tkeygroup& g : groups) {
    if (g.section == nullptr) continue;
    for (const tsectionlines& s : g.section(lines, n_lines, tip_modelage))
      refuserepeats(lines, g, static_cast<size_t>(s.first), static_cast<size_t>(s.count));
  }
}

void noteunusedkeys(const std::vector<std::string>& lines, const truncase& run) {
  const trunmode mode = runmodeof(run);
  if (mode.runs == kNoRun) return;
  std::vector<tnotice> notices;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::optional<tgroupkey> given = givenkey(lines, i);
    if (!given || (given->key().runs & mode.runs) != 0) continue;
    const std::vector<std::string> words = valuewords(lines[i], given->key());
    if (idle(given->key(), words)) continue;
    const bool named = std::any_of(notices.begin(), notices.end(), [&given](const tnotice& n) {
      return n.given.group == given->group && n.given.index == given->index;
    });
    if (named) continue;
    std::string shown(given->key().key);
    if (!given->isheader() && !words.empty()) shown += " " + writtenvalue(lines, i, given->key());
    notices.push_back({i, *given, shown});
  }
  // A section whose header is named is named once.
  std::vector<const tkeygroup*> named_sections;
  for (const tnotice& n : notices)
    if (n.given.isheader()) named_sections.push_back(n.given.group);
  std::erase_if(notices, [&named_sections](const tnotice& n) {
    return !n.given.isheader() &&
           std::find(named_sections.begin(), named_sections.end(), n.given.group) != named_sections.end();
  });
  for (const tnotice& n : notices)
    kit::say_message("Notice: " + linetext(n.line) + ": " + n.shown + " is not used in run mode " +
                     std::to_string(run.tip_modelage) + ", which " + whatitdoes(mode, n.given.key()) +
                     "; the run goes on without it.");
}

void noteunreadintensity(const std::vector<std::string>& lines, int32_t n_lines, int32_t tip_modelage,
                         bool make_intensity) {
  if (make_intensity || tip_modelage != kBeadMode) return;
  const std::vector<tsectionlines> section = intensity::intensitysection(lines, n_lines);
  if (section.empty()) return;
  // The section starts on the line after its header.
  kit::say_message("Notice: " + linetext(static_cast<size_t>(section.front().first - 1)) +
                   ": Input_Intensity is not read, since calcule_int: is not 1; the run computes no intensity.");
}

namespace {

std::vector<std::optional<tgroupkey>> givenkeys(const std::vector<std::string>& lines) {
  std::vector<std::optional<tgroupkey>> given(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) given[i] = givenkey(lines, i);
  return given;
}

const keylines::KnownKey& knownkeyof(const tgroupkey& gk);

// The lines of the file with the key each gives: where its value starts and
// the words of it its reader takes (a face line's words are all the
// design's).
std::vector<keylines::FileLine> filelines(const std::vector<std::string>& lines,
                                          const std::vector<std::optional<tgroupkey>>& given) {
  std::vector<keylines::FileLine> judged(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    judged[i].text = lines[i];
    if (!given[i]) continue;
    const tconfigurekey& key = given[i]->key();
    judged[i].key = &knownkeyof(*given[i]);
    judged[i].key_end = keyend(lines[i], key);
    judged[i].words_taken = key.key == polyhedra::kFaceKey ? keylines::FileLine::kEveryWord : key.words;
  }
  return judged;
}

// The key each line of the file gives (givenkey), judged once, and the
// lines as the key-line language judges them whole.
struct tfilekeys {
  const std::vector<std::string>& lines;
  std::vector<std::optional<tgroupkey>> given;
  keylines::KeyLineFile judged;

  explicit tfilekeys(const std::vector<std::string>& text)
      : lines(text), given(givenkeys(text)), judged(kConfigureFile, filelines(text, given)) {}
  // Whether line i gives `key` a value: a key line of it with a word after
  // the key that is no comment (a header, which takes none, by standing
  // there).
  bool givesvalue(size_t i, const tgroupkey& key) const {
    const std::optional<tgroupkey>& g = given[i];
    if (!g || g->group != key.group || g->index != key.index) return false;
    return key.key().value == keylines::KeyValue::none || !valuewords(lines[i], key.key()).empty();
  }
  // Whether line i gives a key of group `g` other than its header.
  bool giveskeyof(size_t i, const tkeygroup& g) const {
    return given[i] && given[i]->group == &g && !given[i]->isheader();
  }
};

// Lines on which a reader reads its keys, and how a message names them: "the
// Geometries: section of line 4"; "" for the whole file.
struct treadspan {
  size_t first = 0, end = 0;  // 0-based, one past the last
  std::string name;
};

bool within(const treadspan& s, size_t i) { return i >= s.first && i < s.end; }

// Whether the run reads the keys of a group at all: the general keys in
// every run, a section's in the run modes of its header (the intensity
// section only with calcule_int: 1), the readers no run calls never.
bool readsgroup(const tkeygroup& g, const trunmode& mode, const truncase& run) {
  switch (g.reader) {
    case treader::general: return true;
    case treader::fitdriver: return false;
    case treader::intensity:
      if (!run.reads_intensity) return false;
      break;
    default: break;
  }
  return (g.keys.front().runs & mode.runs) != 0;
}

// The face-sequence part as the check reads it: from the line after its
// header to the next section of the file (or its end), so that a line that
// ends the design where its reader reads it is judged too. Empty without a
// header.
std::vector<treadspan> facesequencespans(const std::vector<std::string>& lines) {
  const polyhedra::tdesignlines design = polyhedra::finddesign(lines);
  if (!design.found) return {};
  size_t end = design.header + 1;
  while (end < lines.size() &&
         !(issectionheader(lines[end]) && !polyhedra::isdesignkey(polyhedra::splitfacesequencekey(lines[end]).key)))
    ++end;
  return {{design.header + 1, end,
           "the face-sequence part of line " + std::to_string(design.header + 1) + " (" +
               std::string(polyhedra::kDesignHeader) + ")"}};
}

// The lines the run reads a group's keys on.
std::vector<treadspan> readspans(const tkeygroup& g, const std::vector<std::string>& lines, int32_t n_lines,
                                 int32_t tip_modelage) {
  if (g.reader == treader::general) return {{0, lines.size(), ""}};
  if (g.reader == treader::facesequence) return facesequencespans(lines);
  std::vector<treadspan> spans;
  if (g.section == nullptr) return spans;
  for (const tsectionlines& s : g.section(lines, n_lines, tip_modelage)) {
    const auto first = static_cast<size_t>(s.first);
    spans.push_back({first, first + static_cast<size_t>(s.count),
                     "the " + std::string(g.keys.front().key) + " section of line " + std::to_string(first)});
  }
  return spans;
}

// Which keys of the face-sequence part a run reads as settings: with a
// design the run generates ("seq_automatic: 1"), only the switch and the
// header; "len_res:" is read without effect, and "face:" lines are the
// design's rows, judged apart (facerowsatstake).
bool facesettingread(std::string_view key, bool generated) {
  if (key == "len_res:" || key == polyhedra::kFaceKey) return false;
  if (!generated) return true;
  return key == "seq_automatic:" || key == polyhedra::kDesignHeader;
}

// Whether the run reads key k of group g as a setting in this run mode.
bool readssetting(const tkeygroup& g, size_t k, const trunmode& mode, bool generated) {
  if ((g.keys[k].runs & mode.runs) == 0) return false;
  return g.reader != treader::facesequence || facesettingread(g.keys[k].key, generated);
}

// What the run does with a key no line of the span gives: takes its
// fallback there, or stops on it as missing.
std::string unreadtext(const tconfigurekey& key, const treadspan& span) {
  const std::string where = span.name.empty() ? std::string(kConfigureFile) : span.name;
  if (key.value == keylines::KeyValue::none)
    return where + " has no " + std::string(key.key) + " line, and the run cannot go on without it";
  if (!key.fallback.empty())
    return "would take its default " + std::string(key.fallback) + (span.name.empty() ? "" : " in " + span.name);
  return "is missing from " + where + ", and the run cannot go on without it";
}

// The known key of a group's key, as the judge of key lines knows it.
const keylines::KnownKey& knownkeyof(const tgroupkey& gk) {
  const tknownkeys& known = knownkeys();
  for (size_t j = 0; j < known.origins.size(); ++j)
    if (known.origins[j].group == gk.group && known.origins[j].index == gk.index) return known.keys[j];
  kit::check_failed("a key of configure.dat is missing from the known keys");
}

// A key's default where that is a value as its line would write it ("1",
// "0 0", "outputfile"), in a section that builds the hull of the point file
// or not; "" where it is no such value.
std::string_view fallbackvalue(const tconfigurekey& key, bool hull) {
  if (hull && !key.hull_fallback_value.empty()) return key.hull_fallback_value;
  if (!key.fallback_value.empty()) return key.fallback_value;
  const std::string_view fallback = key.fallback;
  double number = 0.0;
  const std::string_view first = fallback.substr(0, kit::word_from(fallback, 0).end());
  const bool value = fallback.find('(') == std::string_view::npos &&
                     (key.value == keylines::KeyValue::name || kit::parse_r8(first, number));
  return value ? fallback : "";
}

// A key at stake, with its default value, which a line may name without
// loss.
keylines::KeyAtStake stake(const tgroupkey& gk, std::string unread, bool hull = false) {
  return {&knownkeyof(gk), std::move(unread), std::string(fallbackvalue(gk.key(), hull))};
}

// The keys of one span of a group that the run would leave at their
// fallback there, or stop on as missing: those it reads in this run mode
// and no key line of the span gives. Required keys are also named in
// `required`, for they are at stake on any line of the file.
struct tspanstakes {
  std::vector<keylines::KeyAtStake> all, required;
};

// Whether the lines of a span give "number: 116": a Geometries: section that
// builds the hull of the point file.
bool buildshull(const tfilekeys& file, const treadspan& span) {
  for (size_t i = span.first; i < span.end; ++i) {
    if (!file.given[i] || file.given[i]->key().key != "number:") continue;
    const std::vector<std::string> words = valuewords(file.lines[i], file.given[i]->key());
    int32_t shape = 0;
    if (!words.empty() && kit::parse_i4(kit::without_closing_comma(words.front()), shape) &&
        shape == cshape::kHullShape)
      return true;
  }
  return false;
}

tspanstakes spanstakes(const tfilekeys& file, const tkeygroup& g, const treadspan& span, const trunmode& mode,
                       bool generated) {
  tspanstakes stakes;
  const bool hull = buildshull(file, span);
  for (size_t k = g.headed ? 1 : 0; k < g.keys.size(); ++k) {
    if (!readssetting(g, k, mode, generated)) continue;
    const tconfigurekey& key = g.keys[k];
    const tgroupkey gk{&g, k};
    // A setting of the face-sequence part is read wherever it stands
    // before the design; every other key within its span.
    const size_t first = g.reader == treader::facesequence ? 0 : span.first;
    bool given = false;
    for (size_t i = first; i < span.end && !given; ++i) given = file.givesvalue(i, gk);
    if (given) continue;
    stakes.all.push_back(stake(gk, unreadtext(key, span), hull));
    if (key.fallback.empty()) stakes.required.push_back(stakes.all.back());
  }
  return stakes;
}

// The "face:" lines are the rows of the design, a face line and a stencil
// line for each of its n_sequences: faces. Where the file holds fewer, a
// line of its part that names face: with a number is one its reader passes
// over; where it holds them all, such a line is a note ("Face 2 is the top
// face" after the stencil lines).
bool facerowsmissing(const tfilekeys& file, const tkeygroup& g) {
  int32_t faces = -1;
  size_t rows = 0;
  for (size_t i = 0; i < file.lines.size(); ++i) {
    if (!file.giveskeyof(i, g)) continue;
    const tconfigurekey& key = file.given[i]->key();
    if (key.key == polyhedra::kFaceKey) ++rows;
    const std::vector<std::string> words = valuewords(file.lines[i], key);
    if (key.key == "n_sequences:" && !words.empty()) kit::parse_i4(kit::without_closing_comma(words.front()), faces);
  }
  return faces < 0 || rows < 2 * static_cast<size_t>(faces);
}

std::vector<keylines::KeyAtStake> facerowsatstake(const tfilekeys& file, const tkeygroup& g) {
  if (!facerowsmissing(file, g)) return {};
  for (size_t k = 0; k < g.keys.size(); ++k)
    if (g.keys[k].key == polyhedra::kFaceKey)
      return {stake({&g, k}, "opens the face and stencil lines of the design, which its reader reads one after "
                             "another and among which this line is none")};
  return {};
}

// A section the run reads and the file lacks: its header, and the keys the
// run cannot go without, are at stake on any line ("configure.dat has no
// Input_Intensity line, and this run reads that section").
std::vector<keylines::KeyAtStake> missingsections(const std::vector<std::string>& lines, int32_t n_lines,
                                             const truncase& run, const trunmode& mode, bool generated) {
  std::vector<keylines::KeyAtStake> stakes;
  for (const tkeygroup& g : keygroups()) {
    if (!g.headed || !readsgroup(g, mode, run) || !readspans(g, lines, n_lines, run.tip_modelage).empty()) continue;
    const std::string header(g.keys.front().key);
    const std::string file(kConfigureFile);
    stakes.push_back(stake({&g, 0}, file + " has no " + header + " line, and this run reads that section"));
    for (size_t k = 1; k < g.keys.size(); ++k)
      if (g.keys[k].fallback.empty() && readssetting(g, k, mode, generated))
        stakes.push_back(stake({&g, k}, "is missing: " + file + " has no " + header + " section to read it in"));
  }
  return stakes;
}

// Stops the run at the first line for which `where` holds that names a key
// of `at_stake` with a value: a line that is no key line, the words after a
// key line's own key and value, or a value wrapped onto the next line.
template <class Where>
void refusenamingline(const tfilekeys& file, const std::vector<keylines::KeyAtStake>& at_stake, Where where) {
  if (at_stake.empty()) return;
  for (size_t i = 0; i < file.lines.size(); ++i)
    if (where(i))
      if (const std::optional<std::string> refusal = file.judged.names_a_key(i, at_stake))
        errormensagensinterface(4, *refusal);
}

// For each line, the first later line that gives a key of `g` before the
// next section header (npos for none).
std::vector<size_t> nextkeysofgroup(const tfilekeys& file, const tkeygroup& g) {
  std::vector<size_t> next(file.lines.size(), std::string::npos);
  size_t found = std::string::npos;
  for (size_t i = file.lines.size(); i-- > 0;) {
    next[i] = found;
    if (issectionheader(file.lines[i])) found = std::string::npos;
    else if (file.giveskeyof(i, g)) found = i;
  }
  return next;
}

// Whether a key line of `g` after line i, within `span`, gives a key that a
// key line of the span before line i gives too.
bool repeatsafter(const tfilekeys& file, const tkeygroup& g, const treadspan& span, size_t i) {
  for (size_t k = i + 1; k < span.end; ++k) {
    if (!file.giveskeyof(k, g)) continue;
    for (size_t j = span.first; j < i; ++j)
      if (file.giveskeyof(j, g) && file.given[j]->index == file.given[k]->index) return true;
  }
  return false;
}

// A line that names a section's header where key lines of that section
// follow it, before the next header of any section, that the header would
// open a section for: they stand in no section read, or give keys of the
// section the line stands in a second time ("Geometrie:" above the keys of
// a body's second dimension). A heading that names the header within the
// section it opens, or above the header itself, runs.
void refuseheaderbeforekeys(const tfilekeys& file, const tkeygroup& g, const std::vector<treadspan>& spans) {
  const std::vector<size_t> next = nextkeysofgroup(file, g);
  for (size_t i = 0; i < file.lines.size(); ++i) {
    if (file.given[i] || next[i] == std::string::npos) continue;
    const auto span = std::find_if(spans.begin(), spans.end(), [i](const treadspan& s) { return within(s, i); });
    if (span != spans.end() && !repeatsafter(file, g, *span, i)) continue;
    const std::vector<keylines::KeyAtStake> header = {
        stake({&g, 0}, "the key lines after it, from line " + std::to_string(next[i] + 1) +
                           " on, need it to open their section")};
    refusenamingline(file, header, [i](size_t k) { return k == i; });
  }
}

// Whether the file's design is one the run generates ("seq_automatic: 1").
bool generateddesign(const std::vector<std::string>& lines) {
  std::string why;
  return polyhedra::generatingline(lines, why) != 0;
}

}  // namespace

void refusenamedkeys(const std::vector<std::string>& lines, int32_t n_lines, const truncase& run) {
  const trunmode mode = runmodeof(run);
  const tfilekeys file(lines);
  const auto anywhere = [](size_t) { return true; };
  const bool generated = generateddesign(lines);
  // The general keys first: they set the run mode, which says what else
  // the run reads.
  const tkeygroup& general = keygroups().front();
  const treadspan whole{0, lines.size(), ""};
  refusenamingline(file, spanstakes(file, general, whole, mode, generated).all, anywhere);
  // A section the run reads but the file lacks: a line that names its
  // header, or a key it cannot go without, is where it went.
  refusenamingline(file, missingsections(lines, n_lines, run, mode, generated), anywhere);
  for (const tkeygroup& g : keygroups()) {
    if (g.reader == treader::general || !readsgroup(g, mode, run)) continue;
    const std::vector<treadspan> spans = readspans(g, lines, n_lines, run.tip_modelage);
    if (g.headed) refuseheaderbeforekeys(file, g, spans);
    for (const treadspan& span : spans) {
      // The words after a section's header ("Geometries: the core") are
      // read with its section.
      const bool headed = g.headed && g.reader != treader::facesequence;
      const auto inspan = [&span, headed](size_t i) { return within(span, i) || (headed && i + 1 == span.first); };
      const tspanstakes stakes = spanstakes(file, g, span, mode, generated);
      refusenamingline(file, stakes.all, inspan);
      if (g.reader == treader::facesequence && !generated)
        refusenamingline(file, facerowsatstake(file, g), inspan);
      refusenamingline(file, stakes.required, [&span](size_t i) { return !within(span, i); });
    }
  }
}

namespace {

// The first key line of key k of group g within `span` (from its first
// line, or from the file's first for a setting of the face part, read
// wherever it stands before the design); npos where there is none.
size_t firstkeyline(const tfilekeys& file, const tkeygroup& g, size_t k, const treadspan& span) {
  const size_t first = g.reader == treader::facesequence ? 0 : span.first;
  for (size_t i = first; i < span.end; ++i)
    if (file.given[i] && file.given[i]->group == &g && file.given[i]->index == k) return i;
  return std::string::npos;
}

// Stops the run at a key line of a key it cannot go without, in the lines
// its reader reads, that gives no value where no other line of them does.
void refuseemptyrequired(const tfilekeys& file, const tkeygroup& g, const treadspan& span, const trunmode& mode,
                         bool generated) {
  for (size_t k = g.headed ? 1 : 0; k < g.keys.size(); ++k) {
    const tconfigurekey& key = g.keys[k];
    if (!key.fallback.empty() || !readssetting(g, k, mode, generated)) continue;
    const tgroupkey gk{&g, k};
    const size_t first = g.reader == treader::facesequence ? 0 : span.first;
    bool given = false;
    for (size_t i = first; i < span.end && !given; ++i) given = file.givesvalue(i, gk);
    const size_t empty = given ? std::string::npos : firstkeyline(file, g, k, span);
    if (empty == std::string::npos) continue;
    errormensagensinterface(4, linetext(empty) + ": " + std::string(key.key) + " gives no value, while " +
                                   std::string(key.key) + " " + unreadtext(key, span));
  }
}

}  // namespace

void refuseemptyrequiredkeys(const std::vector<std::string>& lines, int32_t n_lines, const truncase& run) {
  const trunmode mode = runmodeof(run);
  const tfilekeys file(lines);
  const bool generated = generateddesign(lines);
  for (const tkeygroup& g : keygroups()) {
    if (!readsgroup(g, mode, run)) continue;
    for (const treadspan& span : readspans(g, lines, n_lines, run.tip_modelage))
      refuseemptyrequired(file, g, span, mode, generated);
  }
}

void refusewrappedvalues(const std::vector<std::string>& lines) {
  const tfilekeys file(lines);
  for (size_t i = 0; i < lines.size(); ++i)
    if (const std::optional<std::string> refusal = file.judged.wraps_a_value(i)) errormensagensinterface(4, *refusal);
}

}  // namespace cinterface
