#include "keylines/scale_words.hpp"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <vector>

#include "keylines/fold.hpp"

namespace keylines {

namespace {

// A vowel sign of a script that writes its vowels as marks on a consonant
// (Devanagari, Bengali, Thai): a letter of the word, not an accent, so that
// "लाख" (a lakh) is not "लेख" (an article), nor "हज़ार" (a thousand)
// "हाज़िर" (present). The marks every script shares (the combining accents,
// the Arabic vowel and hamza marks) and a script's own accents, tone and
// length marks (Unicode's diacritics: the virama, the Thai tone marks) are
// left out, as the accents of a Latin letter are.
bool is_vowel_sign(UChar32 code) {
  if (!is_accent(static_cast<char32_t>(code))) return false;
  if (!u_hasBinaryProperty(code, UCHAR_ALPHABETIC) || u_hasBinaryProperty(code, UCHAR_DIACRITIC)) return false;
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(code, &status);
  return U_SUCCESS(status) && script != USCRIPT_INHERITED && script != USCRIPT_COMMON;
}

// The characters of a word, each read in the encoding being read.
std::u32string characters_of(std::string_view word) {
  std::u32string out;
  for (size_t at = 0; at < word.size(); at += character_at(word, at).size) out += character_at(word, at).code;
  return out;
}

// The letters, digits and vowel signs of `word` in their compatibility and
// decomposed forms, in small letters; `with_marks`, its accents too, each
// letter's in their canonical order (Unicode's NFD), whichever order they
// were typed in: "ê" and a dot below is "ệ".
std::u32string folded(std::u32string_view word, bool with_marks) {
  std::u32string out;
  for (const char32_t c : word)
    for (const char32_t form : compatibility_form(c))
      for (const char32_t part : decomposed_form(form)) {
        const auto code = static_cast<UChar32>(part);
        if (u_isalpha(code) || u_isdigit(code) || is_vowel_sign(code) || (with_marks && is_accent(part)))
          out += static_cast<char32_t>(u_foldCase(code, U_FOLD_CASE_DEFAULT));
      }
  const auto by_class = [](char32_t a, char32_t b) { return u_getCombiningClass(a) < u_getCombiningClass(b); };
  for (auto marks = out.begin(); with_marks && marks != out.end();) {
    const auto letter = std::find_if(marks, out.end(), [](char32_t c) { return u_getCombiningClass(c) == 0; });
    std::stable_sort(marks, letter, by_class);
    marks = letter == out.end() ? letter : letter + 1;
  }
  return out;
}

// The words, folded (those of Vietnamese with their marks), that write a
// percent or a per mille, in the languages users write, with their plural,
// case and declension: one piece, or two read as one ("per cent", "pour
// cent", "vom Hundert", "τοις εκατόν", "في المئة", "phần trăm", "la sută").
constexpr std::u32string_view kPercentWords[] = {
    // English
    U"percent", U"percents", U"percentage", U"percentages", U"pct", U"pc", U"perc", U"prc", U"percentum",
    U"permille", U"permil", U"mille",
    // German, Dutch, the Nordic languages, Finnish
    U"prozent", U"prozente", U"prozenten", U"proz", U"vh", U"vomhundert", U"vonhundert", U"promille", U"promilles",
    U"procent", U"procenten", U"prosent", U"prosentti", U"prosenttia", U"prosentin",
    // French, Spanish, Portuguese, Italian
    U"pourcent", U"pourcents", U"pourcentage", U"pourcentages", U"pourmille", U"porciento", U"porcentaje",
    U"porcentajes", U"porcento", U"porcentagem", U"percentagem", U"pormil", U"percento", U"percentuale",
    U"percentuali", U"permillage",
    // Polish, Czech, Slovak, Hungarian, Turkish, Indonesian, Serbian and Croatian
    U"procenty", U"procentow", U"procentach", U"procenta", U"procento", U"procentu", U"procentem", U"procenti",
    U"procentech", U"promile", U"promil", U"promila", U"szazalek", U"szazaleka", U"szazalekban", U"yuzde",
    U"yuzdesi", U"persen", U"persentase", U"posto", U"postotak", U"postotka", U"postoci", U"procenat",
    // Romanian, Lithuanian, Estonian, Slovene, Swiss German, Malay, Tagalog, Swahili, Vietnamese (Latvian's
    // "procenti" and Lithuanian's "procentų" are forms listed above)
    U"lasuta", U"procentai", U"protsent", U"protsenti", U"odstotek", U"odstotkov", U"perzent", U"peratus",
    U"porsiyento", U"asilimia", U"ph\u1EA7ntr\u0103m",  // phần trăm
    // Russian, Ukrainian, Bulgarian, Serbian
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0442",  // процент
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0442\u0430",  // процента
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0442\u043E\u0432",  // процентов
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0442\u044B",  // проценты
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0442\u0430\u0445",  // процентах
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0442\u0430\u043C",  // процентам
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0442\u0430\u043C\u0438",  // процентами
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0442\u043E\u043C",  // процентом
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0442\u0438", U"\u043F\u0440\u043E\u0446",  // проценти, проц
    U"\u043F\u0440\u043E\u043C\u0438\u043B\u043B\u0435",  // промилле
    U"\u0432\u0456\u0434\u0441\u043E\u0442\u043E\u043A",  // відсоток
    U"\u0432\u0456\u0434\u0441\u043E\u0442\u043A\u0438",  // відсотки
    U"\u0432\u0456\u0434\u0441\u043E\u0442\u043A\u0456\u0432",  // відсотків
    U"\u0432\u0456\u0434\u0441\u043E\u0442\u043A\u0430",  // відсотка
    U"\u0432\u0456\u0434\u0441\u043E\u0442\u043A\u0430\u0445", U"\u043F\u043E\u0441\u0442\u043E",  // відсотках, посто
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0430\u0442",  // проценат
    // Arabic, Persian, Urdu, Hindi, Bengali, Hebrew, Thai
    U"\u0641\u064A\u0627\u0644\u0645\u0626\u0629", U"\u0628\u0627\u0644\u0645\u0626\u0629",  // في المئة, بالمئة
    U"\u0628\u0627\u0644\u0645\u0627\u0626\u0629", U"\u062F\u0631\u0635\u062F",  // بالمائة, درصد
    U"\u0641\u06CC\u0635\u062F", U"\u092A\u094D\u0930\u0924\u093F\u0936\u0924",  // فیصد, प्रतिशत
    U"\u09B6\u09A4\u09BE\u0982\u09B6", U"\u05D0\u05D7\u05D5\u05D6",  // শতাংশ, אחוז
    U"\u05D0\u05D7\u05D5\u05D6\u05D9\u05DD",  // אחוזים
    U"\u0E40\u0E1B\u0E2D\u0E23\u0E4C\u0E40\u0E0B\u0E47\u0E19\u0E15\u0E4C",  // เปอร์เซ็นต์
    // Greek, Japanese, Korean, Chinese
    U"\u03C4\u03BF\u03B9\u03C2\u03B5\u03BA\u03B1\u03C4\u03BF",  // τοις εκατό
    U"\u03C4\u03BF\u03B9\u03C2\u03B5\u03BA\u03B1\u03C4\u03BF\u03BD",  // τοις εκατόν
    U"\u30D1\u30FC\u30BB\u30F3\u30C8", U"\u30D1\u30FC\u30DF\u30EB",  // パーセント, パーミル
    U"\u30D1\u30FC\u30BB\u30F3\u30C6\u30FC\u30B8", U"\uD37C\uC13C\uD2B8",  // パーセンテージ, 퍼센트
    U"\uD37C\uC13C\uD2F0\uC9C0", U"\u767E\u5206\u6BD4", U"\u767E\u5206\u4E4B",  // 퍼센티지, 百分比, 百分之
    U"\u5343\u5206\u4E4B", U"\u767E\u5206\u7387",  // 千分之, 百分率
};

// The words, folded (those of Vietnamese with their marks), that scale a
// number: a reader of the note would take the value so many times larger
// or smaller. Each language's thousand, million and billion with their
// forms, the English fractions and prefixes, and the parts per million,
// billion and trillion (or thousand), which make the value a fraction as
// the English fractions do: a reader would take "1 ppm" for 1e-6.
constexpr std::u32string_view kScaleWords[] = {
    // English, and the lakh and crore of Indian English
    U"thousand", U"thousands", U"thousandth", U"thousandths", U"hundred", U"hundreds", U"hundredth", U"hundredths",
    U"tenth", U"tenths", U"million", U"millions", U"millionth", U"millionths", U"billion", U"billions",
    U"billionth", U"billionths", U"trillion", U"trillions", U"bn", U"mn", U"grand", U"dozen", U"kilo", U"mega",
    U"milli", U"micro", U"ppm", U"ppb", U"ppt", U"lakh", U"lakhs", U"lac", U"crore",
    // German, Dutch, the Nordic languages, Finnish
    U"tausend", U"tausende", U"tausenden", U"tsd", U"millionen", U"mio", U"milliarde", U"milliarden", U"mrd",
    U"mia", U"bio", U"billiarde", U"dutzend",
    U"duizend", U"duizenden", U"miljoen", U"miljoenen", U"miljard", U"miljarden", U"tusen", U"tusind", U"tusinde",
    U"miljon", U"miljoner", U"miljarder", U"millioner", U"milliard", U"milliarder", U"tuhat", U"tuhatta",
    U"tuhansia", U"miljoona", U"miljoonaa", U"miljoonia", U"miljardi", U"miljardia",
    // French, Spanish, Portuguese, Italian
    U"milliers", U"milliards", U"mil", U"miles", U"millon", U"millones", U"millardo", U"millardos", U"milhar",
    U"milhares", U"milhao", U"milhoes", U"bilhao", U"bilhoes", U"biliao", U"bilioes", U"mila", U"migliaio",
    U"migliaia", U"milione", U"milioni", U"miliardo", U"miliardi",
    // Polish, Czech, Slovak, Hungarian, Turkish, Indonesian, Serbian and Croatian
    U"tysiac", U"tysiace", U"tysiecy", U"tys", U"milion", U"miliony", U"milionow", U"mln", U"miliard", U"miliardy",
    U"miliardow", U"mld", U"tisic", U"tisice", U"tis", U"milionu", U"miliarda", U"milionov", U"ezer", U"millio",
    U"bin", U"milyon", U"milyar", U"ribu", U"ribuan", U"juta", U"jutaan", U"miliar", U"rb", U"jt", U"tisuca",
    U"tisuce", U"tisucu", U"hiljada", U"hiljade", U"hiljadu", U"milijun", U"milijuna", U"milijuni", U"miliona",
    U"milijarda", U"milijarde", U"milijardi",
    // Vietnamese
    U"t\u1EF7", U"tri\u1EC7u", U"ngh\u00ECn", U"ng\u00E0n",  // tỷ, triệu, nghìn, ngàn
    // Russian, Ukrainian, Bulgarian, Serbian
    U"\u0442\u044B\u0441\u044F\u0447\u0430", U"\u0442\u044B\u0441\u044F\u0447\u0438",  // тысяча, тысячи
    U"\u0442\u044B\u0441\u044F\u0447", U"\u0442\u044B\u0441",  // тысяч, тыс
    U"\u043C\u0438\u043B\u043B\u0438\u043E\u043D",  // миллион
    U"\u043C\u0438\u043B\u043B\u0438\u043E\u043D\u0430",  // миллиона
    U"\u043C\u0438\u043B\u043B\u0438\u043E\u043D\u043E\u0432", U"\u043C\u043B\u043D",  // миллионов, млн
    U"\u043C\u0438\u043B\u043B\u0438\u0430\u0440\u0434",  // миллиард
    U"\u043C\u0438\u043B\u043B\u0438\u0430\u0440\u0434\u0430",  // миллиарда
    U"\u043C\u0438\u043B\u043B\u0438\u0430\u0440\u0434\u043E\u0432", U"\u043C\u043B\u0440\u0434",  // миллиардов, млрд
    U"\u0442\u0438\u0441\u044F\u0447\u0430", U"\u0442\u0438\u0441\u044F\u0447\u0456",  // тисяча, тисячі
    U"\u0442\u0438\u0441\u044F\u0447", U"\u0442\u0438\u0441",  // тисяч, тис
    U"\u043C\u0456\u043B\u044C\u0439\u043E\u043D",  // мільйон
    U"\u043C\u0456\u043B\u044C\u0439\u043E\u043D\u0430",  // мільйона
    U"\u043C\u0456\u043B\u044C\u0439\u043E\u043D\u0456\u0432",  // мільйонів
    U"\u043C\u0456\u043B\u044C\u044F\u0440\u0434",  // мільярд
    U"\u043C\u0456\u043B\u044C\u044F\u0440\u0434\u0430",  // мільярда
    U"\u043C\u0456\u043B\u044C\u044F\u0440\u0434\u0456\u0432",  // мільярдів
    U"\u0445\u0438\u043B\u044F\u0434\u0430", U"\u0445\u0438\u043B\u044F\u0434\u0438",  // хиляда, хиляди
    U"\u043C\u0438\u043B\u0438\u043E\u043D", U"\u043C\u0438\u043B\u0438\u043E\u043D\u0430",  // милион, милиона
    U"\u043C\u0438\u043B\u0438\u0430\u0440\u0434",  // милиард
    U"\u043C\u0438\u043B\u0438\u0430\u0440\u0434\u0430", U"\u0445\u0438\u0459\u0430\u0434\u0430",  // милиарда, хиљада
    U"\u0445\u0438\u0459\u0430\u0434\u0435", U"\u0445\u0438\u0459\u0430\u0434\u0443",  // хиљаде, хиљаду
    U"\u043C\u0438\u043B\u0438\u0458\u0430\u0440\u0434\u0430",  // милијарда
    U"\u043C\u0438\u043B\u0438\u0458\u0430\u0440\u0434\u0435",  // милијарде
    // Hindi, Arabic, Hebrew, Persian, Thai
    U"\u0932\u093E\u0916", U"\u0915\u0930\u094B\u0921\u093C", U"\u0939\u091C\u093C\u093E\u0930",  // लाख, करोड़, हज़ार
    U"\u0645\u0644\u064A\u0648\u0646", U"\u0623\u0644\u0641",  // مليون, ألف
    U"\u05DE\u05D9\u05DC\u05D9\u05D5\u05DF", U"\u0647\u0632\u0627\u0631",  // מיליון, هزار
    U"\u0645\u06CC\u0644\u06CC\u0648\u0646", U"\u0E25\u0E49\u0E32\u0E19", U"\u0E1E\u0E31\u0E19",  // میلیون, ล้าน, พัน
    // Greek, Korean, Japanese
    U"\u03C7\u03B9\u03BB\u03B9\u03B1", U"\u03C7\u03B9\u03BB\u03B9\u03B1\u03B4\u03B1",  // χιλια, χιλιαδα
    U"\u03C7\u03B9\u03BB\u03B9\u03B1\u03B4\u03B5\u03C2",  // χιλιαδες
    U"\u03C7\u03B9\u03BB\u03B9\u03B1\u03B4\u03C9\u03BD",  // χιλιαδων
    U"\u03B5\u03BA\u03B1\u03C4\u03BF\u03BC\u03BC\u03C5\u03C1\u03B9\u03BF",  // εκατομμυριο
    U"\u03B5\u03BA\u03B1\u03C4\u03BF\u03BC\u03BC\u03C5\u03C1\u03B9\u03B1",  // εκατομμυρια
    U"\u03B5\u03BA\u03B1\u03C4\u03BF\u03BC\u03BC\u03C5\u03C1\u03B9\u03C9\u03BD",  // εκατομμυριων
    U"\u03B4\u03B9\u03C3\u03B5\u03BA\u03B1\u03C4\u03BF\u03BC\u03BC\u03C5\u03C1\u03B9\u03BF",  // δισεκατομμυριο
    U"\u03B4\u03B9\u03C3\u03B5\u03BA\u03B1\u03C4\u03BF\u03BC\u03BC\u03C5\u03C1\u03B9\u03B1",  // δισεκατομμυρια
    U"\uCC9C", U"\uBC31\uB9CC", U"\uC2ED\uC5B5", U"\u30AD\u30ED", U"\u30DF\u30EA",  // 천, 백만, 십억, キロ, ミリ
    U"\u30E1\u30AC",  // メガ
};

// The words of those lists that are ordinary words of another of the
// languages, or a unit, or syllables of other words of their own: they
// scale the number only where they stand right after it ("mio" and "mia"
// are Italian for "my", "posto" a place, "bin" German for "am", "bio"
// organic, "grand" large, "lac" a lake, "mn" a minute, "pc" a computer,
// "ppt" a slide show or a precipitate, "perc" Hungarian for a minute,
// "kilo" and "micro" a kilogram and a bus, "mil" and "miles" a mile, "juta"
// jute, "tis" it is, "mila" a name, "천" cloth; Vietnamese writes each
// syllable apart, as in "tỷ lệ", a ratio, "triệu tập", to summon, and "núi
// ngàn", the mountain forests).
constexpr std::u32string_view kFirstOnlyWords[] = {
    U"mio", U"mia", U"posto", U"bin", U"bio", U"grand", U"lac", U"mn", U"pc", U"ppt", U"perc", U"kilo", U"micro",
    U"mil", U"miles", U"juta", U"tis", U"mila", U"t\u1EF7", U"tri\u1EC7u", U"ng\u00E0n",  // tỷ, triệu, ngàn
    U"\uCC9C",  // 천
};

// The words of those lists, of a script written without blanks, that are
// found only as a piece of their own and not among other letters, as
// ordinary words of their script hold them ("メガ" in "メガネ", glasses,
// and "オメガ", omega; "ミリ" in "ファミリー", a family; "キロ", as "ギロ"
// reads without its voicing mark, in "ギロチン"; "พัน" in "พันธะ", a
// bond; "ล้าน", which reads as "ลาน" without its tone mark, in "คลาน", to
// crawl).
constexpr std::u32string_view kWholePieceWords[] = {
    U"\u30E1\u30AC", U"\u30DF\u30EA", U"\u30AD\u30ED", U"\u0E1E\u0E31\u0E19",  // メガ, ミリ, キロ, พัน
    U"\u0E25\u0E49\u0E32\u0E19",  // ล้าน
};

// Whether a word of those lists is compared with its marks: a Latin word
// written with them, as the lists write Vietnamese alone, whose tone and
// vowel marks tell its words apart ("ngàn", a thousand, and "ngắn", short;
// "triệu", a million, and "triều", a tide). The other Latin words are
// written, and compared, without the accents a hurried hand leaves out.
bool compared_with_marks(std::u32string_view word) {
  return word.front() < 0x80 && std::any_of(word.begin(), word.end(), [](char32_t c) { return c >= 0x80; });
}

// Each of the words folded as a piece is (a Hangul syllable and a kana with
// its voicing mark fold into their parts), with its marks where it is
// compared with them.
template <size_t N>
std::vector<std::u32string> folded_words(const std::u32string_view (&words)[N]) {
  std::vector<std::u32string> out;
  for (const std::u32string_view word : words) out.push_back(folded(word, compared_with_marks(word)));
  return out;
}

// A piece of a note folded as the words are, without and with its marks.
struct FoldedPiece {
  std::u32string letters, with_marks;
};

// Whether a piece is one of the folded words, its letters or, for a word
// folded with its marks, its letters with theirs; a word of a script written
// without blanks also where the piece holds it among other letters, unless
// it is one of `whole_only`.
bool is_one_of_words(const FoldedPiece& piece, const std::vector<std::u32string>& words,
                     const std::vector<std::u32string>& whole_only) {
  if (piece.letters.empty()) return false;
  return std::any_of(words.begin(), words.end(), [&piece, &whole_only](const std::u32string& word) {
    if (piece.letters == word || piece.with_marks == word) return true;
    if (!is_word_on_its_own(word.front()) || std::find(whole_only.begin(), whole_only.end(), word) != whole_only.end())
      return false;
    return piece.letters.find(word) != std::u32string::npos;
  });
}

}  // namespace

std::u32string folded_letters(std::string_view word) { return folded(characters_of(word), false); }

NumberWord number_word(std::string_view word, bool first) {
  static const std::vector<std::u32string> kPercent = folded_words(kPercentWords);
  static const std::vector<std::u32string> kScale = folded_words(kScaleWords);
  static const std::vector<std::u32string> kFirstOnly = folded_words(kFirstOnlyWords);
  static const std::vector<std::u32string> kWholePiece = folded_words(kWholePieceWords);
  const std::u32string characters = characters_of(word);
  const FoldedPiece piece{folded(characters, false), folded(characters, true)};
  if (!first && is_one_of_words(piece, kFirstOnly, kWholePiece)) return NumberWord::none;
  if (is_one_of_words(piece, kPercent, kWholePiece)) return NumberWord::percent;
  if (is_one_of_words(piece, kScale, kWholePiece)) return NumberWord::scale;
  return NumberWord::none;
}

}  // namespace keylines
