#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "assembly/facesequence.hpp"
#include "assembly/facesequence_lines.hpp"
#include "assembly/queries.hpp"
#include "cage/errormensagenspolyhedra.hpp"
#include "keylines/keyline.hpp"
#include "mesh/shape.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"

namespace polyhedra {

namespace {

// The first number, in writing order, that does not fit its column.
struct tfieldoverflow {
  bool found = false;
  std::string what;
  int32_t value = 0;
};

// Appends v in a field of width w (at least m digits); a number too wide is
// remembered when it is the first.
void putnumber(std::string& out, int32_t v, int w, int m, const char* what, tfieldoverflow* overflow) {
  const std::string field = kit::fmt::I(v, w, m);
  if (overflow != nullptr && !overflow->found && field.find('*') != std::string::npos) {
    overflow->found = true;
    overflow->what = what;
    overflow->value = v;
  }
  out += field;
}

// The letters and the stencil line of one face record.
void facetexts(const tpolyhedra& in_polyhedra, const tstructures_face& face, kit::ArrayC& letters,
               std::string& stencil, tfieldoverflow* overflow) {
  const int32_t f = face.iindex;
  genericfunctions::allocatecarray(letters, 1, face.n_res);
  letters.fill('0');
  kit::MatrixI4 ribbons;
  getliststructuresfaceribbons(face, ribbons);

  stencil = "face:";
  putnumber(stencil, f, 5, -1, "face number", overflow);
  stencil += " DNA /";
  int32_t next_letter = 1;
  for (int32_t r = 1; r <= ribbons.rows(); ++r) {
    const int32_t number = ribbons(r, 1);
    const int32_t kind = ribbons(r, 2);
    kit::ArrayC seq;
    int32_t res_0 = 0, res_end = 0;
    if (kind == 1) {
      const tstructure_edge* e = in_polyhedra.list_structures_edge.find(number);
      kit::check(e != nullptr, "a face names an edge without record");
      char side = ' ';
      getsequencestruturesedgeface(in_polyhedra, number, f, seq, &res_0, &res_end, &side);
      kit::check(side == 'A' || side == 'B', "an edge record does not belong to a face that names it");
      const kit::ArrayC& strand = side == 'A' ? e->e_dna.asequence : e->e_dna.bsequence;
      kit::check(strand.length() == e->e_dna.bp, "an edge strand's letters differ from its base pairs");
      stencil += " DS";
      putnumber(stencil, number, 3, 3, "edge number", overflow);
      stencil.push_back(side);
      stencil += ":";
    } else if (kind == 2) {
      kit::check(in_polyhedra.list_linker.find(number) != nullptr, "a face names a linker without record");
      getsequencelinkers(in_polyhedra, number, seq, &res_0, &res_end);
      stencil += " SS";
      putnumber(stencil, number, 3, 3, "linker number", overflow);
      stencil += "L:";
    } else {
      continue;
    }
    putnumber(stencil, res_0, 5, -1, "residue number", overflow);
    stencil += "-";
    putnumber(stencil, res_end, 5, -1, "residue number", overflow);
    stencil += ",";
    kit::check(next_letter - 1 + seq.length() <= letters.length(), "a face's segments hold more letters than it");
    for (int32_t i = 1; i <= seq.length(); ++i) letters(next_letter++) = seq(i);
  }
  // The last segment's comma becomes a blank, and the line closes with '/'.
  stencil.back() = ' ';
  stencil += "/";
}

void tochars(const std::string& s, kit::ArrayC& out) {
  genericfunctions::allocatecarray(out, 1, static_cast<int32_t>(s.size()));
  for (size_t i = 0; i < s.size(); ++i) out(static_cast<int32_t>(i) + 1) = s[i];
}

std::string fromchars(const kit::ArrayC& a) {
  std::string s;
  s.reserve(static_cast<size_t>(a.length()));
  for (int32_t i = 1; i <= a.length(); ++i) s.push_back(a(i));
  return s;
}

// The notice of a generated design written over a design of letters: the
// face lines of the design in the file, before its stencil header, are gone
// once the file is rewritten, so a notice says how many the rewrite
// replaced, naming the line of the "seq_automatic: 1" that generated the
// design. A file that generates no design, or whose design still to be
// generated holds no face line, gets no word ("").
std::string replacedfacelinesnotice(const std::vector<std::string>& lines, const tdesignlines& design) {
  std::string no_switch;  // a value the reading refused before any rewrite
  const size_t generated_at = generatingline(lines, no_switch);
  const int32_t face_lines = countdesignfacelines(lines, design).letters;
  if (generated_at == 0 || face_lines == 0) return "";
  return "Notice: configure.dat line " + std::to_string(generated_at) +
         ": seq_automatic: 1 generated the design, and its rewrite replaced the " + std::to_string(face_lines) +
         " face line" + (face_lines == 1 ? "" : "s") + " of letters that configure.dat held.";
}

// The file must be read before it is rewritten: one it cannot read gets the
// code-1 report.
void reportunreadable() { errormensagenspolyhedra(1, kit::fixed(kit::kConfigureFile, kit::kFileNameLen)); }

}  // namespace

void getsequencestruturesedgeface(const tpolyhedra& o_polyhedra, int32_t num_edge, int32_t in_face,
                                  kit::ArrayC& seq, int32_t* res_0, int32_t* res_end, char* side_out) {
  const tstructure_edge* e = o_polyhedra.list_structures_edge.find(num_edge);
  if (e == nullptr) return;
  genericfunctions::allocatecarray(seq, 1, e->e_dna.bp);
  const double face = static_cast<double>(in_face);
  const kit::ArrayC* strand = nullptr;
  if (e->e_dna.link_face_aseq == face) {
    strand = &e->e_dna.asequence;
    if (res_0 != nullptr) *res_0 = e->res_0_a;
    if (res_end != nullptr) *res_end = e->res_end_a;
    if (side_out != nullptr) *side_out = 'A';
  } else if (e->e_dna.link_face_bseq == face) {
    strand = &e->e_dna.bsequence;
    if (res_0 != nullptr) *res_0 = e->res_0_b;
    if (res_end != nullptr) *res_end = e->res_end_b;
    if (side_out != nullptr) *side_out = 'B';
  }
  if (strand == nullptr) return;
  const int32_t n = std::min(strand->length(), seq.length());
  for (int32_t i = 1; i <= n; ++i) seq(i) = (*strand)(i);
}

void getcharinfostruturesface(const tpolyhedra& in_polyhedra, int32_t iindex_face, kit::ArrayC& asequence,
                              kit::ArrayC& out_infos) {
  const tstructures_face* face = in_polyhedra.list_structure_face.find(iindex_face);
  if (face == nullptr) return;
  std::string stencil;
  facetexts(in_polyhedra, *face, asequence, stencil, nullptr);
  tochars(stencil, out_infos);
}

std::vector<std::string> sequencesection(const tpolyhedra& in_polyhedra) {
  tfieldoverflow head;
  tfieldoverflow stencils;
  std::vector<std::string> section;
  section.push_back("seq_automatic:" + kit::fmt::I(0, 5));
  std::string line = "n_sequences:";
  putnumber(line, in_polyhedra.n_faces, 5, -1, "face count", &head);
  section.push_back(line);
  line = "max_residues:";
  putnumber(line, in_polyhedra.max_res_faces, 5, -1, "max_residues:", &head);
  section.push_back(line);
  std::vector<std::string> stencil_lines;
  if (!head.found) {
    for (int32_t f = 1; f <= in_polyhedra.n_faces; ++f) {
      const tstructures_face* face = in_polyhedra.list_structure_face.find(f);
      kit::check(face != nullptr, "a face of the cage has no record");
      kit::ArrayC letters;
      std::string stencil;
      facetexts(in_polyhedra, *face, letters, stencil, &stencils);
      line = "face:";
      putnumber(line, f, 5, -1, "face number", &head);
      line += ": /" + fromchars(letters) + "/";
      section.push_back(std::move(line));
      stencil_lines.push_back(std::move(stencil));
    }
  }
  const tfieldoverflow& overflow = head.found ? head : stencils;
  if (overflow.found) {
    const std::string what = overflow.what + " " + std::to_string(overflow.value) + " does not fit its field";
    errormensagenspolyhedra(9, "configure.dat not rewritten: " + what + ".");
    kit::stop_unwritten(kit::kConfigureFile, "the " + what);
  }
  section.push_back(" ");
  section.push_back("FACES_STENCIL_SEQUENCES:");
  for (auto& s : stencil_lines) section.push_back(std::move(s));
  return section;
}

void writesequence(const tpolyhedra& in_polyhedra) {
  // The whole section is made, and every number checked, before the file is
  // touched.
  const std::vector<std::string> section = sequencesection(in_polyhedra);
  kit::check(std::all_of(section.begin(), section.end(), [](const std::string& s) { return kit::is_ascii(s); }),
             "the design's section is written in ASCII");
  const auto raw = kit::openconfigure_raw();
  if (!raw)
    kit::stop_unreadable(std::string(kit::kConfigureFile), [](const kit::WriteFailure&) { reportunreadable(); });
  // The design is found as the readers find it, in the file's encoding; the
  // section is ASCII, which reads alike in either, and the file keeps the
  // encoding it was read in.
  const kit::TextEncoding encoding = kit::encoding_of(*raw);
  const kit::ReadingEncoding reading(encoding);
  // The design is found on the lines as read, a byte-order mark the file
  // starts with aside; everything before the design and after it stays as
  // it is, the header line and the mark included. Without a header the
  // whole file stays and the header and the section are added at its end.
  std::vector<std::string> texts;
  texts.reserve(raw->size());
  for (const auto& l : *raw) texts.emplace_back(texts.empty() ? kit::without_byte_order_mark(l.text) : l.text);
  const tdesignlines design = finddesign(texts);
  const size_t keep_before = design.found ? design.header + 1 : raw->size();
  const size_t keep_after = design.found ? design.end : raw->size();
  // The lines written take the file's own line end.
  const std::string_view end = kit::line_end_of(*raw);
  std::string content;
  for (size_t i = 0; i < keep_before; ++i) {
    const kit::RawLine& l = (*raw)[i];
    content += l.text;
    content += l.end.empty() ? end : std::string_view(l.end);
  }
  if (!design.found) {
    content += kDesignHeader;
    content += end;
  }
  for (const auto& s : section) {
    content += s;
    content += end;
  }
  for (size_t i = keep_after; i < raw->size(); ++i) content += (*raw)[i].text + (*raw)[i].end;
  // The file ends as it ended: a last line without a line end stays so when
  // the section is written last, so that an unchanged design leaves the
  // file as it is.
  if (!raw->empty() && raw->back().end.empty() && keep_after == raw->size()) content.resize(content.size() - end.size());
  const std::string notice = replacedfacelinesnotice(texts, design);
  kit::rewrite_file(std::string(kit::kConfigureFile), kit::kept_in_encoding(std::move(content), encoding, end));
  if (!notice.empty()) kit::say_message(notice);
}

void writepolyhedrastructure(const tpolyhedra& in_polyhedra, std::string_view in_title) {
  cshape::print_shapes(in_polyhedra.o_shape, in_title);
}

void writemodelatom() {}

}  // namespace polyhedra
