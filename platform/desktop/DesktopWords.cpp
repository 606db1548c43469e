/*
 * Looks up the host's messages and the font for each language in constant tables, all indexed by
 * the same language number. wordsFor() picks a table by message and an entry by language, then
 * cuts the entry at its "{}" so the value can be drawn apart from the words around it. Both
 * lookups by language pass through knownLanguage(), which keeps the index inside the tables. A
 * language added or moved must change place in every table alike.
 */
#include "DesktopWords.h"

#include "Language.h"

#include <array>
#include <string_view>

namespace desktop {

namespace {

// Serves Russian too: that row names this file with the Cyrillic script.
constexpr const char* kLatin = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";
// One collection for Chinese, Korean and Japanese; the face index tells them apart, so a row needs
// the right index as well as the file.
constexpr const char* kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
// The faces of the CJK collection, in the order Debian's fonts-noto-cjk ships them.
constexpr long kJapaneseFace = 0, kKoreanFace = 1, kSimplifiedChineseFace = 2;

// Indexed by the game's language number.
constexpr std::array<Writing, kLanguageCount> kWritings = {{
    {kCjk, kSimplifiedChineseFace, "Hans", false},                                    // zh
    {kLatin, 0, "Latn", false},                                                       // fr
    {kLatin, 0, "Latn", false},                                                       // de
    {kLatin, 0, "Latn", false},                                                       // es
    {kLatin, 0, "Cyrl", false},                                                       // ru
    {kCjk, kKoreanFace, "Hang", false},                                               // ko
    {kCjk, kJapaneseFace, "Jpan", false},                                             // ja
    {kLatin, 0, "Latn", false},                                                       // nl
    {"/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf", 0, "Arab", true},      // ar
    {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf", 0, "Deva", false}, // hi
    {kLatin, 0, "Latn", false},                                                       // en
}};

// Each message with "{}" where its value goes, in the game's language order.
using Translations = std::array<std::string_view, kLanguageCount>;

// These entries have no "{}", so wordsFor() returns them whole and drops any value passed.
constexpr Translations kKeepHoldingToQuit = {
    "继续按住即可退出",
    "Maintenez appuyé pour quitter",
    "Gedrückt halten zum Beenden",
    "Mantén pulsado para salir",
    "Удерживайте, чтобы выйти",
    "계속 누르고 있으면 종료됩니다",
    "押し続けると終了します",
    "Blijf ingedrukt houden om te stoppen",
    "استمر في الضغط للخروج",
    "बाहर निकलने के लिए दबाए रखें",
    "Keep holding to quit",
};

// Several entries share a line here; they still count left to right, then down, in the order of
// kWritings.
constexpr Translations kPictureSaved = {
    "图片已保存：{}",         "Image enregistrée : {}",    "Bild gespeichert: {}",
    "Imagen guardada: {}",    "Картинка сохранена: {}",    "그림이 저장되었습니다: {}",
    "画像を保存しました：{}", "Afbeelding opgeslagen: {}", "تم حفظ الصورة: {}",
    "चित्र सहेजा गया: {}",      "Picture saved: {}",
};

constexpr Translations kPictureNotSaved = {
    "无法将图片保存到 {}",
    "Impossible d’enregistrer l’image dans {}",
    "Bild konnte nicht in {} gespeichert werden",
    "No se pudo guardar la imagen en {}",
    "Не удалось сохранить картинку в {}",
    "그림을 {}에 저장하지 못했습니다",
    "画像を{}に保存できませんでした",
    "Afbeelding kon niet worden opgeslagen in {}",
    "تعذر حفظ الصورة في {}",
    "चित्र {} में सहेजा नहीं जा सका",
    "Could not save the picture in {}",
};

// The percent sign and the space before it belong to each entry, so the value passed is the bare
// number.
constexpr Translations kVolume = {
    "音量 {}%", "Volume {} %", "Lautstärke {} %", "Volumen {} %", "Громкость {} %", "음량 {}%",
    "音量 {}%", "Volume {}%",  "مستوى الصوت {}٪", "आवाज़ {}%",     "Volume {} %",
};

// Both -1 and 11 give English, for instance.
int knownLanguage(int languageId) {
    return languageId >= 0 && languageId < kLanguageCount ? languageId : kLanguageEnglish;
}

} // namespace

Words wordsFor(DesktopMessage message, int languageId, const std::string& value) {
    // Volume is what remains when no other message matches, so a new message needs its own case
    // here or it shows the volume's words.
    const Translations& all = message == DesktopMessage::KeepHoldingToQuit ? kKeepHoldingToQuit
                              : message == DesktopMessage::PictureSaved    ? kPictureSaved
                              : message == DesktopMessage::PictureNotSaved ? kPictureNotSaved
                                                                           : kVolume;
    const std::string_view pattern = all[size_t(knownLanguage(languageId))];
    // For a picture not saved, the Korean entry splits into "그림을 ", the folder and "에 저장하지 못했습니다":
    // the value may stand anywhere in the sentence. The offsets count bytes, and cutting at the
    // ASCII braces cannot split a UTF-8 character.
    const size_t at = pattern.find("{}");
    if (at == std::string_view::npos) return {std::string(pattern), {}, {}};
    return {std::string(pattern.substr(0, at)), value, std::string(pattern.substr(at + 2))};
}

// The reference is to a constant table, so it stays valid for the whole run.
const Writing& writingFor(int languageId) {
    return kWritings[size_t(knownLanguage(languageId))];
}

const Writing& latinWriting() {
    return kWritings[kLanguageEnglish];
}

} // namespace desktop
