// The desktop host's own words (the quit hint, where a shared picture went or that it could not be
// saved, the volume) in each of the game's eleven languages, and the letters each language is
// written in: which system font has them, how they are shaped, and which way they run.
#pragma once

#include <string>

namespace desktop {

enum class DesktopMessage {
    KeepHoldingToQuit,
    PictureSaved,    // with the path of the copy
    PictureNotSaved, // with the folder the copy could not be written in
    Volume,          // with the percentage
};

// How a language is written: a font from Debian's Noto packages (a face of a collection), the
// ISO 15924 script its words are shaped as, and whether its lines run right to left.
struct Writing {
    const char* fontFile;
    long faceIndex;
    const char* script;
    bool rightToLeft;
};

// A message in one language, in reading order: the words before the value, the value (a path or
// a number, always written left to right in Latin letters) and the words after it.
struct Words {
    std::string before, value, after;
    std::string text() const { return before + value + after; }
};

// `languageId` is the number the game tells the host (0 Chinese … 10 English); anything else is
// English.
Words wordsFor(DesktopMessage message, int languageId, const std::string& value = {});
const Writing& writingFor(int languageId);
// The font the value and English are written in.
const Writing& latinWriting();

} // namespace desktop
