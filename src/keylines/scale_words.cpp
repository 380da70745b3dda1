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
  switch (u_charType(code)) {
    case U_NON_SPACING_MARK:
    case U_COMBINING_SPACING_MARK: break;
    default: return false;
  }
  if (!u_hasBinaryProperty(code, UCHAR_ALPHABETIC) || u_hasBinaryProperty(code, UCHAR_DIACRITIC)) return false;
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(code, &status);
  return U_SUCCESS(status) && script != USCRIPT_INHERITED && script != USCRIPT_COMMON;
}

void append_folded_letters(std::u32string& out, char32_t c) {
  for (const char32_t form : compatibility_form(c))
    for (const char32_t part : decomposed_form(form)) {
      const auto code = static_cast<UChar32>(part);
      if (u_isalpha(code) || u_isdigit(code) || is_vowel_sign(code))
        out += static_cast<char32_t>(u_foldCase(code, U_FOLD_CASE_DEFAULT));
    }
}

// The words, folded, that write a percent or a per mille, in the languages
// users write, with their plural, case and declension: one piece, or two
// read as one ("per cent", "pour cent", "vom Hundert", "τοις εκατόν",
// "في المئة", "phần trăm", "la sută").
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
    U"porsiyento", U"asilimia", U"phantram",
    // Russian, Ukrainian, Bulgarian, Serbian
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0442",  // процент
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0442\u0430",  // процента
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0442\u043E\u0432",  // процентов
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0442\u044B",  // проценты
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0442\u0430\u0445",  // процентах
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0442\u0430\u043C",  // процентам
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0442\u0430\u043C\u0438",  // процентами
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0442\u043E\u043C",  // процентом
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0442\u0438",  // проценти
    U"\u043F\u0440\u043E\u0446",  // проц
    U"\u043F\u0440\u043E\u043C\u0438\u043B\u043B\u0435",  // промилле
    U"\u0432\u0456\u0434\u0441\u043E\u0442\u043E\u043A",  // відсоток
    U"\u0432\u0456\u0434\u0441\u043E\u0442\u043A\u0438",  // відсотки
    U"\u0432\u0456\u0434\u0441\u043E\u0442\u043A\u0456\u0432",  // відсотків
    U"\u0432\u0456\u0434\u0441\u043E\u0442\u043A\u0430",  // відсотка
    U"\u0432\u0456\u0434\u0441\u043E\u0442\u043A\u0430\u0445",  // відсотках
    U"\u043F\u043E\u0441\u0442\u043E",  // посто
    U"\u043F\u0440\u043E\u0446\u0435\u043D\u0430\u0442",  // проценат
    // Arabic, Persian, Urdu, Hindi, Bengali, Hebrew, Thai
    U"\u0641\u064A\u0627\u0644\u0645\u0626\u0629",  // في المئة
    U"\u0628\u0627\u0644\u0645\u0626\u0629",  // بالمئة
    U"\u0628\u0627\u0644\u0645\u0627\u0626\u0629",  // بالمائة
    U"\u062F\u0631\u0635\u062F",  // درصد
    U"\u0641\u06CC\u0635\u062F",  // فیصد
    U"\u092A\u094D\u0930\u0924\u093F\u0936\u0924",  // प्रतिशत
    U"\u09B6\u09A4\u09BE\u0982\u09B6",  // শতাংশ
    U"\u05D0\u05D7\u05D5\u05D6",  // אחוז
    U"\u05D0\u05D7\u05D5\u05D6\u05D9\u05DD",  // אחוזים
    U"\u0E40\u0E1B\u0E2D\u0E23\u0E4C\u0E40\u0E0B\u0E47\u0E19\u0E15\u0E4C",  // เปอร์เซ็นต์
    // Greek, Japanese, Korean, Chinese
    U"\u03C4\u03BF\u03B9\u03C2\u03B5\u03BA\u03B1\u03C4\u03BF",  // τοις εκατό
    U"\u03C4\u03BF\u03B9\u03C2\u03B5\u03BA\u03B1\u03C4\u03BF\u03BD",  // τοις εκατόν
    U"\u30D1\u30FC\u30BB\u30F3\u30C8",  // パーセント
    U"\u30D1\u30FC\u30DF\u30EB",  // パーミル
    U"\u30D1\u30FC\u30BB\u30F3\u30C6\u30FC\u30B8",  // パーセンテージ
    U"\uD37C\uC13C\uD2B8",  // 퍼센트
    U"\uD37C\uC13C\uD2F0\uC9C0",  // 퍼센티지
    U"\u767E\u5206\u6BD4",  // 百分比
    U"\u767E\u5206\u4E4B",  // 百分之
    U"\u5343\u5206\u4E4B",  // 千分之
    U"\u767E\u5206\u7387",  // 百分率
};

// The words, folded, that scale a number: a reader of the note would take
// the value so many times larger or smaller. Each language's thousand,
// million and billion with their forms, the English fractions and
// prefixes, and the parts per million, billion and trillion (or thousand),
// which make the value a fraction as the English fractions do: a reader
// would take "1 ppm" for 1e-6.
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
    U"ty", U"trieu", U"nghin", U"ngan",
    // Russian, Ukrainian, Bulgarian, Serbian
    U"\u0442\u044B\u0441\u044F\u0447\u0430",  // тысяча
    U"\u0442\u044B\u0441\u044F\u0447\u0438",  // тысячи
    U"\u0442\u044B\u0441\u044F\u0447",  // тысяч
    U"\u0442\u044B\u0441",  // тыс
    U"\u043C\u0438\u043B\u043B\u0438\u043E\u043D",  // миллион
    U"\u043C\u0438\u043B\u043B\u0438\u043E\u043D\u0430",  // миллиона
    U"\u043C\u0438\u043B\u043B\u0438\u043E\u043D\u043E\u0432",  // миллионов
    U"\u043C\u043B\u043D",  // млн
    U"\u043C\u0438\u043B\u043B\u0438\u0430\u0440\u0434",  // миллиард
    U"\u043C\u0438\u043B\u043B\u0438\u0430\u0440\u0434\u0430",  // миллиарда
    U"\u043C\u0438\u043B\u043B\u0438\u0430\u0440\u0434\u043E\u0432",  // миллиардов
    U"\u043C\u043B\u0440\u0434",  // млрд
    U"\u0442\u0438\u0441\u044F\u0447\u0430",  // тисяча
    U"\u0442\u0438\u0441\u044F\u0447\u0456",  // тисячі
    U"\u0442\u0438\u0441\u044F\u0447",  // тисяч
    U"\u0442\u0438\u0441",  // тис
    U"\u043C\u0456\u043B\u044C\u0439\u043E\u043D",  // мільйон
    U"\u043C\u0456\u043B\u044C\u0439\u043E\u043D\u0430",  // мільйона
    U"\u043C\u0456\u043B\u044C\u0439\u043E\u043D\u0456\u0432",  // мільйонів
    U"\u043C\u0456\u043B\u044C\u044F\u0440\u0434",  // мільярд
    U"\u043C\u0456\u043B\u044C\u044F\u0440\u0434\u0430",  // мільярда
    U"\u043C\u0456\u043B\u044C\u044F\u0440\u0434\u0456\u0432",  // мільярдів
    U"\u0445\u0438\u043B\u044F\u0434\u0430",  // хиляда
    U"\u0445\u0438\u043B\u044F\u0434\u0438",  // хиляди
    U"\u043C\u0438\u043B\u0438\u043E\u043D",  // милион
    U"\u043C\u0438\u043B\u0438\u043E\u043D\u0430",  // милиона
    U"\u043C\u0438\u043B\u0438\u0430\u0440\u0434",  // милиард
    U"\u043C\u0438\u043B\u0438\u0430\u0440\u0434\u0430",  // милиарда
    U"\u0445\u0438\u0459\u0430\u0434\u0430",  // хиљада
    U"\u0445\u0438\u0459\u0430\u0434\u0435",  // хиљаде
    U"\u0445\u0438\u0459\u0430\u0434\u0443",  // хиљаду
    U"\u043C\u0438\u043B\u0438\u0458\u0430\u0440\u0434\u0430",  // милијарда
    U"\u043C\u0438\u043B\u0438\u0458\u0430\u0440\u0434\u0435",  // милијарде
    // Hindi, Arabic, Hebrew, Persian, Thai
    U"\u0932\u093E\u0916",  // लाख
    U"\u0915\u0930\u094B\u0921\u093C",  // करोड़
    U"\u0939\u091C\u093C\u093E\u0930",  // हज़ार
    U"\u0645\u0644\u064A\u0648\u0646",  // مليون
    U"\u0623\u0644\u0641",  // ألف
    U"\u05DE\u05D9\u05DC\u05D9\u05D5\u05DF",  // מיליון
    U"\u0647\u0632\u0627\u0631",  // هزار
    U"\u0645\u06CC\u0644\u06CC\u0648\u0646",  // میلیون
    U"\u0E25\u0E49\u0E32\u0E19",  // ล้าน
    U"\u0E1E\u0E31\u0E19",  // พัน
    // Greek, Korean, Japanese
    U"\u03C7\u03B9\u03BB\u03B9\u03B1",  // χιλια
    U"\u03C7\u03B9\u03BB\u03B9\u03B1\u03B4\u03B1",  // χιλιαδα
    U"\u03C7\u03B9\u03BB\u03B9\u03B1\u03B4\u03B5\u03C2",  // χιλιαδες
    U"\u03C7\u03B9\u03BB\u03B9\u03B1\u03B4\u03C9\u03BD",  // χιλιαδων
    U"\u03B5\u03BA\u03B1\u03C4\u03BF\u03BC\u03BC\u03C5\u03C1\u03B9\u03BF",  // εκατομμυριο
    U"\u03B5\u03BA\u03B1\u03C4\u03BF\u03BC\u03BC\u03C5\u03C1\u03B9\u03B1",  // εκατομμυρια
    U"\u03B5\u03BA\u03B1\u03C4\u03BF\u03BC\u03BC\u03C5\u03C1\u03B9\u03C9\u03BD",  // εκατομμυριων
    U"\u03B4\u03B9\u03C3\u03B5\u03BA\u03B1\u03C4\u03BF\u03BC\u03BC\u03C5\u03C1\u03B9\u03BF",  // δισεκατομμυριο
    U"\u03B4\u03B9\u03C3\u03B5\u03BA\u03B1\u03C4\u03BF\u03BC\u03BC\u03C5\u03C1\u03B9\u03B1",  // δισεκατομμυρια
    U"\uCC9C",  // 천
    U"\uBC31\uB9CC",  // 백만
    U"\uC2ED\uC5B5",  // 십억
    U"\u30AD\u30ED",  // キロ
    U"\u30DF\u30EA",  // ミリ
    U"\u30E1\u30AC",  // メガ
};

// The words of those lists that are ordinary words of another of the
// languages, or a unit, or of their own language once their accents are
// left out: they scale the number only where they stand right after it
// ("mio" and "mia" are Italian for "my", "posto" a place, "bin" German for
// "am", "bio" organic, "grand" large, "lac" a lake, "mn" a minute, "pc" a
// computer, "ppt" a slide show or a precipitate, "perc" Hungarian for a
// minute, "kilo" and "micro" a kilogram and a bus, "mil" and "miles" a
// mile, "juta" jute, "tis" it is, "mila" a name, "천" cloth; "tỷ", "triệu"
// and "ngàn" read as "ty", "trieu" and "ngan", as in "công ty", a company,
// "triều", a tide, and "ngắn", short).
constexpr std::u32string_view kFirstOnlyWords[] = {
    U"mio", U"mia", U"posto", U"bin", U"bio", U"grand", U"lac", U"mn", U"pc", U"ppt", U"perc", U"kilo", U"micro",
    U"mil", U"miles", U"juta", U"tis", U"mila", U"ty", U"trieu", U"ngan",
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
    U"\u30E1\u30AC",  // メガ
    U"\u30DF\u30EA",  // ミリ
    U"\u30AD\u30ED",  // キロ
    U"\u0E1E\u0E31\u0E19",  // พัน
    U"\u0E25\u0E49\u0E32\u0E19",  // ล้าน
};

// Each of the words folded as a piece is (a Hangul syllable and a kana with
// its voicing mark fold into their parts).
template <size_t N>
std::vector<std::u32string> folded_words(const std::u32string_view (&words)[N]) {
  std::vector<std::u32string> folded;
  for (const std::u32string_view word : words) {
    std::u32string out;
    for (const char32_t c : word) append_folded_letters(out, c);
    folded.push_back(out);
  }
  return folded;
}

// Whether a folded piece is one of the folded words; a word of a script
// written without blanks also where the piece holds it among other letters,
// unless it is one of `whole_only`.
bool is_one_of_words(std::u32string_view folded, const std::vector<std::u32string>& words,
                     const std::vector<std::u32string>& whole_only) {
  if (folded.empty()) return false;
  return std::any_of(words.begin(), words.end(), [folded, &whole_only](const std::u32string& word) {
    if (folded == word) return true;
    if (!is_word_on_its_own(word.front()) || std::find(whole_only.begin(), whole_only.end(), word) != whole_only.end())
      return false;
    return folded.find(word) != std::u32string_view::npos;
  });
}

}  // namespace

std::u32string folded_letters(std::string_view word) {
  std::u32string out;
  for (size_t at = 0; at < word.size();) {
    const TextCharacter c = character_at(word, at);
    at += c.size;
    append_folded_letters(out, c.code);
  }
  return out;
}

NumberWord number_word(std::u32string_view folded, bool first) {
  static const std::vector<std::u32string> kPercent = folded_words(kPercentWords);
  static const std::vector<std::u32string> kScale = folded_words(kScaleWords);
  static const std::vector<std::u32string> kFirstOnly = folded_words(kFirstOnlyWords);
  static const std::vector<std::u32string> kWholePiece = folded_words(kWholePieceWords);
  if (!first && is_one_of_words(folded, kFirstOnly, kWholePiece)) return NumberWord::none;
  if (is_one_of_words(folded, kPercent, kWholePiece)) return NumberWord::percent;
  if (is_one_of_words(folded, kScale, kWholePiece)) return NumberWord::scale;
  return NumberWord::none;
}

}  // namespace keylines
